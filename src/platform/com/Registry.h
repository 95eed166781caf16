// Read access to the class registry, as the product looks up the display
// names of registered classes: HKEY_CLASSES_ROOT holds one key, "CLSID",
// whose subkeys are class ids in braces and whose default values are the
// classes' names. The answers come from the layer's own class registry
// (platform/classes); nothing can be written.
#pragma once

#include "platform/Types.h"
#include "platform/sys/FindFile.h"  // the system's error codes

struct HKEY__;
using HKEY = HKEY__*;

extern HKEY const HKEY_CLASSES_ROOT;

inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_MORE_DATA = 234;

// Opens subKey of key; ERROR_FILE_NOT_FOUND for a key that does not exist.
LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result);
// The default value of subKey of key (of key itself for null or ""), with
// its terminating null, into value; *size holds the capacity in bytes and
// receives the bytes the value takes. A value that does not fit gives
// ERROR_MORE_DATA and writes nothing; a null value asks for the size only.
LONG RegQueryValue(HKEY key, const char* subKey, char* value, LONG* size);
LONG RegCloseKey(HKEY key);
