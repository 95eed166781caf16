// The retained-mode 3-D engine as the product sees it: the Retained Mode
// object that makes frames, mesh builders, lights, devices and viewports and
// loads `.x` files; frames placed relative to a reference frame and moved by
// velocity and rotation; a device that renders into a DirectDraw surface with
// our own software rasteriser.
//
// Coordinates: a frame's orientation is a direction it faces and an up
// vector (its y axis). A camera looks along its direction, a directional
// light shines along it. Frames are rotations (x = y cross z); the facing is
// the frame's z axis, or -z with the right-handed option (this engine, like
// the files, defaults to left-handed), so a camera's x axis is always the
// screen's right and its y axis up.
#pragma once

#include "platform/dx/DDraw.h"

using D3DVALUE = float;
using D3DCOLOR = DWORD;  // 0xAARRGGBB, straight alpha

struct D3DVECTOR {
    D3DVALUE x = 0;
    D3DVALUE y = 0;
    D3DVALUE z = 0;
};

struct D3DRMBOX {
    D3DVECTOR min;
    D3DVECTOR max;
};

inline D3DCOLOR D3DRMCreateColorRGBA(D3DVALUE r, D3DVALUE g, D3DVALUE b, D3DVALUE a) {
    auto c = [](D3DVALUE v) -> DWORD {
        if (!(v > 0)) return 0;
        if (v >= 1) return 255;
        return static_cast<DWORD>(v * 255.0f + 0.5f);
    };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}
inline D3DCOLOR D3DRMCreateColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) { return D3DRMCreateColorRGBA(r, g, b, 1); }

// Render quality: shade mode, lighting and fill in one value. Faces are
// always filled: the point and wireframe fills draw as solid.
using D3DRMRENDERQUALITY = DWORD;
inline constexpr DWORD D3DRMSHADE_FLAT = 0;
inline constexpr DWORD D3DRMSHADE_GOURAUD = 1;
inline constexpr DWORD D3DRMSHADE_PHONG = 2;  // drawn as Gouraud
inline constexpr DWORD D3DRMSHADE_MASK = 7;
inline constexpr DWORD D3DRMLIGHT_OFF = 0;
inline constexpr DWORD D3DRMLIGHT_ON = 8;
inline constexpr DWORD D3DRMLIGHT_MASK = 0x18;
inline constexpr DWORD D3DRMFILL_POINTS = 0;
inline constexpr DWORD D3DRMFILL_WIREFRAME = 0x40;
inline constexpr DWORD D3DRMFILL_SOLID = 0x80;
inline constexpr DWORD D3DRMFILL_MASK = 0x1C0;
inline constexpr DWORD D3DRMRENDER_FLAT = D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID;
inline constexpr DWORD D3DRMRENDER_GOURAUD = D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_SOLID;  // 137
inline constexpr DWORD D3DRMRENDER_UNLITFLAT = D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_SOLID;

// Render modes of a device.
inline constexpr DWORD D3DRMRENDERMODE_BLENDEDTRANSPARENCY = 1;
inline constexpr DWORD D3DRMRENDERMODE_SORTEDTRANSPARENCY = 2;

// What Viewport::Clear clears.
inline constexpr DWORD D3DRMCLEAR_TARGET = 1;
inline constexpr DWORD D3DRMCLEAR_ZBUFFER = 2;
inline constexpr DWORD D3DRMCLEAR_DIRTYRECTS = 4;
inline constexpr DWORD D3DRMCLEAR_ALL = D3DRMCLEAR_TARGET | D3DRMCLEAR_ZBUFFER | D3DRMCLEAR_DIRTYRECTS;

enum D3DRMLIGHTTYPE : DWORD {
    D3DRMLIGHT_AMBIENT = 0,
    D3DRMLIGHT_POINT = 1,
    D3DRMLIGHT_SPOT = 2,
    D3DRMLIGHT_DIRECTIONAL = 3,
    D3DRMLIGHT_PARALLELPOINT = 4,
};

enum D3DRMPROJECTIONTYPE : DWORD {
    D3DRMPROJECT_PERSPECTIVE = 0,
    D3DRMPROJECT_ORTHOGRAPHIC = 1,
};

// Options of the Retained Mode object.
inline constexpr DWORD D3DRMOPTIONS_LEFTHANDED = 1;
inline constexpr DWORD D3DRMOPTIONS_RIGHTHANDED = 2;

