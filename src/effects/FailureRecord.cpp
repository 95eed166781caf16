#include "effects/FailureRecord.h"

#include "platform/sys/Log.h"

FailureRecord g_failure;

void RecordFailure(const char* text, int line, const char* file) {
    g_failure.text = text;
    g_failure.line = line;
    g_failure.file = file;
    LOG_WARNING("effects", "%s (%s line %d)", text ? text : "", file ? file : "", line);
}
