/*
 * Answers interface queries for a media graph: the id picks a base of the object, Offers may veto
 * it, and success takes a reference.
 */
#include "platform/media/GraphObject.h"

namespace platform::media {

HRESULT GraphObject::QueryInterface(REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown goes through one fixed face, so that repeated queries for it give equal pointers,
    // as COM identity demands.
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder) *ppv = static_cast<IGraphBuilder*>(this);
    else if (iid == IID_IMediaControl) *ppv = static_cast<IMediaControl*>(this);
    else if (iid == IID_IMediaEvent) *ppv = static_cast<IMediaEvent*>(this);
    else if (iid == IID_IMediaPosition) *ppv = static_cast<IMediaPosition*>(this);
    else if (iid == IID_IBasicAudio) *ppv = static_cast<IBasicAudio*>(this);
    else if (iid == IID_IBasicVideo) *ppv = static_cast<IBasicVideo*>(this);
    else if (iid == IID_IVideoWindow) *ppv = static_cast<IVideoWindow*>(this);
    else if (iid == IID_IMediaErrorInfo) *ppv = static_cast<IMediaErrorInfo*>(this);
    else if (iid == IID_IAMStreamSelect) *ppv = static_cast<IAMStreamSelect*>(this);
    if (!*ppv || !Offers(iid)) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // This reference is the caller's; GstGraph::Create drops its own right after the query.
    AddRef();
    return S_OK;
}

}  // namespace platform::media