// Load options and flags of mesh-builder calls.
using D3DRMLOADOPTIONS = DWORD;
inline constexpr DWORD D3DRMLOAD_FROMFILE = 0;

// Device capabilities: one description per device kind, 252 bytes each.
inline constexpr DWORD D3DPMISCCAPS_MASKZ = 0x2;
inline constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x10;
inline constexpr DWORD D3DPMISCCAPS_CULLCW = 0x20;
inline constexpr DWORD D3DPMISCCAPS_CULLCCW = 0x40;
inline constexpr DWORD D3DPSHADECAPS_COLORFLATRGB = 0x2;
inline constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x8;
inline constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
inline constexpr DWORD D3DPTFILTERCAPS_LINEAR = 0x2;
inline constexpr DWORD D3DPRASTERCAPS_ZTEST = 0x10;
inline constexpr DWORD D3DPRASTERCAPS_SUBPIXEL = 0x20;
inline constexpr DWORD D3DDD_COLORMODEL = 0x1;
inline constexpr DWORD D3DDD_DEVCAPS = 0x2;
inline constexpr DWORD D3DDD_TRICAPS = 0x10;
inline constexpr DWORD D3DDEVCAPS_FLOATTLVERTEX = 0x1;
inline constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x80000;
inline constexpr DWORD D3DCOLOR_RGB = 2;

struct D3DPRIMCAPS {
    DWORD dwSize = sizeof(D3DPRIMCAPS);
    DWORD dwMiscCaps = 0;
    DWORD dwRasterCaps = 0;
    DWORD dwZCmpCaps = 0;
    DWORD dwSrcBlendCaps = 0;
    DWORD dwDestBlendCaps = 0;
    DWORD dwAlphaCmpCaps = 0;
    DWORD dwShadeCaps = 0;
    DWORD dwTextureCaps = 0;
    DWORD dwTextureFilterCaps = 0;
    DWORD dwTextureBlendCaps = 0;
    DWORD dwTextureAddressCaps = 0;
    DWORD dwStippleWidth = 0;
    DWORD dwStippleHeight = 0;
};

struct D3DDEVICEDESC {
    DWORD dwSize = sizeof(D3DDEVICEDESC);
    DWORD dwFlags = 0;
    DWORD dcmColorModel = 0;
    DWORD dwDevCaps = 0;
    DWORD dtcTransformCaps[2] = {};
    BOOL bClipping = FALSE;
    DWORD dlcLightingCaps[4] = {};
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth = 0;
    DWORD dwDeviceZBufferBitDepth = 0;
    DWORD dwMaxBufferSize = 0;
    DWORD dwMaxVertexCount = 0;
    DWORD dwMinTextureWidth = 0, dwMinTextureHeight = 0;
    DWORD dwMaxTextureWidth = 0, dwMaxTextureHeight = 0;
    DWORD dwMinStippleWidth = 0, dwMaxStippleWidth = 0;
    DWORD dwMinStippleHeight = 0, dwMaxStippleHeight = 0;
    DWORD dwMaxTextureRepeat = 0;
    DWORD dwMaxTextureAspectRatio = 0;
    DWORD dwMaxAnisotropy = 0;
    D3DVALUE dvGuardBandLeft = 0, dvGuardBandTop = 0, dvGuardBandRight = 0, dvGuardBandBottom = 0;
    D3DVALUE dvExtentsAdjust = 0;
    DWORD dwStencilCaps = 0;
    DWORD dwFVFCaps = 0;
    DWORD dwTextureOpCaps = 0;
    WORD wMaxTextureBlendStages = 0;
    WORD wMaxSimultaneousTextures = 0;
};
static_assert(sizeof(D3DDEVICEDESC) == 252);

// Result codes of the engine.
inline constexpr HRESULT D3DRMERR_BADOBJECT = static_cast<HRESULT>(0x88760307u);
inline constexpr HRESULT D3DRMERR_BADVALUE = static_cast<HRESULT>(0x88760309u);
inline constexpr HRESULT D3DRMERR_FACEUSED = static_cast<HRESULT>(0x88760312u);
inline constexpr HRESULT D3DRMERR_NOTFOUND = static_cast<HRESULT>(0x88760313u);
inline constexpr HRESULT D3DRMERR_BADFILE = static_cast<HRESULT>(0x88760317u);
inline constexpr HRESULT D3DRMERR_BADDEVICE = static_cast<HRESULT>(0x8876031Au);
inline constexpr HRESULT D3DRMERR_BADMAJORVERSION = static_cast<HRESULT>(0x8876031Du);
inline constexpr HRESULT D3DRMERR_BOXNOTSET = static_cast<HRESULT>(0x88760324u);

