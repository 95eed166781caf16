// Platform-internal: the outer rectangle of a top-level window, its frame
// included, as the program gives and reads it (a window's rectangle is its
// frame's, and it stays put when the frame comes or goes).
//
// An X window manager frames a window after the fact: it maps the window,
// then says what frame it gave (_NET_FRAME_EXTENTS), and says it again after
// each change of the decorations; meanwhile Qt knows only the client area,
// and what it knows of the frame is what it last asked. So the rectangle the
// program gave is kept: applied at once with the frame expected (none for a
// window without decorations, the frame last seen otherwise), applied again
// when the window manager tells another frame, and answered for the window
// until the display has it. Then the window is "placed" (an event: see
// docs/EVENTS.md), and the display's own answer is the rectangle again.
//
// What a shown window is given while one message is handled goes to the
// display once, when the handling is over: a nudge (a size and back) or a
// style change followed by one asks for one rectangle. Were each step asked
// for, the display would pass through the final rectangle before the last
// step is done, and nothing in what the window manager says tells such a
// passing from the end.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform {

class OuterGeometry {
public:
    explicit OuterGeometry(QWidget* window);
    ~OuterGeometry();
    OuterGeometry(const OuterGeometry&) = delete;
    OuterGeometry& operator=(const OuterGeometry&) = delete;

    // The outer rectangle in screen coordinates: the one kept while the
    // window manager catches up, else the display's.
    QRect Rect() const;
    // Gives the window this outer rectangle, shown or not yet.
    void SetRect(const QRect& outer);
    // The client area the window has once what it was given reaches the
    // display; nothing when that is what it has.
    std::optional<QRect> PendingClient() const;
    // Keeps the window's rectangle through a change of its decorations: take
    // Rect() before the change, hand it here after it.
    void KeepThroughStyleChange(const QRect& before);
    // The display or the window manager told something new of the window.
    void Notice();
    // Until the window manager has framed this window, its frame is taken
    // to be the one it gave another (a dialog's owner).
    void ExpectFrameOf(QWidget* other);

private:
    class ShowWatch;
    void AboutToMap();
    bool Decorated() const;
    // The frame the window will have once the window manager has framed it
    // as its style says; nothing while that is not known yet.
    std::optional<QMargins> KnownFrame() const;
    // The frame to ask with now: the known one, else the one last seen.
    QMargins ExpectedFrame() const;
    void Schedule();
    void Flush();
    void Request(const QMargins& frame);
    void Check();
    // Ends the keeping; placed is where the window now stands, when known.
    void Finish(std::optional<QRect> placed = std::nullopt);

    QPointer<QWidget> m_window;
    const QWidget* m_widgetKey;  // the window, even once it is gone
    std::optional<QRect> m_kept;
    bool m_flushPending = false;
    std::optional<QMargins> m_requestedWith;  // the frame the last request assumed
    QMargins m_lastFrame;                     // the frame last seen while decorated
    QTimer m_giveUp;                          // a window manager that never answers
    std::unique_ptr<QObject> m_showWatch;
};

// Watches the display for what its window manager says of top-level windows
// and hands it to their OuterGeometry. Installed once, on the first use.
void WatchPlaceNotices();

}  // namespace platform
