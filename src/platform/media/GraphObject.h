// What every media graph is, said once: the faces the document obtains from
// it (DShow.h), one reference count for all of them, and the interface query.
// The real graph and the scripted stand-in both derive from GraphObject and
// put POMREL_GRAPH_FACES in their class body; each then defines every
// function of the list. A face added to the graph is added here, so neither
// can fall behind the other.
#pragma once

#include "platform/media/DShow.h"

namespace platform::media {

// The count comes first: an object is deleted through it, and at the
// object's own address the compiler sees a plain delete.
class GraphObject : private RefCounted,
                    public IGraphBuilder,
                    public IMediaControl,
                    public IMediaEvent,
                    public IMediaPosition,
                    public IBasicAudio,
                    public IBasicVideo,
                    public IVideoWindow,
                    public IMediaErrorInfo,
                    public IAMStreamSelect {
public:
    HRESULT QueryInterface(REFIID iid, void** ppv) final;
    ULONG AddRef() final { return AddRefImpl(); }
    ULONG Release() final { return ReleaseImpl(); }

protected:
    ~GraphObject() override = default;
    // Whether the graph shows this face now; a stand-in may hide some.
    virtual bool Offers(REFIID) const { return true; }
};

}  // namespace platform::media

// The functions of the faces, declared in the graph's class body. A macro,
// since C++ has no other way to declare the same overriders in two classes.
#define POMREL_GRAPH_FACES                                                                          \
    /* IGraphBuilder */                                                                             \
    HRESULT RenderFile(const wchar_t* file, const wchar_t* playList) override;                      \
    /* IMediaControl */                                                                             \
    HRESULT Run() override;                                                                         \
    HRESULT Pause() override;                                                                       \
    HRESULT Stop() override;                                                                        \
    HRESULT GetState(LONG msTimeout, OAFilterState* state) override;                               \
    /* IMediaEvent */                                                                               \
    HRESULT GetEventHandle(OAEVENT* handle) override;                                               \
    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override; \
    HRESULT WaitForCompletion(LONG msTimeout, LONG* eventCode) override;                            \
    HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;             \
    /* IMediaPosition */                                                                            \
    HRESULT get_Duration(REFTIME* length) override;                                                 \
    HRESULT put_CurrentPosition(REFTIME time) override;                                             \
    HRESULT get_CurrentPosition(REFTIME* time) override;                                            \
    HRESULT get_StopTime(REFTIME* time) override;                                                   \
    HRESULT put_StopTime(REFTIME time) override;                                                    \
    HRESULT get_PrerollTime(REFTIME* time) override;                                                \
    HRESULT put_Rate(double rate) override;                                                         \
    HRESULT get_Rate(double* rate) override;                                                        \
    /* IBasicAudio */                                                                               \
    HRESULT put_Volume(LONG volume) override;                                                       \
    HRESULT get_Volume(LONG* volume) override;                                                      \
    HRESULT put_Balance(LONG balance) override;                                                     \
    HRESULT get_Balance(LONG* balance) override;                                                    \
    /* IBasicVideo */                                                                               \
    HRESULT get_AvgTimePerFrame(REFTIME* time) override;                                            \
    HRESULT get_BitRate(LONG* bitRate) override;                                                    \
    HRESULT get_BitErrorRate(LONG* bitErrorRate) override;                                          \
    HRESULT get_VideoWidth(LONG* width) override;                                                   \
    HRESULT get_VideoHeight(LONG* height) override;                                                 \
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override;                                \
    /* IVideoWindow */                                                                              \
    HRESULT put_Visible(LONG visible) override;                                                     \
    HRESULT get_Visible(LONG* visible) override;                                                    \
    HRESULT put_Owner(OAHWND owner) override;                                                       \
    HRESULT put_MessageDrain(OAHWND drain) override;                                                \
    HRESULT put_WindowStyle(LONG style) override;                                                   \
    HRESULT get_WindowStyle(LONG* style) override;                                                  \
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;               \
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;           \
    /* IMediaErrorInfo */                                                                           \
    HRESULT GetFailure(MediaError* error) override;                                                 \
    /* IAMStreamSelect */                                                                           \
    HRESULT Count(DWORD* streams) override;                                                         \
    HRESULT Info(long index, DWORD* flags, DWORD* group, std::string* language, std::string* name) override; \
    HRESULT Enable(long index, DWORD flags) override;