extern const IID IID_IDirect3DRM;
extern const IID IID_IDirect3DRM3;
extern const IID IID_IDirect3DRMObject;
extern const IID IID_IDirect3DRMVisual;
extern const IID IID_IDirect3DRMFrame3;
extern const IID IID_IDirect3DRMMeshBuilder3;
extern const IID IID_IDirect3DRMLight;
extern const IID IID_IDirect3DRMTexture3;
extern const IID IID_IDirect3DRMDevice3;
extern const IID IID_IDirect3DRMViewport2;
extern const IID IID_IDirect3DDevice2;
extern const IID IID_IDirect3DHALDevice;  // a hardware device (caps without culling here)
extern const IID IID_IDirect3DRGBDevice;  // the software rasteriser
extern const CLSID CLSID_CDirect3DRM;      // the Retained Mode object

// The common base of the engine's objects: what a load callback receives.
struct IDirect3DRMObject : IUnknown {
    // The object's name ("" when it has none), e.g. a mesh's or frame's name in a file.
    virtual HRESULT GetName(std::string* name) = 0;
    virtual HRESULT SetName(const char* name) = 0;
};

// Anything a frame can hold as a visual.
struct IDirect3DRMVisual : IDirect3DRMObject {};

// An image used to colour faces; made from an engine surface.
struct IDirect3DRMTexture3 : IDirect3DRMVisual {
    virtual HRESULT GetSize(DWORD* width, DWORD* height) = 0;
};

struct IDirect3DRMLight : IDirect3DRMObject {
    virtual HRESULT SetType(D3DRMLIGHTTYPE type) = 0;
    virtual D3DRMLIGHTTYPE GetType() = 0;
    virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
    virtual D3DCOLOR GetColor() = 0;
    // Cone angles of a spot light, in radians; kept for every light type.
    virtual HRESULT SetUmbra(D3DVALUE angle) = 0;
    virtual HRESULT SetPenumbra(D3DVALUE angle) = 0;
    virtual D3DVALUE GetUmbra() = 0;
    virtual D3DVALUE GetPenumbra() = 0;
};

// A builder of one mesh: vertices, normals, faces of three or more vertices,
// per-vertex colours and texture coordinates, per-face colour and texture.
// Faces without explicit normals use the generated ones.
struct IDirect3DRMMeshBuilder3 : IDirect3DRMVisual {
    // Removes all geometry, colours and textures. flags must be 0.
    virtual HRESULT Empty(DWORD flags) = 0;
    // Reads every mesh of a `.x` file, frames flattened with their matrices.
    // name, when not null, picks the first mesh of that name. textureCallback
    // is accepted for shape and must be null (textures load by file name).
    virtual HRESULT Load(const char* fileName, const char* name, D3DRMLOADOPTIONS flags, void* textureCallback,
                         void* arg) = 0;
    // Appends another builder's geometry. flags must be 0.
    virtual HRESULT AddMeshBuilder(IDirect3DRMMeshBuilder3* other, DWORD flags) = 0;
    // Bounding box of all vertices; D3DRMERR_BOXNOTSET when there are none.
    virtual HRESULT GetBox(D3DRMBOX* box) = 0;
    // Perspective-correct texturing on (the default) or off.
    virtual HRESULT SetPerspective(BOOL perspective) = 0;
    virtual BOOL GetPerspective() = 0;

