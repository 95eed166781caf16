// The DirectDraw-like face of the engine's surfaces: the DirectDraw object
// that makes off-screen surfaces and the primary surface (the screen), the
// clipper that limits the primary surface to a window, the surface
// description, stretching blits and a small painter (the surface "device
// context") for fills and text.
#pragma once

#include "platform/DrawTextFormat.h"
#include "platform/dx/DXTypes.h"

// Description flags (which fields of DDSURFACEDESC are valid).
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Capabilities.
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;    // a 3-D device may render into it
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;  // there is none: such requests fail

// Pixel-format flags.
inline constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
inline constexpr DWORD DDPF_RGB = 0x40;
inline constexpr DWORD DDPF_ALPHAPREMULT = 0x8000;

// Blit flags; the engine's blits are synchronous, so DDBLT_WAIT only documents intent.
inline constexpr DWORD DDBLT_WAIT = 0x1000000;

// Cooperative levels.
inline constexpr DWORD DDSCL_NORMAL = 0x8;

struct DDPIXELFORMAT {
    DWORD dwSize = sizeof(DDPIXELFORMAT);
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSCAPS {
    DWORD dwCaps = 0;
};

// Kept at the 108 bytes callers put into dwSize. There is no memory pointer:
// pixels are reached through IDXSurface::LockSurface.
struct DDSURFACEDESC {
    DWORD dwSize = sizeof(DDSURFACEDESC);
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    DWORD dwReserved2 = 0;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
static_assert(sizeof(DDSURFACEDESC) == 108);

struct DDBLTFX {
    DWORD dwSize = sizeof(DDBLTFX);
    DWORD dwFillColor = 0;
};

// The painter a surface lends out between GetDC and ReleaseDC. Colours are
// COLORREF (opaque); what it paints lands in the surface's own format.
struct IDXSurfaceDC : IUnknown {
    virtual void FillSolidRect(const RECT& rect, COLORREF color) = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    // Font by family name ("" for the default sans), pixel height and weight (400 normal, 700 bold).
    virtual void SetFont(const char* family, int height, int weight) = 0;
    // UTF-8 text, '\n' breaks lines; height (may be null) receives the height
    // of the text drawn. Text needs the application's font system: without a
    // GUI application object the result is E_UNEXPECTED and nothing is drawn.
    virtual HRESULT DrawText(const char* text, const RECT& rect, UINT format, int* height) = 0;
    // Read access for copying the painted picture elsewhere (a window paint).
    // Pixels are 32-bit 0xAARRGGBB in the surface's format.
    virtual HRESULT GetBits(const BYTE** first, LONG* pitch, SIZE* size) = 0;
};

struct IDirectDrawClipper : IUnknown {
    // Binds the clipper to a window (null unbinds): blits through it reach
    // only the part of the screen where that window shows. flags must be 0.
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;
};

struct IDirectDrawSurface : IUnknown {
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;
    // Copies src (whole surface when srcRect is null) onto dstRect (whole surface
    // when null), stretching smoothly when the sizes differ and converting
    // between formats. A null src with DDBLT_COLORFILL-like use is not offered.
    virtual HRESULT Blt(const RECT* dstRect, IDirectDrawSurface* src, const RECT* srcRect, DWORD flags,
                        const DDBLTFX* fx) = 0;
    // Lends the surface's painter; it stays owned by the surface (do not Release
    // it) and holds the surface's write lock until ReleaseDC gives it back.
    // One painter at a time; a second GetDC before ReleaseDC fails with E_UNEXPECTED.
    virtual HRESULT GetDC(IDXSurfaceDC** dc) = 0;
    virtual HRESULT ReleaseDC(IDXSurfaceDC* dc) = 0;
    // The primary surface takes a clipper (null removes it); off-screen
    // surfaces clip to their own bounds and refuse one (DDERR_UNSUPPORTED).
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
};

struct IDirectDraw : IUnknown {
    // Off-screen surfaces in system memory: the description needs DDSD_WIDTH and
    // DDSD_HEIGHT (1..32767); DDSD_PIXELFORMAT picks a 32-bit RGB format, else the
    // working format. With DDSD_CAPS and DDSCAPS_PRIMARYSURFACE: the screen,
    // whose coordinates are the screen's; a blit onto it needs a clipper bound to
    // a window and draws into that window (at once during the window's paint,
    // otherwise at its next paint); it has no painter.
    // There is no video memory: DDSCAPS_VIDEOMEMORY gives
    // DDERR_OUTOFVIDEOMEMORY, so callers take their system-memory path.
    virtual HRESULT CreateSurface(const DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // flags must be 0.
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
};

struct IDirectDrawFactory : IUnknown {
    virtual HRESULT CreateDirectDraw(const GUID* device, HWND window, DWORD cooperativeLevel, DWORD reserved,
                                     IUnknown* outer, IDirectDraw** directDraw) = 0;
};
