/*
 * Builds textures from three sources that all end in FromPixels, which copies the pixels, prepares
 * the wrapped texels and works out translucency. FromSurface first unpacks a surface row by row
 * into a temporary buffer, while FromFile decodes straight into the working format. Each factory
 * clears its output pointer before doing any work, so a failure after the argument checks leaves
 * it null.
 */
#include "platform/rm/Texture.h"

#include "platform/dx/ImageDecoder.h"
#include "platform/dx/Surface.h"
#include "platform/rm/Rasterizer.h"

#include <QString>

#include <new>

namespace rm {

const IID IID_RMTextureImpl = {0x7D3E51A0, 0x1B2C, 0x4E6F, {0x8A, 0x11, 0x52, 0x0C, 0x9D, 0x43, 0x6B, 0x01}};

// The reference that QueryInterface adds is written straight into t, which then owns it, so no
// further AddRef is needed.
CComPtr<Texture> TextureFrom(IUnknown* object) {
    CComPtr<Texture> t;
    if (object) object->QueryInterface(IID_RMTextureImpl, reinterpret_cast<void**>(&t));
    return t;
}

// The private id answers with a Texture pointer rather than a COM interface pointer, and the cast
// in TextureFrom depends on that.
HRESULT Texture::QueryInterface(REFIID iid, void** object) {
    if (object && iid == IID_RMTextureImpl) {
        *object = this;
        AddRef();
        return S_OK;
    }
    return Answer(iid, object, {&IID_IDirect3DRMVisual, &IID_IDirect3DRMTexture3});
}

HRESULT Texture::GetSize(DWORD* width, DWORD* height) {
    if (!width || !height) return E_POINTER;
    *width = static_cast<DWORD>(m_width);
    *height = static_cast<DWORD>(m_height);
    return S_OK;
}

HRESULT Texture::FromPixels(int width, int height, const std::uint32_t* pixels, Texture** texture) {
    if (!texture || !pixels) return E_POINTER;
    *texture = nullptr;
    if (width <= 0 || height <= 0) return E_INVALIDARG;
    auto* t = new (std::nothrow) Texture;
    if (!t) return E_OUTOFMEMORY;
    try {
        // Widening before the multiplication keeps large sizes exact: 65536 by 65536 is 4294967296
        // pixels, which does not fit a 32-bit int.
        t->m_pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
        t->m_wrapped = WrapTexels(pixels, width, height);
    } catch (const std::bad_alloc&) {
        // Nobody else holds the object yet, so dropping its first reference is enough to discard
        // it.
        t->Release();
        return E_OUTOFMEMORY;
    }
    t->m_width = width;
    t->m_height = height;
    // Alpha is the top byte: 0x80FFFFFF gives 128, so a single such pixel marks the whole texture
    // as translucent.
    for (std::uint32_t p : t->m_pixels) t->m_translucent = t->m_translucent || (p >> 24) != 255;
    *texture = t;
    return S_OK;
}

HRESULT Texture::FromSurface(IUnknown* surface, Texture** texture) {
    if (!texture) return E_POINTER;
    *texture = nullptr;
    CComPtr<dx::DxSurface> s = dx::SurfaceFrom(surface);
    // A null argument gives E_POINTER, while an object that is no engine surface gives
    // D3DRMERR_BADOBJECT.
    if (!s) return surface ? D3DRMERR_BADOBJECT : E_POINTER;
    // The picture is read through the working format whatever the surface holds.
    CComPtr<IDXSurface> dxs;
    s->QueryInterface(IID_IDXSurface, reinterpret_cast<void**>(&dxs));
    CComPtr<IDXARGBReadPtr> read;
    HRESULT hr = dxs->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READ, IID_IDXARGBReadPtr,
                                  reinterpret_cast<void**>(&read), nullptr);
    if (FAILED(hr)) return hr;
    std::vector<std::uint32_t> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(s->Width()) * s->Height());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (LONG y = 0; y < s->Height(); ++y) {
        // Unpacking with FALSE does not move the read position, so each row is placed explicitly.
        read->MoveToXY(0, static_cast<ULONG>(y));
        read->UnpackPremult(pixels.data() + static_cast<std::size_t>(y) * s->Width(), static_cast<ULONG>(s->Width()),
                            FALSE);
    }
    return FromPixels(s->Width(), s->Height(), pixels.data(), texture);
}

HRESULT Texture::FromFile(const std::string& path, Texture** texture) {
    if (!texture) return E_POINTER;
    *texture = nullptr;
    dx::DxSurface* decoded = nullptr;
    const std::wstring wide = QString::fromStdString(path).toStdWString();
    const HRESULT hr = dx::DecodeImageFile(wide, dx::PixelFormat::PMARGB32, &decoded);
    if (FAILED(hr)) return hr;
    CComPtr<dx::DxSurface> s;
    // Attach takes over the decoder's reference without adding one, so the surface is released on
    // return, after FromPixels has copied it.
    s.Attach(decoded);
    // Passing only the first row relies on the rows following each other without padding, as
    // FromPixels reads width times height consecutive values.
    return FromPixels(s->Width(), s->Height(), s->Row(0), texture);
}

}  // namespace rm