    virtual int AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;  // index, or -1 when out of memory
    virtual int AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    // A face of count >= 3 vertex indices; normals (may be null) are normal
    // indices, one per vertex. Returns the face index, -1 on a bad index.
    virtual int AddFace(DWORD count, const DWORD* vertices, const DWORD* normals) = 0;
    virtual HRESULT SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    virtual HRESULT GetVertex(DWORD index, D3DVECTOR* position) = 0;
    virtual HRESULT SetVertexColor(DWORD index, D3DCOLOR color) = 0;
    virtual HRESULT SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) = 0;
    virtual HRESULT GetTextureCoordinates(DWORD index, D3DVALUE* u, D3DVALUE* v) = 0;
    // Colour (alpha below 1 makes translucent faces) of every face, or of one.
    virtual HRESULT SetColor(D3DCOLOR color) = 0;
    virtual HRESULT SetFaceColor(DWORD face, D3DCOLOR color) = 0;
    virtual HRESULT SetTexture(IDirect3DRMTexture3* texture) = 0;  // every face; null removes
    virtual HRESULT SetFaceTexture(DWORD face, IDirect3DRMTexture3* texture) = 0;
    // Replaces every normal by averaged face normals (faces meeting at less
    // than creaseAngle radians share one).
    virtual HRESULT GenerateNormals(D3DVALUE creaseAngle, DWORD flags) = 0;
    virtual int GetVertexCount() = 0;
    virtual int GetFaceCount() = 0;
    virtual int GetNormalCount() = 0;
    // Vertex indices of a face (count receives how many; capacity is the room in vertices).
    virtual HRESULT GetFace(DWORD face, DWORD* count, DWORD* vertices, DWORD capacity) = 0;
};

struct IDirect3DRMFrame3 : IDirect3DRMVisual {
    virtual HRESULT AddChild(IDirect3DRMFrame3* child) = 0;  // moves it from its old parent
    virtual HRESULT DeleteChild(IDirect3DRMFrame3* child) = 0;
    virtual HRESULT GetParent(IDirect3DRMFrame3** parent) = 0;  // null at a root
    virtual HRESULT AddLight(IDirect3DRMLight* light) = 0;
    virtual HRESULT DeleteLight(IDirect3DRMLight* light) = 0;
    virtual HRESULT AddVisual(IUnknown* visual) = 0;  // a mesh builder or a frame
    virtual HRESULT DeleteVisual(IUnknown* visual) = 0;
    // The colour the viewport clears to when this frame is its camera's root.
    virtual HRESULT SetSceneBackgroundRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
    virtual D3DCOLOR GetSceneBackground() = 0;

    // Placement relative to reference (the parent when null).
    virtual HRESULT SetPosition(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    virtual HRESULT GetPosition(IDirect3DRMFrame3* reference, D3DVECTOR* position) = 0;
    virtual HRESULT SetOrientation(IDirect3DRMFrame3* reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                                   D3DVALUE ux, D3DVALUE uy, D3DVALUE uz) = 0;
    virtual HRESULT GetOrientation(IDirect3DRMFrame3* reference, D3DVECTOR* direction, D3DVECTOR* up) = 0;
    // Motion applied by Move: velocity in reference's axes (units per time),
    // with rotation also turning the velocity as the frame turns.
    virtual HRESULT SetVelocity(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                                BOOL withRotation) = 0;
    // Turning by theta radians per time about an axis (in reference's axes)
    // through the frame's own origin; a zero axis stops it.
    virtual HRESULT SetRotation(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                                D3DVALUE theta) = 0;
    // Advances this frame and every frame below it by delta time.
    virtual HRESULT Move(D3DVALUE delta) = 0;
    // A point in this frame's axes into world coordinates.
    virtual HRESULT Transform(D3DVECTOR* world, const D3DVECTOR* local) = 0;
};

struct IDirect3DDevice2 : IUnknown {
    virtual HRESULT GetCaps(D3DDEVICEDESC* hardware, D3DDEVICEDESC* software) = 0;
};

struct IDirect3DRMDevice3 : IDirect3DRMObject {
    virtual HRESULT SetRenderMode(DWORD flags) = 0;
    virtual DWORD GetRenderMode() = 0;
    virtual HRESULT SetQuality(D3DRMRENDERQUALITY quality) = 0;
    virtual D3DRMRENDERQUALITY GetQuality() = 0;
    virtual HRESULT GetDirect3DDevice2(IDirect3DDevice2** device) = 0;
    // Finishes the frame: the surface then holds everything rendered since the
    // last update (rendering goes straight to the surface).
    virtual HRESULT Update() = 0;
    virtual DWORD GetWidth() = 0;
    virtual DWORD GetHeight() = 0;
};

struct IDirect3DRMViewport2 : IDirect3DRMObject {
    virtual HRESULT SetProjection(D3DRMPROJECTIONTYPE type) = 0;
    virtual D3DRMPROJECTIONTYPE GetProjection() = 0;
    // FALSE stretches the view to the viewport's shape (the field fills both
    // its width and its height); TRUE keeps square pixels.
    virtual HRESULT SetUniformScaling(BOOL uniform) = 0;
    virtual BOOL GetUniformScaling() = 0;
    // Distances of the near and far planes and half the width of the view at
    // distance 1 (the field).
    virtual HRESULT SetFront(D3DVALUE front) = 0;
    virtual HRESULT SetBack(D3DVALUE back) = 0;
    virtual HRESULT SetField(D3DVALUE field) = 0;
    virtual D3DVALUE GetFront() = 0;
    virtual D3DVALUE GetBack() = 0;
    virtual D3DVALUE GetField() = 0;
    // Marks a rectangle of the viewport for the next update.
    virtual HRESULT ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) = 0;
    virtual HRESULT Clear(DWORD flags) = 0;
    // Draws the tree of scene (usually the camera's root) as seen from the camera.
    virtual HRESULT Render(IDirect3DRMFrame3* scene) = 0;
};

