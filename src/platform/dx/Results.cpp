/*
 * Turns result codes into fixed English sentences and provides a matching pair of allocation
 * functions. The texts are string literals, so callers may keep the pointers and must not free
 * them. Blocks from DXTaskMemAlloc belong to the caller until they are given to DXTaskMemFree.
 */
#include "platform/dx/DXTransform.h"

#include <cstdlib>

const char* DXResultText(HRESULT hr) {
    switch (hr) {
        case S_OK: return "The operation succeeded.";
        case S_FALSE: return "The operation succeeded with nothing to do.";
        case E_NOTIMPL: return "Not implemented.";
        case E_NOINTERFACE: return "The object does not offer that interface.";
        case E_POINTER: return "A required pointer was null.";
        case E_ABORT: return "Timed out waiting for a surface lock.";
        case E_FAIL: return "Unspecified failure.";
        case E_UNEXPECTED: return "The call is not valid in the object's current state.";
        case E_OUTOFMEMORY: return "Out of memory.";
        case E_INVALIDARG: return "An argument is out of range or invalid.";
        case REGDB_E_CLASSNOTREG: return "The class is not registered.";
        case CLASS_E_NOAGGREGATION: return "The class cannot be aggregated.";
        case DXTERR_UNINITIALIZED: return "The transform has not been set up.";
        case DXTERR_UNSUPPORTED_FORMAT: return "The pixel format or image size is not supported.";
        case DXTERR_INVALID_BOUNDS: return "The bounds are invalid for this object.";
        case DXTERR_FILE_NOT_FOUND: return "The image file does not exist.";
        case DXTERR_DECODE_FAILED: return "The file is not a readable PNG, JPEG, BMP or GIF image.";
        case DXTERR_BAD_INPUT: return "An input or output object is not a surface of the engine.";
        case DDERR_OUTOFVIDEOMEMORY: return "There is no video memory for the surface.";
        case DDERR_NOTLOCKED: return "The surface's painter was not lent out.";
        case DDERR_NOCLIPLIST: return "The screen surface has no clipper bound to a live window.";
        default: break;
    }
    // Codes without a text of their own are split by sign: 2 reads as success, 0x80001234 as
    // unknown failure.
    return SUCCEEDED(hr) ? "The operation succeeded." : "Unknown failure.";
}

// Zero bytes are requested as one, because malloc(0) may return null and would look like exhausted
// memory. A real failure still returns null.
void* DXTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
// Null is accepted, as free ignores it.
void DXTaskMemFree(void* block) { std::free(block); }
