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

// Takes one event per call, waiting briefly for it. A completed medium is repeated, replaced by
// the next item or left rewound, depending on the loop mode and the list; an abort stops it. Each
// event fetched has its parameters freed exactly once, either in a branch that returns or at the
// common end.
void CTavrinDoc::HandleGraphEvent() {
    CTavrinApp* app = TavrinApp();
    CComPtr<IMediaEvent> events = Query<IMediaEvent>(IID_IMediaEvent);
    if (events) {
        LONG code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        if (FAILED(events->GetEvent(&code, &param1, &param2, kEventWaitMs))) {
            AfxMessageBox("Timeout", MB_OK);
            events.Release();
        } else {
            // The branches that open another medium let go of this graph
            // first and return: the new graph's state speaks for itself.
            auto releaseAndOpenNext = [&] {
                // The parameters are freed through the interface that delivered them, so this
                // comes before its release. Both come before the open, because OnOpenDocument
                // tears down the graph they belong to.
                events->FreeEventParams(code, param1, param2);
                events.Release();
                OpenNextPlayItem();
                OnPlay();
            };
            if (code == EC_COMPLETE && m_nLoop == LoopMode::Single) {
                RewindIfAtEnd();
                OnPlay();
            } else if (code == EC_COMPLETE && m_nLoop == LoopMode::Group) {
                if (app->HasNextPlayItem()) {
                    PauseIfRunningOrStopped();
                    releaseAndOpenNext();
                    return;
                }
                // With a single item the graph already holds the right medium, so it is rewound
                // and played without being opened again.
                if (app->m_nPlayCount == 1) {
                    RewindIfAtEnd();
                    OnPlay();
                } else {
                    PauseIfRunningOrStopped();
                    RewindIfAtEnd();
                    events->FreeEventParams(code, param1, param2);
                    events.Release();
                    // The cursor goes back to 0 before OpenNextPlayItem asks the list for a name.
                    app->m_nPlayIndex = 0;
                    OpenNextPlayItem();
                    OnPlay();
                    return;
                }
            } else if (code == EC_COMPLETE) {
                if (app->HasNextPlayItem()) {
                    PauseIfRunningOrStopped();
                    releaseAndOpenNext();
                    return;
                }
                PauseIfRunningOrStopped();
                RewindIfAtEnd();
                if (app->m_options.m_bAutoExit) {
                    events->FreeEventParams(code, param1, param2);
                    events.Release();
                    // The message is only queued, so the window closes after this method has
                    // returned and not underneath it.
                    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
                    return;
                }
            } else if (code == EC_USERABORT || code == EC_ERRORABORT) {
                StopAndRewind();
            }
            // Reached by the branches that keep the present graph; those that returned above have
            // done this already.
            events->FreeEventParams(code, param1, param2);
            events.Release();
        }
    }
    // Nobody handles it: it wakes the run loop so idle processing refreshes
    // the command states after the change.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_USER, 0, 0);
}
