// Value types, flags and ids of the 2-D transform engine: bounds, placement,
// samples, pixel formats and the result codes the engine adds to Com.h.
// Public: the product includes this, so it stays free of Qt.
#pragma once

#include "platform/com/Com.h"

#include <cstdint>

// One premultiplied sample 0xAARRGGBB: colour channels never exceed alpha.
using DXPMSAMPLE = DWORD;
// One straight (non-premultiplied) sample 0xAARRGGBB.
using DXSAMPLE = DWORD;

enum DXBNDTYPE : DWORD { DXBT_DISCRETE = 0, DXBT_DISCRETE64 = 1, DXBT_CONTINUOUS = 2, DXBT_CONTINUOUS64 = 3 };
enum DXBNDID : int { DXB_X = 0, DXB_Y = 1, DXB_Z = 2, DXB_T = 3 };

struct DXDBND { LONG Min; LONG Max; };
struct DXDBND64 { std::int64_t Min; std::int64_t Max; };
struct DXCBND { float Min; float Max; };
struct DXCBND64 { double Min; double Max; };

// Bounds over X, Y, Z and time; Min inclusive, Max exclusive.
struct DXBNDS {
    DXBNDTYPE eType = DXBT_DISCRETE;
    union {
        DXDBND D[4];
        DXDBND64 LD[4];
        DXCBND C[4];
        DXCBND64 LC[4];
    } u{};
};

// A placement (offset) in the same four dimensions.
struct DXVEC {
    DXBNDTYPE eType = DXBT_DISCRETE;
    union {
        LONG D[4];
        std::int64_t LD[4];
        float C[4];
        double LC[4];
    } u{};
};

inline constexpr LONG DX_TIME_END = 2147483647;

// Discrete bounds X 0..cx, Y 0..cy, Z 0..1, T 0..DX_TIME_END: the shape of every
// 2-D surface and output the engine makes.
inline DXBNDS DXDiscreteBounds(LONG cx, LONG cy) {
    DXBNDS b;
    b.eType = DXBT_DISCRETE;
    b.u.D[DXB_X] = {0, cx};
    b.u.D[DXB_Y] = {0, cy};
    b.u.D[DXB_Z] = {0, 1};
    b.u.D[DXB_T] = {0, DX_TIME_END};
    return b;
}
inline LONG DXBoundsWidth(const DXBNDS& b) { return b.u.D[DXB_X].Max - b.u.D[DXB_X].Min; }
inline LONG DXBoundsHeight(const DXBNDS& b) { return b.u.D[DXB_Y].Max - b.u.D[DXB_Y].Min; }

// Engine result codes beyond the common ones.
inline constexpr HRESULT DXTERR_UNINITIALIZED = static_cast<HRESULT>(0x80040500u);
inline constexpr HRESULT DXTERR_UNSUPPORTED_FORMAT = static_cast<HRESULT>(0x80040501u);
inline constexpr HRESULT DXTERR_INVALID_BOUNDS = static_cast<HRESULT>(0x80040502u);
inline constexpr HRESULT DXTERR_FILE_NOT_FOUND = static_cast<HRESULT>(0x80040503u);
inline constexpr HRESULT DXTERR_DECODE_FAILED = static_cast<HRESULT>(0x80040504u);
inline constexpr HRESULT DXTERR_BAD_INPUT = static_cast<HRESULT>(0x80040505u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248u);
inline constexpr HRESULT DDERR_NOCLIPLIST = static_cast<HRESULT>(0x887600CDu);
inline constexpr HRESULT DDERR_INVALIDOBJECT = static_cast<HRESULT>(0x88760082u);

// A readable sentence for any result the engine returns (never null).
const char* DXResultText(HRESULT hr);

// Pixel formats a surface can hold. DDPF_PMARGB32 is the working format:
// every transform reads and writes it.
extern const GUID DDPF_PMARGB32;  // 32-bit premultiplied ARGB
extern const GUID DDPF_ARGB32;    // 32-bit straight ARGB
extern const GUID DDPF_RGB32;     // 32-bit RGB, top byte unused (reads as opaque)

// Categories of the registered transforms.
extern const CATID CATID_DXImageTransform;  // 2-D
extern const CATID CATID_DX3DTransform;     // 3-D

// Services the transform factory keeps for its transforms.
extern const GUID SID_SDirectDraw3;
extern const GUID SID_SDirect3DRM;

// Class ids of the engine's objects.
extern const CLSID CLSID_DXTransformFactory;
extern const CLSID CLSID_StdComponentCategoriesMgr;
extern const CLSID CLSID_DirectDrawFactory;
extern const CLSID CLSID_DXGradient;
extern const CLSID CLSID_DXTPropertyPage;  // the generic page that edits described properties

// Interface ids.
extern const IID IID_IDirectDrawFactory;
extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawClipper;
extern const IID IID_IDXSurfaceDC;
extern const IID IID_IDXSurface;
extern const IID IID_IDXARGBReadPtr;
extern const IID IID_IDXARGBReadWritePtr;
extern const IID IID_IDXSurfaceFactory;
extern const IID IID_IDXTransformFactory;
extern const IID IID_IDXBaseObject;
extern const IID IID_IDXTransform;
extern const IID IID_IDXEffect;
extern const IID IID_IDXTScaleOutput;
extern const IID IID_ISpecifyPropertyPages;
extern const IID IID_IDXTPropertyDescription;
extern const IID IID_ICatInformation;
extern const IID IID_IEnumGUID;

// Creates one of the engine's top-level objects by class id: the transform
// factory, the component categories manager, the DirectDraw factory, or any
// registered transform. REGDB_E_CLASSNOTREG for an unknown class id,
// CLASS_E_NOAGGREGATION when an outer object is given.
HRESULT DXCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
