// A wait inside an open: the windows repaint, Esc ends it, and nothing else
// of the program runs meanwhile (ticks skipped, input and posted messages
// held and delivered afterwards in order).
#include "MediaTestSupport.h"

#include "platform/afx/WndImpl.h"
#include "platform/media/ResponsiveWait.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <thread>
#include <vector>

using namespace media_test;
using platform::PostedMessageEvent;
using platform::media::WaitEnd;
using platform::media::WaitWhilePainting;

namespace {

// Records what reaches it.
class Recorder : public QWidget {
public:
    std::vector<UINT> messages;
    int paints = 0;
    int presses = 0;

protected:
    bool event(QEvent* e) override {
        // Noted before the base class handles the event, so the vector holds the order of
        // delivery.
        if (e->type() == PostedMessageEvent::Kind()) messages.push_back(static_cast<PostedMessageEvent*>(e)->message);
        if (e->type() == QEvent::MouseButtonPress) ++presses;
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Finishes after `ms`, having done `during` once at the start of the wait.
std::function<bool(std::chrono::milliseconds)> After(int ms, std::function<void()> during) {
    // Shared, because std::function may copy the closure and the copies must agree on one start
    // time. The default time_point stands for "not started yet".
    auto started = std::make_shared<std::chrono::steady_clock::time_point>();
    return [=](std::chrono::milliseconds slice) {
        if (*started == std::chrono::steady_clock::time_point{}) {
            *started = std::chrono::steady_clock::now();
            // Runs inside the first slice, when the wait is already under way, so whatever it
            // posts arrives during the wait and not before it.
            during();
        }
        // Uses up the slice as a blocking wait would; false asks the caller to come back for
        // another.
        std::this_thread::sleep_for(slice);
        return std::chrono::steady_clock::now() - *started >= std::chrono::milliseconds(ms);
    };
}

TEST(ResponsiveWait, PaintsButRunsNothingElseAndLosesNothing) {
    Recorder window;
    window.resize(50, 40);
    window.show();
    // Lets the paint caused by show() happen first, so that a higher count later points to the
    // update() made during the wait.
    PumpUntil([&] { return window.paints > 0; }, 1000);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    const int paintsBefore = window.paints;

    const WaitEnd end = WaitWhilePainting(std::chrono::milliseconds(5000), After(300, [&] {
        // At 10 ms a tick, a wait of 300 ms would let through about 30 ticks if timers were
        // served; the test expects 0.
        timer.start(10);
        QCoreApplication::postEvent(&window, new PostedMessageEvent(0x0400, 0, 0));
        // Posted second although its number is lower, so the comparison below fails if held
        // messages are sorted instead of kept in order.
        QCoreApplication::postEvent(&window, new PostedMessageEvent(0x0010, 0, 0));
        QCoreApplication::postEvent(&window, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        window.update();
    }));

    EXPECT_EQ(end, WaitEnd::Done);
    EXPECT_GT(window.paints, paintsBefore);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.presses, 0);
    // Afterwards what was held arrives, in order, and the timer ticks again.
    PumpUntil([&] { return window.messages.size() == 2 && window.presses == 1 && ticks > 0; }, 1000);
    // The pump's result is not looked at; these checks decide, and they show which of the held
    // things did not arrive.
    EXPECT_EQ(window.messages, (std::vector<UINT>{0x0400, 0x0010}));
    EXPECT_EQ(window.presses, 1);
    EXPECT_GT(ticks, 0);
}

TEST(ResponsiveWait, EscEndsTheWaitAtOnceAndTheBoundEndsItAtTheLatest) {
    Recorder window;
    window.show();
    const auto started = std::chrono::steady_clock::now();
    // The work would take 60 s and the bound is 10 s, so an end within 2 s can come from the key
    // alone.
    const WaitEnd cancelled = WaitWhilePainting(std::chrono::milliseconds(10000), After(60000, [&] {
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }));
    EXPECT_EQ(cancelled, WaitEnd::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    // Other keys do not cancel.
    const WaitEnd timedOut = WaitWhilePainting(std::chrono::milliseconds(200), After(60000, [&] {
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    }));
    EXPECT_EQ(timedOut, WaitEnd::TimedOut);
}

}  // namespace
