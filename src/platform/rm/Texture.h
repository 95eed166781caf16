// A texture: a private copy of a picture in the working format (premultiplied
// 0xAARRGGBB), so later writes to the source surface do not change a mesh.
// Platform-internal.
#pragma once

#include "platform/rm/RMObject.h"

#include <cstdint>
#include <vector>

namespace rm {

extern const IID IID_RMTextureImpl;

class Texture final : public RMObject<IDirect3DRMTexture3> {
public:
    // From any surface of the dx engine (IDXSurface or IDirectDrawSurface).
    static HRESULT FromSurface(IUnknown* surface, Texture** texture);
    // From an image file (PNG, JPEG, BMP, GIF).
    static HRESULT FromFile(const std::string& path, Texture** texture);
    // From premultiplied pixels, rows packed.
    static HRESULT FromPixels(int width, int height, const std::uint32_t* pixels, Texture** texture);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT GetSize(DWORD* width, DWORD* height) override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::uint32_t* Pixels() const { return m_pixels.data(); }
    // The texels as the rasteriser fetches them in pairs (WrapTexels).
    const std::uint32_t* Wrapped() const { return m_wrapped.data(); }
    // Some texel is not fully opaque: faces using it are drawn as translucent.
    bool Translucent() const { return m_translucent; }

private:
    Texture() = default;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
    std::vector<std::uint32_t> m_wrapped;
    bool m_translucent = false;
};

// The engine texture behind an interface; null for foreign objects.
CComPtr<Texture> TextureFrom(IUnknown* object);

}  // namespace rm
