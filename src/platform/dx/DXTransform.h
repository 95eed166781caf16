// Transforms, their factory and the registry of transform classes by category.
#pragma once

#include "platform/dx/DXSurface.h"

// GetInOutInfo flags.
inline constexpr DWORD DXINOUTF_OPTIONAL = 0x1;

// Miscellaneous flags. The low word holds options a caller may set
// (SetMiscFlags); the high bits describe the transform and are read-only.
inline constexpr DWORD DXTMF_BLEND_WITH_OUTPUT = 0x1;
inline constexpr DWORD DXTMF_DITHER_OUTPUT = 0x2;
inline constexpr DWORD DXTMF_OPTION_MASK = 0xFFFF;
inline constexpr DWORD DXTMF_BLEND_SUPPORTED = 0x10000;
inline constexpr DWORD DXTMF_INPLACE_OPERATION = 0x1000000;
inline constexpr DWORD DXTMF_BOUNDS_SUPPORTED = 0x2000000;
inline constexpr DWORD DXTMF_PLACEMENT_SUPPORTED = 0x4000000;

struct IDXBaseObject : IUnknown {
    // The id changes on every change of the object that can change what it
    // produces; callers compare ids to skip needless work.
    virtual HRESULT GetGenerationId(ULONG* id) = 0;
    virtual HRESULT IncrementGenerationId(BOOL refresh) = 0;
};

struct IDXTransform : IDXBaseObject {
    // Connects inputs and outputs (IDXSurface objects). Zero inputs and outputs
    // disconnects. Required inputs must be present; optional ones may be null.
    virtual HRESULT Setup(IUnknown* const* inputs, ULONG inputCount, IUnknown* const* outputs, ULONG outputCount,
                          DWORD flags) = 0;
    // Renders into the output. clip, in the transform's output space, limits what
    // is written (all of it when null); placement is where the clip's top-left
    // corner lands in the output surface (the frame's origin without a clip; in
    // place when null). Nothing outside the output surface, the clip or the
    // transform's bounds is ever written.
    virtual HRESULT Execute(const GUID* requestId, const DXBNDS* clip, const DXVEC* placement) = 0;
    // The transform's discrete output bounds for output outIndex.
    virtual HRESULT MapBoundsIn2Out(const DXBNDS* inBounds, ULONG inCount, ULONG outIndex, DXBNDS* outBounds) = 0;
    virtual HRESULT GetMiscFlags(DWORD* flags) = 0;
    virtual HRESULT SetMiscFlags(DWORD flags) = 0;
    // Describes input or output index: S_OK with the accepted interface ids,
    // S_FALSE when there is no such input, E_INVALIDARG for an output other than 0.
    virtual HRESULT GetInOutInfo(BOOL isOutput, ULONG index, DWORD* flags, GUID* ids, ULONG* idCount,
                                 IUnknown** current) = 0;
};

// The animation face of a transform. Progress runs 0..1.
struct IDXEffect : IUnknown {
    virtual HRESULT get_Progress(float* progress) = 0;
    virtual HRESULT put_Progress(float progress) = 0;  // E_INVALIDARG outside 0..1
    virtual HRESULT get_Duration(float* seconds) = 0;
    virtual HRESULT put_Duration(float seconds) = 0;  // E_INVALIDARG unless > 0
};

struct IDXTScaleOutput : IUnknown {
    // The size the transform renders at; inputs are scaled to it.
    virtual HRESULT SetOutputSize(SIZE size, BOOL maintainAspect) = 0;
};

struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;  // freed by DXTaskMemFree
};
void* DXTaskMemAlloc(std::size_t bytes);
void DXTaskMemFree(void* block);

struct ISpecifyPropertyPages : IUnknown {
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

// What a generic property frame needs to edit a transform's settings.
enum DXPROPTYPE : DWORD {
    DXPROP_INT = 0,    // whole number in [min, max]
    DXPROP_FLOAT = 1,  // real number in [min, max]
    DXPROP_BOOL = 2,   // 0 or 1
    DXPROP_COLOR = 3,  // 0xRRGGBB as a whole number
    DXPROP_ENUM = 4,   // index in [0, choice count)
};

struct DXPROPINFO {
    const char* name = nullptr;     // display name, also the key
    DXPROPTYPE type = DXPROP_FLOAT;
    double minimum = 0;
    double maximum = 0;
    double defaultValue = 0;
    const char* const* choices = nullptr;  // DXPROP_ENUM: labels, maximum + 1 of them
};

struct IDXTPropertyDescription : IUnknown {
    virtual HRESULT GetPropertyCount(ULONG* count) = 0;
    virtual HRESULT GetPropertyInfo(ULONG index, DXPROPINFO* info) = 0;
    virtual HRESULT GetProperty(ULONG index, double* value) = 0;
    // E_INVALIDARG outside the range, for a fraction in a whole-number
    // property, or NaN; a change counts as a new generation.
    virtual HRESULT SetProperty(ULONG index, double value) = 0;
    virtual HRESULT FindProperty(const char* name, ULONG* index) = 0;
};

struct IDXTransformFactory : IUnknown {
    // Services handed to transforms on request (the DirectDraw object, the 3-D
    // object). A null object removes the service.
    virtual HRESULT SetService(REFGUID service, IUnknown* object, BOOL weakReference) = 0;
    virtual HRESULT QueryService(REFGUID service, REFIID iid, void** object) = 0;
    // propertyBag and errorLog are accepted for shape and must be null.
    virtual HRESULT CreateTransform(IUnknown* const* inputs, ULONG inputCount, IUnknown* const* outputs,
                                    ULONG outputCount, void* propertyBag, void* errorLog, REFCLSID clsid,
                                    REFIID iid, void** transform) = 0;
};

struct IEnumGUID : IUnknown {
    virtual HRESULT Next(ULONG count, GUID* items, ULONG* fetched) = 0;  // S_FALSE when fewer were left
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumGUID** copy) = 0;
};

struct ICatInformation : IUnknown {
    // Class ids that implement any of the implemented categories and all of the
    // required ones (none given: no requirement).
    virtual HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID* implemented, ULONG requiredCount,
                                            const CATID* required, IEnumGUID** classes) = 0;
    // The display name a class was registered with; REGDB_E_CLASSNOTREG when unknown.
    virtual HRESULT GetClassDisplayName(REFCLSID clsid, std::string* name) = 0;
};

// The registry of transform classes. The engine registers its own 2-D
// transforms; other parts (3-D transforms) add theirs under their category.
using DXTransformCreator = HRESULT (*)(IDXTransform** transform);
struct DXTransformClass {
    CLSID clsid;
    const char* name;  // display name
    CATID category;
    DXTransformCreator create;
};
// Adds a class; E_INVALIDARG for a null creator or name, S_FALSE when the
// class id is already registered (the first registration stays).
HRESULT DXRegisterTransformClass(const DXTransformClass& cls);
// Looks a class up by id; null when unknown. The registry never forgets a class.
const DXTransformClass* DXFindTransformClass(REFCLSID clsid);
// The display name of a registered class, as the class-id lookup answers it.
HRESULT DXGetClassDisplayName(REFCLSID clsid, std::string* name);
