// Opening a medium, tearing the graph down, and fitting the main window and
// the video to each other.
#include "playback/TavrinDoc.h"

#include "app/TavrinApp.h"
#include "controlpanel/TavrinPageMedia.h"
#include "frame/MainFrame.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/View.h"
#include "platform/sys/System.h"
#include "platform/sys/Text.h"
#include "res/Resource.h"

namespace {
// The tear-down waits this long at most for a running medium to finish:
// opening an address may reach it with the graph running.
constexpr LONG kTearDownWaitMs = 100;
// The video lives inside the main window as a child without caption or border. The clip styles
// keep it from painting over sibling windows and its own children.
constexpr LONG kVideoChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// ApplyWindowStyle takes these frame parts off for windowless mode and puts the same set back
// afterwards, so both directions must use this one constant.
constexpr DWORD kFrameStyles = WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
}  // namespace

CTavrinDoc::CTavrinDoc() {
    // The document created last becomes the one the application points at. The test covers a
    // document made while there is no application object.
    if (CTavrinApp* app = TavrinApp()) app->m_pDoc = this;
}

CTavrinDoc::~CTavrinDoc() {
    // m_pGraph is a plain pointer holding a counted reference, so it has to be given back by hand
    // here.
    ReleaseGraph();
    // Cleared only while it still points here: if a newer document has registered itself,
    // destroying the older one must not take that entry away.
    if (CTavrinApp* app = TavrinApp(); app && app->m_pDoc == this) app->m_pDoc = nullptr;
}

// The result of QueryInterface is not looked at: a refused face comes back null by the COM rules,
// just as when there is no graph. Callers therefore test the pointer and nothing else.
template <class I>
CComPtr<I> CTavrinDoc::Query(REFIID iid) const {
    CComPtr<I> face;
    if (m_pGraph) m_pGraph->QueryInterface(iid, reinterpret_cast<void**>(&face));
    return face;
}

// The template's body stands only in this source file, while the other sources of the class call
// it too. Each face they ask for needs its instantiation here; using a new one elsewhere without
// adding a line ends in a link error.
template CComPtr<IMediaControl> CTavrinDoc::Query(REFIID) const;
template CComPtr<IMediaPosition> CTavrinDoc::Query(REFIID) const;
template CComPtr<IMediaEvent> CTavrinDoc::Query(REFIID) const;
template CComPtr<IBasicAudio> CTavrinDoc::Query(REFIID) const;
template CComPtr<IBasicVideo> CTavrinDoc::Query(REFIID) const;
template CComPtr<IVideoWindow> CTavrinDoc::Query(REFIID) const;
template CComPtr<IMediaErrorInfo> CTavrinDoc::Query(REFIID) const;
template CComPtr<IAMStreamSelect> CTavrinDoc::Query(REFIID) const;

// Null when there is no main window or when it is of another class, which is why callers test the
// result.
CMainFrame* CTavrinDoc::MainFrame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

BOOL CTavrinDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// Expects that no graph is held, since m_pGraph is overwritten without a release; OnOpenDocument
// sees to that with DeleteContents. On success the graph and its event handle are both set, on
// failure neither is.
BOOL CTavrinDoc::CreateGraph() {
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                  reinterpret_cast<void**>(&m_pGraph));
    if (FAILED(hr)) {
        m_pGraph = nullptr;
        AfxMessageBox("Pomrel Player XP is not installed.", MB_OK);
        return FALSE;
    }
    CComPtr<IMediaEvent> events = Query<IMediaEvent>(IID_IMediaEvent);
    // A graph that cannot signal its events is dropped again, as the run loop would have no handle
    // to wait on.
    if (!events) {
        DeleteContents();
        return FALSE;
    }
    OAEVENT handle = kNoHandle;
    hr = events->GetEventHandle(&handle);
    // Let go before the failure path below tears the graph down, so that this face does not
    // outlast it.
    events.Release();
    if (FAILED(hr)) {
        DeleteContents();
        return FALSE;
    }
    m_hGraphEvent = handle;
    return TRUE;
}

