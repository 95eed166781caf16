// There is no screen memory to write to: a blit onto the primary surface is
// handed to the window layer, which draws it into the clipper's window, the
// only place on the screen the program may draw.
#include "platform/dx/Screen.h"

#include "platform/afx/ScreenBlit.h"
#include "platform/dx/PixelFormat.h"
#include "platform/dx/Surface.h"
#include "platform/sys/System.h"

#include <new>

namespace dx {

namespace {

// Asking a clipper of ours for this id yields the concrete object.
const IID IID_ClipperImpl = {0x0F3D61A8, 0x52B7, 0x4B06, {0x8A, 0x3E, 0x7C, 0x14, 0xE0, 0x95, 0x2B, 0x61}};

// Carries just a window handle for PrimarySurface::Blt. The handle is not owned: releasing the
// clipper leaves the window alone.
class Clipper final : public RefCounted, public IDirectDrawClipper {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        // The private id is how SetClipper recognises a clipper of this class; an object from
        // elsewhere does not answer to it.
        if (iid == IID_IUnknown || iid == IID_IDirectDrawClipper || iid == IID_ClipperImpl) {
            *object = static_cast<IDirectDrawClipper*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT SetHWnd(DWORD flags, HWND window) override {
        if (flags != 0) return DDERR_INVALIDPARAMS;
        // Null is accepted and unbinds the window, after which a blit through this clipper returns
        // DDERR_NOCLIPLIST.
        m_window = window;
        return S_OK;
    }
    HRESULT GetHWnd(HWND* window) override {
        if (!window) return E_POINTER;
        *window = m_window;
        return S_OK;
    }

private:
    HWND m_window = nullptr;
};

// Stands for the screen without holding any pixels; its one piece of state is the clipper. Blt
// needs a clipper with a window set beforehand.
class PrimarySurface final : public RefCounted, public IDirectDrawSurface {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDirectDrawSurface) {
            *object = static_cast<IDirectDrawSurface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
        if (!desc) return E_POINTER;
        // The caller must fill in dwSize first. It is checked before the whole structure is
        // overwritten.
        if (desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        *desc = DDSURFACEDESC{};
        desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        // The size is queried on each call, so it follows a change of screen resolution.
        desc->dwWidth = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN));
        desc->dwHeight = static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN));
        desc->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        DescribePixelFormat(PixelFormat::RGB32, &desc->ddpfPixelFormat);
        return S_OK;
    }

    // Resolves the source and window, checks the rectangles, locks the source, converts it if
    // needed and passes it to the window layer. The flags and effects parameters are ignored.
    HRESULT Blt(const RECT* dstRect, IDirectDrawSurface* src, const RECT* srcRect, DWORD,
                const DDBLTFX*) override {
        CComPtr<DxSurface> source = SurfaceFrom(src);
        // A null source is a bad parameter; a surface that is not the engine's own is unsupported.
        if (!source) return src ? DDERR_UNSUPPORTED : DDERR_INVALIDPARAMS;
        HWND window = nullptr;
        if (m_clipper) m_clipper->GetHWnd(&window);
        // Covers both a missing clipper and a clipper whose window is null.
        if (!window) return DDERR_NOCLIPLIST;
        const RECT sr = srcRect ? *srcRect : RECT{0, 0, source->Width(), source->Height()};
        const RECT dr = dstRect ? *dstRect
                                : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        // The source rectangle must lie inside the source, with right and bottom exclusive: {0, 0,
        // 100, 100} fits a 100 by 100 surface, {50, 0, 50, 100} is empty and refused. The
        // destination must only be non-empty and may reach past the screen.
        if (sr.left < 0 || sr.top < 0 || sr.right > source->Width() || sr.bottom > source->Height() ||
            sr.left >= sr.right || sr.top >= sr.bottom || dr.left >= dr.right || dr.top >= dr.bottom)
            return DDERR_INVALIDPARAMS;
        // Held until the function returns, because a source already in PMARGB32 is handed to the
        // window layer directly, without a copy.
        ScopedSurfaceLock lock(source, false);
        if (FAILED(lock.Result())) return lock.Result();
        // The window layer reads premultiplied samples.
        CComPtr<DxSurface> pixels = source;
        // Conversion goes into a temporary surface, leaving the source untouched. The whole
        // picture is converted even for a small srcRect, so sr keeps its meaning as coordinates in
        // the copy.
        if (source->Format() != PixelFormat::PMARGB32) {
            DxSurface* converted = nullptr;
            const HRESULT hr = DxSurface::Create(source->Width(), source->Height(), PixelFormat::PMARGB32, &converted);
            if (FAILED(hr)) return hr;
            // Takes over the reference from Create without adding one, so the temporary is
            // released on every later return.
            pixels.Attach(converted);
            for (LONG y = 0; y < source->Height(); ++y)
                ConvertRow(source->Format(), PixelFormat::PMARGB32, source->Row(y), converted->Row(y), source->Width());
        }
        const bool shown = platform::BlitToWindow(window, dr, reinterpret_cast<const BYTE*>(pixels->Row(0)),
                                                  pixels->Pitch(), SIZE{pixels->Width(), pixels->Height()}, sr);
        // A refusal by the window layer is reported with the same code as a missing window.
        return shown ? S_OK : DDERR_NOCLIPLIST;
    }

    // The screen lends no painter: nothing may be drawn on it but through a clipper.
    HRESULT GetDC(IDXSurfaceDC** dc) override {
        if (dc) *dc = nullptr;
        return DDERR_UNSUPPORTED;
    }
    HRESULT ReleaseDC(IDXSurfaceDC*) override { return DDERR_NOTLOCKED; }

    HRESULT SetClipper(IDirectDrawClipper* clipper) override {
        // The queried pointer serves as a test and releases its reference at the end of the block.
        // A null clipper skips the test and detaches the current one.
        if (clipper) {
            CComPtr<IDirectDrawClipper> ours;
            if (FAILED(clipper->QueryInterface(IID_ClipperImpl, reinterpret_cast<void**>(&ours))))
                return DDERR_INVALIDPARAMS;
        }
        // The assignment takes a reference to the new clipper and releases the old one, so the
        // caller may release its own.
        m_clipper = clipper;
        return S_OK;
    }

private:
    CComPtr<IDirectDrawClipper> m_clipper;
};

}  // namespace

// The new object's first reference passes to the caller. If allocation fails, *clipper is null.
HRESULT CreateClipper(IDirectDrawClipper** clipper) {
    if (!clipper) return E_POINTER;
    auto* c = new (std::nothrow) Clipper;
    *clipper = c;
    return c ? S_OK : E_OUTOFMEMORY;
}

// Each call makes a separate object, so a clipper set on one primary surface does not apply to
// another.
HRESULT CreatePrimarySurface(IDirectDrawSurface** surface) {
    if (!surface) return E_POINTER;
    auto* s = new (std::nothrow) PrimarySurface;
    *surface = s;
    return s ? S_OK : E_OUTOFMEMORY;
}

}  // namespace dx