using D3DRMLOADCALLBACK = void (*)(IDirect3DRMObject* object, REFIID objectGuid, void* arg);

struct IDirect3DRM : IUnknown {};

struct IDirect3DRM3 : IDirect3DRM {
    virtual HRESULT CreateFrame(IDirect3DRMFrame3* parent, IDirect3DRMFrame3** frame) = 0;
    virtual HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder3** builder) = 0;
    virtual HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                                   IDirect3DRMLight** light) = 0;
    // A texture sharing a copy of an engine surface's picture (any IDXSurface
    // or IDirectDrawSurface of the dx engine).
    virtual HRESULT CreateTextureFromSurface(IUnknown* surface, IDirect3DRMTexture3** texture) = 0;
    // guid: IID_IDirect3DRGBDevice or IID_IDirect3DHALDevice (null: software).
    // The surface must come from the dx engine and be in a 32-bit format.
    virtual HRESULT CreateDeviceFromSurface(const GUID* guid, IDirectDraw* directDraw, IDirectDrawSurface* surface,
                                            DWORD flags, IDirect3DRMDevice3** device) = 0;
    virtual HRESULT CreateViewport(IDirect3DRMDevice3* device, IDirect3DRMFrame3* camera, DWORD x, DWORD y,
                                   DWORD width, DWORD height, IDirect3DRMViewport2** viewport) = 0;
    // Reads a `.x` file (source is its path when options is D3DRMLOAD_FROMFILE)
    // and hands each top-level object to callback: meshes as mesh builders,
    // frames as frames with their children and meshes below them. objectName,
    // objectGuids and parentFrame narrow and place what is loaded; a parent
    // frame receives the loaded frames as children. A file that cannot be
    // read, or holds nothing asked for, fails and calls nothing.
    virtual HRESULT Load(const void* source, const char* objectName, const IID* const* objectGuids,
                         DWORD objectGuidCount, D3DRMLOADOPTIONS options, D3DRMLOADCALLBACK callback, void* arg,
                         void* textureCallback, void* textureArg, IDirect3DRMFrame3* parentFrame) = 0;
    virtual HRESULT SetDefaultTextureColors(DWORD colors) = 0;
    virtual HRESULT SetDefaultTextureShades(DWORD shades) = 0;
    virtual HRESULT GetOptions(DWORD* options) = 0;
    virtual HRESULT SetOptions(DWORD options) = 0;
};

// Makes the Retained Mode object (also registers the 3-D transforms).
HRESULT Direct3DRMCreate(IDirect3DRM** object);
// The same by class id, as the dx engine's DXCreateInstance: CLSID_CDirect3DRM
// only; REGDB_E_CLASSNOTREG otherwise.
HRESULT RMCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Registers the 3-D transforms in CATID_DX3DTransform (idempotent).
void RMRegisterTransforms();

namespace platform {
// Lets the Retained Mode object answer as on a machine whose engine lacks
// IDirect3DRM3, so that 3-D features are off (for tests); true restores it.
// POMREL_NO_RETAINED_MODE=1 in the environment starts with it off.
void SetRetainedMode3Available(bool available);
}  // namespace platform
