// What the document does when the graph signals: the end of a medium (by
// loop mode and the play cursor) and aborted playback.
#include "playback/TavrinDoc.h"

#include "app/TavrinApp.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/Wnd.h"

namespace {
// In seconds: with a duration of 60, a position of 59.98 counts as the end and 59.9 does not.
constexpr double kEndThreshold = 0.03333333333333333;
constexpr LONG kEventWaitMs = 10;
}  // namespace

// One event taken from the graph. Its parameters are freed and the event
// face let go when the handling is over, whichever way it ends; a branch
// that opens another medium lets go first, since the graph the event came
// from goes with that opening.
class CTavrinDoc::TakenEvent {
public:
    explicit TakenEvent(CComPtr<IMediaEvent> events) : m_events(std::move(events)) {}
    ~TakenEvent() { Release(); }
    TakenEvent(const TakenEvent&) = delete;
    TakenEvent& operator=(const TakenEvent&) = delete;

    // False when no event came in time.
    bool Take() {
        m_taken = SUCCEEDED(m_events->GetEvent(&m_code, &m_param1, &m_param2, kEventWaitMs));
        return m_taken;
    }
    LONG Code() const { return m_code; }
    // What an EC_ERRORABORT carries: the graph's result for the failure.
    HRESULT Result() const { return static_cast<HRESULT>(m_param1); }
    void Release() {
        if (std::exchange(m_taken, false)) m_events->FreeEventParams(m_code, m_param1, m_param2);
        m_events.Release();
    }

private:
    CComPtr<IMediaEvent> m_events;
    bool m_taken = false;
    LONG m_code = 0;
    LONG_PTR m_param1 = 0;
    LONG_PTR m_param2 = 0;
};

void CTavrinDoc::RewindIfAtEnd() {
    if (!m_pGraph) return;
    CComPtr<IMediaPosition> position = Query<IMediaPosition>(IID_IMediaPosition);
    if (!position) return;
    REFTIME duration = 0;
    REFTIME current = 0;
    if (FAILED(position->get_Duration(&duration)) || FAILED(position->get_CurrentPosition(&current))) return;
    if (duration - current < kEndThreshold) position->put_CurrentPosition(0);
}

// An empty name from the list leaves the current medium open. The result of the open is not passed
// on, so callers go on to OnPlay in either case.
void CTavrinDoc::OpenNextPlayItem() {
    const std::string location = TavrinApp()->NextPlayItem();
    if (!location.empty()) OnOpenDocument(location.c_str());
}

void CTavrinDoc::HandleGraphEvent() {
    if (ReactToGraphEvent() == AfterEvent::Done) return;
    // Nobody handles it: it wakes the run loop so idle processing refreshes
    // the command states after the change.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_USER, 0, 0);
}

CTavrinDoc::AfterEvent CTavrinDoc::ReactToGraphEvent() {
    CComPtr<IMediaEvent> events = Query<IMediaEvent>(IID_IMediaEvent);
    if (!events) return AfterEvent::Refresh;
    TakenEvent event(std::move(events));
    if (!event.Take()) {
        AfxMessageBox("Timeout", MB_OK);
        return AfterEvent::Refresh;
    }
    switch (event.Code()) {
    case EC_COMPLETE:
        return OnMediumEnd(event);
    case EC_USERABORT:
        StopAndRewind();
        return AfterEvent::Refresh;
    case EC_ERRORABORT:
        StopAndRewind();
        ReportGraphFailure(GraphFailure::Playing, event.Result());
        return AfterEvent::Refresh;
    default:
        return AfterEvent::Refresh;
    }
}

CTavrinDoc::AfterEvent CTavrinDoc::OnMediumEnd(TakenEvent& event) {
    CTavrinApp* app = TavrinApp();
    switch (m_nLoop) {
    case LoopMode::Single:
        // The graph still runs after the end: the seek alone starts it over.
        RewindIfAtEnd();
        OnPlay();
        return AfterEvent::Refresh;
    case LoopMode::Group:
        if (app->HasNextPlayItem()) {
            PauseIfRunningOrStopped();
            return PlayNextEntry(event);
        }
        if (app->m_nPlayCount == 1) {
            RewindIfAtEnd();
            OnPlay();
            return AfterEvent::Refresh;
        }
        PauseIfRunningOrStopped();
        RewindIfAtEnd();
        app->m_nPlayIndex = 0;
        return PlayNextEntry(event);
    case LoopMode::None:
        PauseIfRunningOrStopped();
        if (app->HasNextPlayItem()) return PlayNextEntry(event);
        RewindIfAtEnd();
        if (!app->m_options.m_bAutoExit) return AfterEvent::Refresh;
        event.Release();
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
        return AfterEvent::Done;
    }
    return AfterEvent::Refresh;
}

CTavrinDoc::AfterEvent CTavrinDoc::PlayNextEntry(TakenEvent& event) {
    event.Release();
    OpenNextPlayItem();
    OnPlay();
    return AfterEvent::Done;
}
