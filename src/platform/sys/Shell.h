// Handing a document or address to the desktop's default program.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <string>

// Opens file (a path or an address) with operation "open"; returns a value
// above 32 on success, as the product's callers expect of it.
std::intptr_t ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                            const char* directory, int show);

