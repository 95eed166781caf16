// The class registry's keys, answered from the transform registry: every
// registered transform class (2-D and 3-D) has a key under
// HKEY_CLASSES_ROOT\CLSID whose default value is its display name.
#include "platform/com/Registry.h"
#include "platform/dx/DXTransform.h"

#include <cstring>
#include <new>
#include <string>

struct HKEY__ {
    enum class Kind { Root, Classes, Class } kind;
    CLSID clsid;
};

namespace {
HKEY__ g_root{HKEY__::Kind::Root, {}};

bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
}

bool IsOpenKey(HKEY key) { return key != nullptr; }

// The key below parent named name, without opening anything.
LONG Resolve(HKEY parent, const char* name, HKEY__* found) {
    if (!IsOpenKey(parent)) return ERROR_INVALID_HANDLE;
    if (!name || !*name) {
        *found = *parent;
        return ERROR_SUCCESS;
    }
    if (parent->kind == HKEY__::Kind::Root && EqualsNoCase(name, "CLSID")) {
        *found = {HKEY__::Kind::Classes, {}};
        return ERROR_SUCCESS;
    }
    CLSID clsid;
    // Only the braced form names a class key, as the registry writes it.
    if (parent->kind == HKEY__::Kind::Classes && std::strlen(name) == 38 && GUIDFromString(name, &clsid) &&
        DXFindTransformClass(clsid)) {
        *found = {HKEY__::Kind::Class, clsid};
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}
}  // namespace

HKEY const HKEY_CLASSES_ROOT = &g_root;

LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    HKEY__ found{};
    if (const LONG error = Resolve(key, subKey, &found); error != ERROR_SUCCESS) return error;
    *result = new (std::nothrow) HKEY__(found);
    return *result ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

LONG RegQueryValue(HKEY key, const char* subKey, char* value, LONG* size) {
    if (!size) return ERROR_INVALID_PARAMETER;
    HKEY__ found{};
    if (const LONG error = Resolve(key, subKey, &found); error != ERROR_SUCCESS) return error;
    std::string text;
    if (found.kind == HKEY__::Kind::Class && FAILED(DXGetClassDisplayName(found.clsid, &text)))
        return ERROR_FILE_NOT_FOUND;
    const LONG needed = static_cast<LONG>(text.size() + 1);
    if (value && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (value) std::memcpy(value, text.c_str(), static_cast<std::size_t>(needed));
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
    if (key != HKEY_CLASSES_ROOT) delete key;
    return ERROR_SUCCESS;
}
