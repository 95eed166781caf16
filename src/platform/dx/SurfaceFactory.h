// The surface-factory face of the transform factory. Platform-internal.
#pragma once

#include "platform/dx/DXSurface.h"

namespace dx {

// Implements IDXSurfaceFactory; the object deriving from it supplies IUnknown.
class SurfaceFactoryImpl : public IDXSurfaceFactory {
public:
    // Bounds take precedence over desc for the size; without bounds, desc must flag both width and
    // height. outer must be null.
    HRESULT CreateSurface(IUnknown* directDraw, const DDSURFACEDESC* desc, const GUID* format, const DXBNDS* bounds,
                          DWORD flags, IUnknown* outer, REFIID iid, void** surface) override;
    // Shares the pixels of ddSurface, so writes through either interface show in both.
    HRESULT CreateFromDDSurface(IUnknown* ddSurface, const GUID* format, DWORD flags, IUnknown* outer, REFIID iid,
                                void** surface) override;
    // An empty file name is refused like a null one.
    HRESULT LoadImage(const wchar_t* fileName, IUnknown* directDraw, const DDSURFACEDESC* desc, const GUID* format,
                      REFIID iid, void** surface) override;
    // A null format selects premultiplied ARGB.
    HRESULT LoadImageFromMemory(const void* data, std::size_t size, const GUID* format, REFIID iid,
                                void** surface) override;
    // The copy has the size of source and is independent of it afterwards.
    HRESULT CopySurfaceToNewFormat(IDXSurface* source, IUnknown* directDraw, const DDSURFACEDESC* desc,
                                   const GUID* destFormat, IDXSurface** newSurface) override;
};

}  // namespace dx