BOOL CTavrinDoc::OnOpenDocument(const char* path) {
    // Refused before anything is torn down, so the present medium goes on undisturbed.
    if (!path || !*path) return FALSE;
    // The old medium goes first. The state is NoMedia from here until RenderFile succeeds, so
    // after any failure below OnPlay returns without doing anything.
    DeleteContents();
    if (!CreateGraph()) {
        AfxMessageBox(IDP_CANT_INIT_GRAPH, MB_OK, 0);
        return FALSE;
    }
    m_szPath = path;
    const std::wstring widePath = WideFromMultiByte(m_szPath);
    // An address may keep the window waiting: the message pane says that a
    // medium is opening until the graph has it, or has given up.
    CMainFrame* frame = MainFrame();
    if (frame) frame->SetMessageText(IDS_OPENING);
    const HRESULT rendered = m_pGraph->RenderFile(widePath.c_str(), nullptr);
    // The main window is looked up again because it may have gone or changed while RenderFile ran;
    // the old pointer is used only if it is still the main window.
    if (frame && MainFrame() == frame) frame->SetMessageText(frame->m_nIdleText);
    if (FAILED(rendered)) {
        // The failed graph is kept, as GraphError asks it for the cause. It stays until the next
        // DeleteContents or the destructor, so m_pGraph can be set while the state is NoMedia.
        ReportGraphFailure(GraphFailure::Opening, rendered);
        return FALSE;
    }
    m_nState = PlaybackState::Stopped;
    ++m_nOpenCount;
    // While the application is starting, neither the title nor the window size is touched.
    if (!TavrinApp()->m_bStarting) ApplyTitleAndSize(FileNamePart(path));
    // Balance, volume and rate belong to the graph, and this one is new: the document's values are
    // handed over again so that they carry on from one medium to the next.
    if (CComPtr<IBasicAudio> audio = Query<IBasicAudio>(IID_IBasicAudio)) {
        TakeBalanceFromSheet();
        audio->put_Balance(m_nBalance);
    }
    ApplyVolume();
    if (CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition)) {
        position->put_Rate(m_dRate);
    }
    return TRUE;
}

// Works without a graph as well, so it can be called at any time and leaves the fields in their
// empty state. The video window is dealt with first, while the graph that provides it still
// exists.
void CTavrinDoc::ReleaseGraph() {
    if (m_pGraph) {
        if (CComPtr<IVideoWindow> video = Query<IVideoWindow>(IID_IVideoWindow)) {
            if (CComPtr<IMediaEvent> events = Query<IMediaEvent>(IID_IMediaEvent)) {
                LONG code = 0;
                // The outcome is not examined: finished or timed out, the tear-down goes on.
                events->WaitForCompletion(kTearDownWaitMs, &code);
            }
            // Hidden before it loses its owner, or it could show up for a moment as a window of
            // its own on the desktop.
            video->put_Visible(FALSE);
            video->put_Owner(nullptr);
        }
        m_pGraph->Release();
        m_pGraph = nullptr;
    }
    m_hGraphEvent = kNoHandle;
    m_nState = PlaybackState::NoMedia;
}

void CTavrinDoc::DeleteContents() {
    CDocument::DeleteContents();
    ReleaseGraph();
}

