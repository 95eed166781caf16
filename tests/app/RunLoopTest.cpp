// The run loop's idle rule: only messages from the queue restart idle
// processing. A message sent from code during an idle update must not, or
// the loop would spin for ever (the seek slider's idle update sends one).
#include "platform/afx/RunLoop.h"
#include "platform/afx/Wnd.h"
#include "support/ScriptedPlayer.h"

#include <QCoreApplication>

using testing_support::ScriptedPlayerTest;

TEST_F(ScriptedPlayerTest, SentMessagesDoNotRestartIdleButQueuedOnesDo) {
    StartOn();
    testing_support::ProcessEvents(50);
    CWnd* main = AfxGetMainWnd();

    platform::Loop().sawMessage = false;
    main->SendMessage(WM_USER + 5, 1, 0);
    m_app->OnIdle(0);  // the idle update itself sends messages to the bars
    EXPECT_FALSE(platform::Loop().sawMessage);

    main->PostMessage(WM_USER, 0, 0);
    QCoreApplication::sendPostedEvents();  // the posted message alone, no timer tick
    EXPECT_TRUE(platform::Loop().sawMessage);
    EXPECT_EQ(platform::Loop().last.message, WM_USER);
}
