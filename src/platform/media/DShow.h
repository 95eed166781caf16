// The media graph as the document sees it: a graph builder that renders a
// file or address, and the control, event, position, audio, video and video
// window faces that the document obtains from it for one operation at a time.
//
// Units follow the graph's conventions: times in seconds (REFTIME), volume as
// an attenuation in hundredths of a decibel (-10000 silent .. 0 full), balance
// -10000 (left) .. 10000 (right), rate 1.0 normal.
//
// The real graph (GStreamer, see GstGraph.cpp) is what CoCreateInstance makes
// by default; tests may install a scripted stand-in with SetFilterGraphFactory.
#pragma once

#include "platform/com/Com.h"

#include <functional>
#include <string>

using OAFilterState = LONG;
inline constexpr OAFilterState State_Stopped = 0;
inline constexpr OAFilterState State_Paused = 1;
inline constexpr OAFilterState State_Running = 2;

using OAEVENT = HANDLE;
using OAHWND = HWND;
using LONG_PTR = std::intptr_t;

inline constexpr LONG INFINITE = -1;

// Event codes delivered through IMediaEvent::GetEvent.
inline constexpr LONG EC_COMPLETE = 0x01;
inline constexpr LONG EC_USERABORT = 0x02;
inline constexpr LONG EC_ERRORABORT = 0x03;

// Failures the graph reports.
inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
inline constexpr HRESULT VFW_E_TIMEOUT = static_cast<HRESULT>(0x8004022Eu);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = static_cast<HRESULT>(0x80070490u);

// Window styles that IVideoWindow::put_WindowStyle understands.
inline constexpr LONG WS_CHILD = 0x40000000;
inline constexpr LONG WS_CLIPSIBLINGS = 0x04000000;
inline constexpr LONG WS_CLIPCHILDREN = 0x02000000;

extern const CLSID CLSID_FilterGraph;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaEvent;
extern const IID IID_IMediaPosition;
extern const IID IID_IBasicAudio;
extern const IID IID_IBasicVideo;
extern const IID IID_IVideoWindow;
extern const IID IID_IMediaErrorInfo;
extern const IID IID_IAMStreamSelect;

// A failure of the graph as a value: the result the caller acts on, and the
// cause in the graph's own words ("Could not determine type of stream.",
// "timeout: nothing came within 5000 ms"), for the log and, where a message
// has room for it, for the user. The cause is empty when the graph knows no
// more than the code.
struct MediaError {
    HRESULT hr = S_OK;
    std::string cause;
    bool Failed() const { return FAILED(hr); }
};

struct IGraphBuilder : IUnknown {
    // Builds the whole playback graph for a file path (UTF-8 in wide form) or
    // an address, and leaves it stopped with its first picture ready.
    // Waits a bounded time; a medium that cannot be rendered fails.
    virtual HRESULT RenderFile(const wchar_t* file, const wchar_t* playList) = 0;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    // msTimeout INFINITE waits until a pending transition completes
    // (the layer still bounds it; see GstGraph.cpp).
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;
};

