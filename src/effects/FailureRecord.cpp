/*
 * Keeps only the latest failure in one global record, which a later call formats together with a
 * result code.
 */
#include "effects/FailureRecord.h"

#include "platform/sys/Log.h"

#include <cstdio>

FailureRecord g_failure;

void RecordFailure(const char* text, int line, const char* file) {
    // Only the pointer is stored, so the text must outlive the record.
    g_failure.text = text;
    g_failure.line = line;
    g_failure.file = file;
    LOG_WARNING("effects", "%s (%s line %d)", text ? text : "", file ? file : "", line);
}

std::string FormatFailure(HRESULT hr) {
    char text[1024];
    std::snprintf(text, sizeof text, "%s  hr: 0x%08x  Line: %d  File: %s\n", g_failure.text ? g_failure.text : "",
                  static_cast<unsigned>(hr), g_failure.line, g_failure.file ? g_failure.file : "");
    return text;
}
