// The one table of the classes the program can create by class id, and
// CoCreateInstance over it. A new class is one row.
#include "platform/dx/DXTransform.h"
#include "platform/media/DShow.h"
#include "platform/rm/D3DRM.h"

namespace {

using Creator = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

HRESULT FilterGraph(REFCLSID, REFIID iid, void** object) { return platform::media::CreateFilterGraph(iid, object); }
// The transform factory (which is also the surface factory), the DirectDraw
// factory and the categories manager.
HRESULT TransformEngine(REFCLSID clsid, REFIID iid, void** object) {
    return DXCreateInstance(clsid, nullptr, CLSCTX_INPROC, iid, object);
}

HRESULT RetainedMode(REFCLSID clsid, REFIID iid, void** object) {
    return RMCreateInstance(clsid, nullptr, CLSCTX_INPROC, iid, object);
}

struct ClassRow {
    const CLSID* clsid;
    Creator create;
};

const ClassRow kClasses[] = {
    {&CLSID_FilterGraph, FilterGraph},
    {&CLSID_DXTransformFactory, TransformEngine},
    {&CLSID_DirectDrawFactory, TransformEngine},
    {&CLSID_StdComponentCategoriesMgr, TransformEngine},
    {&CLSID_CDirect3DRM, RetainedMode},
};

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    for (const ClassRow& row : kClasses) {
        if (*row.clsid != clsid) continue;
        if (outer) return CLASS_E_NOAGGREGATION;
        return row.create(clsid, iid, ppv);
    }
    return REGDB_E_CLASSNOTREG;
}
