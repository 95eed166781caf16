// Arbitrary bytes through the image loader: a result for everything, and for
// what decodes, a surface that can be read, converted and stretched.
#include "platform/dx/DXTransform.h"

#include <cstddef>
#include <cstdint>

namespace {

IDXSurfaceFactory* Factory() {
    static IDXSurfaceFactory* factory = [] {
        IDXTransformFactory* f = nullptr;
        IDXSurfaceFactory* s = nullptr;
        if (SUCCEEDED(DXCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC, IID_IDXTransformFactory,
                                       reinterpret_cast<void**>(&f)))) {
            f->QueryInterface(IID_IDXSurfaceFactory, reinterpret_cast<void**>(&s));
            f->Release();
        }
        return s;
    }();
    return factory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IDXSurfaceFactory* factory = Factory();
    if (!factory) __builtin_trap();
    CComPtr<IDXSurface> surface;
    const HRESULT hr = factory->LoadImageFromMemory(data, size, &DDPF_PMARGB32, IID_IDXSurface,
                                                    reinterpret_cast<void**>(&surface));
    if (FAILED(hr)) {
        if (surface) __builtin_trap();  // a failure hands out nothing
        return 0;
    }
    if (!surface) __builtin_trap();
    DXBNDS bounds;
    surface->GetBounds(&bounds);
    if (DXBoundsWidth(bounds) <= 0 || DXBoundsHeight(bounds) <= 0) __builtin_trap();
    CComPtr<IDXSurface> straight;
    if (FAILED(factory->CopySurfaceToNewFormat(surface, nullptr, nullptr, &DDPF_ARGB32, &straight))) __builtin_trap();
    // Stretch a bounded area into a small target, as the view fits inputs.
    CComPtr<IDirectDrawSurface> src, dst;
    CComPtr<IDXSurface> small;
    const DXBNDS target = DXDiscreteBounds(17, 9);
    if (FAILED(factory->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &target, 0, nullptr, IID_IDXSurface,
                                      reinterpret_cast<void**>(&small))))
        __builtin_trap();
    surface->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&src));
    small->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&dst));
    if (FAILED(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr))) __builtin_trap();
    return 0;
}