struct IMediaEvent : IUnknown {
    // Readable while events are queued.
    virtual HRESULT GetEventHandle(OAEVENT* handle) = 0;
    // Takes one event, waiting at most msTimeout; E_ABORT when none came.
    virtual HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) = 0;
    virtual HRESULT WaitForCompletion(LONG msTimeout, LONG* eventCode) = 0;
    virtual HRESULT FreeEventParams(LONG eventCode, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IMediaPosition : IUnknown {
    virtual HRESULT get_Duration(REFTIME* length) = 0;
    virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
    virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;
    virtual HRESULT get_StopTime(REFTIME* time) = 0;
    virtual HRESULT put_StopTime(REFTIME time) = 0;
    virtual HRESULT get_PrerollTime(REFTIME* time) = 0;
    virtual HRESULT put_Rate(double rate) = 0;
    virtual HRESULT get_Rate(double* rate) = 0;
};

struct IBasicAudio : IUnknown {
    virtual HRESULT put_Volume(LONG volume) = 0;
    virtual HRESULT get_Volume(LONG* volume) = 0;
    virtual HRESULT put_Balance(LONG balance) = 0;
    virtual HRESULT get_Balance(LONG* balance) = 0;
};

struct IBasicVideo : IUnknown {
    virtual HRESULT get_AvgTimePerFrame(REFTIME* time) = 0;
    virtual HRESULT get_BitRate(LONG* bitRate) = 0;
    virtual HRESULT get_BitErrorRate(LONG* bitErrorRate) = 0;
    virtual HRESULT get_VideoWidth(LONG* width) = 0;
    virtual HRESULT get_VideoHeight(LONG* height) = 0;
    // The picture being shown as a packed DIB: a 40-byte BITMAPINFOHEADER,
    // then 32-bit rows, bottom-up. With image null, *bufferSize receives the
    // size needed; otherwise *bufferSize is the buffer's size on the way in.
    virtual HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) = 0;
};

struct IVideoWindow : IUnknown {
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT get_Visible(LONG* visible) = 0;
    // The window that holds the picture; null detaches it.
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    // Mouse and key input on the picture is forwarded to this window.
    virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;
    virtual HRESULT get_WindowStyle(LONG* style) = 0;
    // In the owner's client coordinates.
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
};

// Why the graph failed last: what made RenderFile fail, or the error that
// ended playback (EC_ERRORABORT, whose first parameter is the same code).
struct IMediaErrorInfo : IUnknown {
    // S_FALSE and no failure when nothing has failed since the last RenderFile.
    virtual HRESULT GetFailure(MediaError* error) = 0;
};

// The medium's sound tracks and subtitle tracks, each numbered in one list
// (sound first); a stream's group tells which kind it is, and the streams of
// a group exclude each other. The video track is not listed: there is one.
inline constexpr DWORD kStreamGroupAudio = 1;
inline constexpr DWORD kStreamGroupText = 2;
inline constexpr DWORD AMSTREAMSELECTINFO_ENABLED = 0x1;
inline constexpr DWORD AMSTREAMSELECTINFO_EXCLUSIVE = 0x2;
// Beyond DirectShow's flags: a stream the player lists but cannot show
// (picture subtitles without a decoder).
inline constexpr DWORD kStreamInfoNotShown = 0x100;
inline constexpr DWORD AMSTREAMSELECTENABLE_ENABLE = 0x1;

struct IAMStreamSelect : IUnknown {
    virtual HRESULT Count(DWORD* streams) = 0;
    // Any of the outputs may be null. The language is its name when the
    // graph knows it ("English"), else the tag as given ("tlh"), else empty;
    // the name is the stream's title, or the file's name for subtitles from
    // a file beside the medium, else empty.
    virtual HRESULT Info(long index, DWORD* flags, DWORD* group, std::string* language, std::string* name) = 0;
    // AMSTREAMSELECTENABLE_ENABLE plays or shows the stream in place of the
    // others of its group, from where the medium stands; 0 hides a subtitle
    // stream (no subtitles then). Sound cannot be switched off here
    // (E_INVALIDARG).
    virtual HRESULT Enable(long index, DWORD flags) = 0;
};

namespace platform {
namespace media {
// What CoCreateInstance(CLSID_FilterGraph) makes: the real graph, or what a
// test installed with SetFilterGraphFactory.
HRESULT CreateFilterGraph(REFIID iid, void** ppv);
}  // namespace media

// Replaces what CoCreateInstance(CLSID_FilterGraph) creates; an empty function
// restores the real graph. Returns the previous factory. For tests.
using GraphFactory = std::function<HRESULT(REFIID iid, void** ppv)>;
GraphFactory SetFilterGraphFactory(GraphFactory factory);
}  // namespace platform