// The title is set before the graph is asked for video, so a FALSE result can still mean that the
// title has changed. The return value tells whether the video was placed.
BOOL CTavrinDoc::ApplyTitleAndSize(const char* name) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return FALSE;
    main->SetWindowText(std::string(name ? name : "") + " - Pomrel Player XP");
    main->ModifyStyle(WS_MAXIMIZE, 0);

    CComPtr<IBasicVideo> basic = Query<IBasicVideo>(IID_IBasicVideo);
    if (!basic) return FALSE;
    // A graph that cannot say its size leaves the size of the last medium.
    LONG width = 0;
    LONG height = 0;
    if (SUCCEEDED(basic->get_VideoWidth(&width))) m_nVideoWidth = width;
    if (SUCCEEDED(basic->get_VideoHeight(&height))) m_nVideoHeight = height;
    basic.Release();

    CComPtr<IVideoWindow> video = Query<IVideoWindow>(IID_IVideoWindow);
    if (!video) return FALSE;
    if (m_bNativeSize) {
        CRect window;
        CRect client;
        main->GetWindowRect(&window);
        main->GetClientRect(&client);
        // MoveWindow wants the outer size, so the width of the frame is added to the picture's.
        // With a 408 wide window around a 400 wide client area, a 640 wide picture gives 640 + 8 =
        // 648.
        const int w = static_cast<int>(m_nVideoWidth) + (window.Width() - client.Width());
        const int h = static_cast<int>(m_nVideoHeight) + (window.Height() - client.Height());
        // Centres the window on the screen: 648 on a width of 1024 gives 188. A window wider than
        // the screen gets a negative left edge and hangs over equally on both sides.
        const int left = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        const int top = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
        main->MoveWindow(left, top, w, h, TRUE);
    } else {
        video->put_Visible(FALSE);
    }
    // The owner is set before style and position, because a child window's position counts from
    // its owner's client area.
    video->put_Owner(main->GetSafeHwnd());
    // Passes mouse and keyboard input over the picture on to the main window, which would
    // otherwise miss it wherever the video covers it.
    video->put_MessageDrain(main->GetSafeHwnd());
    video->put_WindowStyle(kVideoChildStyle);
    if (m_bWindowless) {
        CRect window;
        main->GetWindowRect(&window);
        video->SetWindowPosition(0, 0, window.Width(), window.Height());
    } else {
        CRect client;
        if (auto* frame = dynamic_cast<CFrameWnd*>(main); frame && frame->GetActiveView()) {
            // The view is measured rather than the main window, so the space taken by the status
            // bar is left out.
            frame->GetActiveView()->GetClientRect(&client);
        }
        video->SetWindowPosition(2, 2, client.Width(), client.Height());
    }
    // The view painted itself while the medium opened (the welcome screen,
    // without a picture yet); painted again now, it leaves around the
    // picture what a video leaves, not a strip of that screen.
    if (auto* frame = dynamic_cast<CFrameWnd*>(main); frame && frame->GetActiveView()) {
        frame->GetActiveView()->Invalidate(FALSE);
    }
    return TRUE;
}

// Returns a pointer into the given text, not a copy, so it is valid only as long as that text.
// "/media/a.avi" is cut after index 6 and gives "a.avi"; "/a.avi" comes back whole, since the
// search ends at index 1; a path ending in a separator gives an empty name.
const char* CTavrinDoc::FileNamePart(const char* path) {
    if (!path) return "";
    // Separators: the folder slash, and the backslash and colon of the
    // names this player has always understood. A separator in the first
    // place alone does not count.
    for (size_t i = std::char_traits<char>::length(path); i-- > 1;) {
        if (path[i] == '/' || path[i] == '\\' || path[i] == ':') return path + i + 1;
    }
    return path;
}

// Ties the status bar to the window mode, which OnToggleWindowless does not. The bar is switched
// first, since ApplyWindowStyle then measures the view to place the video.
void CTavrinDoc::SetWindowMode(BOOL normal) {
    m_bWindowless = !normal;
    m_bProgressBar = normal;
    if (CMainFrame* frame = MainFrame()) frame->ShowStatusBar(m_bProgressBar);
    ApplyWindowStyle();
}

