/*
 * Turns the factory's requests into DxSurface objects: blank ones, ones decoded from image files
 * or memory, converted copies, and existing surfaces seen through another interface. The creating
 * and loading methods first settle the pixel format with ResolveFormat, then make or decode the
 * surface, and finally pass it through Deliver, which swaps the creator's reference for one on the
 * requested interface. Output pointers are cleared before other arguments are examined, so an
 * early failure leaves null there.
 */
#include "platform/dx/SurfaceFactory.h"

#include "platform/dx/ImageDecoder.h"
#include "platform/dx/Surface.h"

#include <cwchar>

namespace dx {

namespace {

// Hands out iid of a surface the caller owns one reference to, dropping that reference.
HRESULT Deliver(DxSurface* s, REFIID iid, void** out) {
    const HRESULT hr = s->QueryInterface(iid, out);
    // If the query failed, this was the only reference and the new surface is freed here;
    // otherwise the caller's reference keeps it alive.
    s->Release();
    return hr;
}

// An explicit GUID wins over the description, and a description counts only if it flags its pixel
// format. With neither, the result is premultiplied ARGB; a format that is named but unknown is an
// error, not a reason to fall back.
HRESULT ResolveFormat(const GUID* format, const DDSURFACEDESC* desc, PixelFormat* pf) {
    if (format) return PixelFormatFromGuid(*format, pf) ? S_OK : DXTERR_UNSUPPORTED_FORMAT;
    if (desc && (desc->dwFlags & DDSD_PIXELFORMAT))
        return PixelFormatFromDescription(desc->ddpfPixelFormat, pf) ? S_OK : DXTERR_UNSUPPORTED_FORMAT;
    *pf = PixelFormat::PMARGB32;
    return S_OK;
}

}  // namespace

HRESULT SurfaceFactoryImpl::CreateSurface(IUnknown* directDraw, const DDSURFACEDESC* desc, const GUID* format,
                                          const DXBNDS* bounds, DWORD flags, IUnknown* outer, REFIID iid,
                                          void** surface) {
    if (!surface) return E_POINTER;
    *surface = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    PixelFormat pf;
    HRESULT hr = ResolveFormat(format, desc, &pf);
    if (FAILED(hr)) return hr;
    LONG width = 0, height = 0;
    if (bounds) {
        if (bounds->eType != DXBT_DISCRETE) return DXTERR_INVALID_BOUNDS;
        // Only the extent is taken from the bounds; their position is dropped, since a surface
        // reports bounds by width and height alone.
        width = DXBoundsWidth(*bounds);
        height = DXBoundsHeight(*bounds);
    } else if (desc && (desc->dwFlags & DDSD_WIDTH) && (desc->dwFlags & DDSD_HEIGHT)) {
        // Compared while still unsigned: a value such as 0xFFFFFFFF would turn into -1 in the
        // casts below.
        if (desc->dwWidth > static_cast<DWORD>(kMaxSurfaceSide) || desc->dwHeight > static_cast<DWORD>(kMaxSurfaceSide))
            return E_INVALIDARG;
        width = static_cast<LONG>(desc->dwWidth);
        height = static_cast<LONG>(desc->dwHeight);
    } else {
        return E_INVALIDARG;
    }
    if (width <= 0 || height <= 0) return DXTERR_INVALID_BOUNDS;
    DxSurface* s = nullptr;
    hr = DxSurface::Create(width, height, pf, &s);
    if (FAILED(hr)) return hr;
    return Deliver(s, iid, surface);
}

HRESULT SurfaceFactoryImpl::CreateFromDDSurface(IUnknown* ddSurface, const GUID* format, DWORD flags,
                                                IUnknown* outer, REFIID iid, void** surface) {
    if (!surface) return E_POINTER;
    *surface = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    CComPtr<DxSurface> s = SurfaceFrom(ddSurface);
    if (!s) return ddSurface ? E_NOINTERFACE : E_POINTER;
    // No conversion happens here, so a requested format must be the one the surface already has;
    // null accepts whichever it is.
    if (format) {
        PixelFormat pf;
        if (!PixelFormatFromGuid(*format, &pf) || pf != s->Format()) return DXTERR_UNSUPPORTED_FORMAT;
    }
    // The engine's DirectDraw surfaces already are transform surfaces: the
    // wrapper is the same object, so both faces share the pixels.
    return s->QueryInterface(iid, surface);
}

HRESULT SurfaceFactoryImpl::LoadImage(const wchar_t* fileName, IUnknown* directDraw, const DDSURFACEDESC* desc,
                                      const GUID* format, REFIID iid, void** surface) {
    if (!surface) return E_POINTER;
    *surface = nullptr;
    if (!fileName || !*fileName) return E_INVALIDARG;
    PixelFormat pf;
    HRESULT hr = ResolveFormat(format, desc, &pf);
    if (FAILED(hr)) return hr;
    DxSurface* s = nullptr;
    // The description has given at most a pixel format; its width and height are not passed to the
    // decoder.
    hr = DecodeImageFile(std::wstring(fileName, std::wcslen(fileName)), pf, &s);
    if (FAILED(hr)) return hr;
    return Deliver(s, iid, surface);
}

HRESULT SurfaceFactoryImpl::LoadImageFromMemory(const void* data, std::size_t size, const GUID* format, REFIID iid,
                                                void** surface) {
    if (!surface) return E_POINTER;
    *surface = nullptr;
    // A null pointer with size 0 passes this test, and the decoder decides what to make of empty
    // input.
    if (!data && size) return E_POINTER;
    PixelFormat pf;
    HRESULT hr = ResolveFormat(format, nullptr, &pf);
    if (FAILED(hr)) return hr;
    DxSurface* s = nullptr;
    hr = DecodeImageBytes(data, size, pf, &s);
    if (FAILED(hr)) return hr;
    return Deliver(s, iid, surface);
}

HRESULT SurfaceFactoryImpl::CopySurfaceToNewFormat(IDXSurface* source, IUnknown* directDraw,
                                                   const DDSURFACEDESC* desc, const GUID* destFormat,
                                                   IDXSurface** newSurface) {
    if (!newSurface) return E_POINTER;
    *newSurface = nullptr;
    // Unlike in the other methods, the format has no default here.
    if (!destFormat) return E_POINTER;
    CComPtr<DxSurface> src = SurfaceFrom(source);
    if (!src) return source ? E_NOINTERFACE : E_POINTER;
    PixelFormat pf;
    if (!PixelFormatFromGuid(*destFormat, &pf)) return DXTERR_UNSUPPORTED_FORMAT;
    DxSurface* s = nullptr;
    HRESULT hr = DxSurface::Create(src->Width(), src->Height(), pf, &s);
    if (FAILED(hr)) return hr;
    {
        // Only the source is locked, because no one else knows the new surface yet. This waits for
        // a writer on another thread, but fails if the calling thread itself holds the write lock.
        ScopedSurfaceLock lock(src, false);
        if (FAILED(lock.Result())) {
            // The new surface is held by a plain pointer, so it must be released by hand.
            s->Release();
            return lock.Result();
        }
        for (LONG y = 0; y < src->Height(); ++y) ConvertRow(src->Format(), pf, src->Row(y), s->Row(y), src->Width());
    }
    *newSurface = static_cast<IDXSurface*>(s);
    return S_OK;
}

}  // namespace dx
