// Decoding image files into surfaces. Platform-internal.
#pragma once

#include "platform/dx/Surface.h"

#include <string>

namespace dx {

// Decodes the first frame of a PNG, JPEG, BMP or GIF into a new surface of the
// given format. Failures: DXTERR_FILE_NOT_FOUND, DXTERR_DECODE_FAILED (not an
// image, corrupt or truncated), E_OUTOFMEMORY, DXTERR_UNSUPPORTED_FORMAT
// (larger than a surface may be).
HRESULT DecodeImageFile(const std::wstring& path, PixelFormat format, DxSurface** surface);
HRESULT DecodeImageBytes(const void* data, std::size_t size, PixelFormat format, DxSurface** surface);

}  // namespace dx