// Without a video face it returns before touching any style, so the windowless and topmost
// settings are then only remembered.
void CTavrinDoc::ApplyWindowStyle() {
    CWnd* main = AfxGetMainWnd();
    if (!main) return;
    CComPtr<IVideoWindow> video = Query<IVideoWindow>(IID_IVideoWindow);
    if (!video) return;
    if (m_bWindowless) {
        // The style changes before the window is measured, because the video is to fill the window
        // as it is without its frame.
        main->ModifyStyle(kFrameStyles, 0, SWP_NOZORDER);
        CRect window;
        main->GetWindowRect(&window);
        video->SetWindowPosition(0, 0, window.Width(), window.Height());
    } else {
        main->ModifyStyle(0, kFrameStyles, SWP_NOZORDER);
        CRect client;
        if (auto* frame = dynamic_cast<CFrameWnd*>(main); frame && frame->GetActiveView()) {
            frame->GetActiveView()->GetClientRect(&client);
        }
        video->SetWindowPosition(2, 2, client.Width(), client.Height());
    }
    video.Release();

    // A size change and back makes the frame lay itself out anew.
    CRect rect;
    main->GetWindowRect(&rect);
    main->MoveWindow(rect.left, rect.top, rect.Width() + 1, rect.Height(), TRUE);
    main->MoveWindow(&rect, TRUE);
    // SWP_NOMOVE and SWP_NOSIZE make the call ignore the rectangle: it only sets the place in the
    // window order and shows the window.
    main->SetWindowPos(m_bTopmost ? &CWnd::wndTopMost : &CWnd::wndNoTopMost, rect.left, rect.top, rect.Width(),
                       rect.Height(), SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Keeps the window's top left corner where it is, whereas ApplyTitleAndSize centres the window on
// the screen.
BOOL CTavrinDoc::ApplyVideoSize() {
    CWnd* main = AfxGetMainWnd();
    if (!m_pGraph || !main) return FALSE;
    CComPtr<IVideoWindow> video = Query<IVideoWindow>(IID_IVideoWindow);
    if (!video) return FALSE;
    CRect client;
    CRect window;
    main->GetClientRect(&client);
    main->GetWindowRect(&window);
    CRect target = client;
    if (m_bNativeSize) {
        const int w = static_cast<int>(m_nVideoWidth) + (window.Width() - client.Width());
        const int h = static_cast<int>(m_nVideoHeight) + (window.Height() - client.Height());
        main->MoveWindow(window.left, window.top, w, h, TRUE);
        // Built from the picture's own size, because the client rectangle was measured before the
        // window moved and no longer fits.
        target = CRect(client.left, client.top, client.left + static_cast<int>(m_nVideoWidth),
                       client.top + static_cast<int>(m_nVideoHeight));
    }
    video->SetWindowPosition(target.left, target.top, target.Width(), target.Height());
    return TRUE;
}

// Each figure is replaced only when its call succeeds; otherwise the earlier one stays. FALSE can
// also come after the video figures were already refreshed, when only the position face is absent.
BOOL CTavrinDoc::RefreshMediaInfo() {
    if (!m_pGraph) return FALSE;
    CComPtr<IBasicVideo> basic = Query<IBasicVideo>(IID_IBasicVideo);
    if (!basic) return FALSE;
    LONG value = 0;
    REFTIME seconds = 0;
    if (SUCCEEDED(basic->get_VideoWidth(&value))) m_status.m_nVideoWidth = value;
    if (SUCCEEDED(basic->get_VideoHeight(&value))) m_status.m_nVideoHeight = value;
    if (SUCCEEDED(basic->get_AvgTimePerFrame(&seconds))) m_status.m_dAvgTimePerFrame = seconds;
    if (SUCCEEDED(basic->get_BitRate(&value))) m_status.m_nBitRate = value;
    if (SUCCEEDED(basic->get_BitErrorRate(&value))) m_status.m_nBitErrorRate = value;
    basic.Release();
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (!position) return FALSE;
    if (SUCCEEDED(position->get_Duration(&seconds))) m_status.m_dDuration = seconds;
    if (SUCCEEDED(position->get_PrerollTime(&seconds))) m_status.m_dPrerollTime = seconds;
    if (SUCCEEDED(position->get_StopTime(&seconds))) m_status.m_dStopTime = seconds;
    if (SUCCEEDED(position->get_CurrentPosition(&seconds))) m_status.m_dCurrentPosition = seconds;
    return TRUE;
}

BOOL CTavrinDoc::HasVideo() {
    CComPtr<IBasicVideo> basic = Query<IBasicVideo>(IID_IBasicVideo);
    LONG width = 0;
    // Having the face is not enough: the graph must also be able to tell a width. The width itself
    // is not examined.
    return basic && SUCCEEDED(basic->get_VideoWidth(&width));
}

// TRUE says that the graph has a position face, not that the reading succeeded. Callers should
// give the variable a starting value, as OnStop does.
BOOL CTavrinDoc::GetDuration(double& duration) {
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (!position) return FALSE;
    position->get_Duration(&duration);
    return TRUE;
}

BOOL CTavrinDoc::GetCurrentPosition(double& current) {
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (!position) return FALSE;
    position->get_CurrentPosition(&current);
    return TRUE;
}

BOOL CTavrinDoc::SetCurrentPosition(double value) {
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (!position) return FALSE;
    position->put_CurrentPosition(value);
    return TRUE;
}

// OnControl sets m_pMediaPage for the time the sheet is open and clears it afterwards, so the
// pointer doubles as the test for an open sheet.
void CTavrinDoc::TakeVolumeFromSheet() {
    if (m_pMediaPage) m_nVolume = m_pMediaPage->m_nVolume;
}

void CTavrinDoc::TakeBalanceFromSheet() {
    if (m_pMediaPage) m_nBalance = m_pMediaPage->m_nBalance;
}
