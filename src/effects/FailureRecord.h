// The effects renderer's last failure: what failed, where. Each failing step
// records itself just before its result travels to the caller; the view
// paints the record when a later effects paint reports a failing result.
#pragma once

#include "platform/Types.h"

#include <string>

struct FailureRecord {
    const char* text = nullptr;  // a constant string; none until the first failure
    int line = 0;
    const char* file = nullptr;
};

// The one record of the process.
extern FailureRecord g_failure;

// Stores the failure and notes it in the log.
void RecordFailure(const char* text, int line, const char* file);

// The record with the result, as the view paints it:
// "<text>  hr: 0x<8 hex digits>  Line: <line>  File: <file>\n".
std::string FormatFailure(HRESULT hr);

// Failing steps of the view's renderer record the view's source name.
#define RECORD_VIEW_FAILURE(text) RecordFailure((text), __LINE__, "TavrinView")
