// Keys belong to the window they are typed in: the frame's accelerators act
// on the frame and its floating bar; a dialog or message box keeps its keys,
// and a window ending under a modal loop never takes the loop's window along.
// Keys go through the application's event filter as the display's keys do.
#include "app/UrlDialog.h"
#include "frame/MainFrame.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/WndImpl.h"
#include "res/Resource.h"
#include "support/ScriptedPlayer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <functional>

using testing_support::ScriptedPlayerTest;

namespace {

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

void Type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        const int key = c == ' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - 'A');
        Press(target, key, {}, QString(c));
    }
}

QWidget* WidgetOf(CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->widget() : nullptr; }

// Runs inside the modal loop that show() starts, once its window is up.
void WhileModal(const std::function<void(QWidget*)>& act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(10);
}

class KeyRouteTest : public ScriptedPlayerTest {
protected:
    void SetUp() override {
        ScriptedPlayerTest::SetUp();
        platform::InstallInputFilter();
        setenv("POMREL_DRIVES", "D=/nonexistent-drive", 1);
    }
    void TearDown() override {
        unsetenv("POMREL_DRIVES");
        ScriptedPlayerTest::TearDown();
    }
    // The real message box, not the recording stand-in.
    void UseRealMessageBoxes() { m_seams.reset(); }
};

}  // namespace

TEST_F(KeyRouteTest, FrameAndFloatingBarTranslateAccelerators) {
    StartOn();
    ASSERT_EQ(Doc()->m_nState, PlaybackState::Running);
    QWidget* view = WidgetOf(Frame()->GetActiveView());
    ASSERT_NE(view, nullptr);
    Press(view, Qt::Key_F3);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Paused);

    CWnd* dock = Frame()->GetVBar()->GetParent();
    ASSERT_NE(dock, nullptr);
    QWidget* floating = WidgetOf(dock->GetParent());
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(floating->isWindow());
    Press(floating, Qt::Key_F2);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(KeyRouteTest, AddressDialogKeepsItsKeys) {
    StartOn();
    QString typed;
    int caret = -1;
    bool frameAliveUnderDialog = false;
    PlaybackState stateUnderDialog = PlaybackState::NoMedia;
    WhileModal([&](QWidget* dialog) {
        auto edits = dialog->findChildren<QLineEdit*>();
        ASSERT_FALSE(edits.isEmpty());
        QLineEdit* name = edits.front();
        name->setFocus();
        Type(name, "my clip");
        Press(name, Qt::Key_Left);
        typed = name->text();
        caret = name->cursorPosition();
        // Exit and the frame's Esc would close the main window (and this
        // dialog with it); here they are the dialog's keys.
        Press(name, Qt::Key_E, Qt::ControlModifier);
        Press(name, Qt::Key_Right);
        frameAliveUnderDialog = AfxGetMainWnd() != nullptr && dialog->isVisible();
        stateUnderDialog = Doc() ? Doc()->m_nState : PlaybackState::NoMedia;
        Press(name, Qt::Key_Escape);
    });
    Command(ID_OPEN_URL);
    EXPECT_EQ(typed, "my clip");
    EXPECT_EQ(caret, 6);
    EXPECT_TRUE(frameAliveUnderDialog);
    EXPECT_EQ(stateUnderDialog, PlaybackState::Running);  // Space and arrows did not reach the transport
    ASSERT_NE(AfxGetMainWnd(), nullptr);                   // Esc closed only the dialog
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(KeyRouteTest, EscOnMessageBoxClosesOnlyTheBox) {
    StartOn();
    UseRealMessageBoxes();
    bool shown = false;
    WhileModal([&](QWidget* box) {
        shown = true;
        Press(box, Qt::Key_Escape);
    });
    Command(ID_PLAY_VCD);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NE(AfxGetMainWnd(), nullptr);
    EXPECT_NE(Doc(), nullptr);
}

// Whatever ends the main window while a modal loop runs over it, the loop's
// window survives until its owner frees it, and the loop ends.
TEST_F(KeyRouteTest, MainWindowEndingUnderModalLoopsLeavesTheirWindows) {
    StartOn();
    UseRealMessageBoxes();
    QPointer<QWidget> boxSeen;
    WhileModal([&](QWidget* box) {
        boxSeen = box;
        AfxGetMainWnd()->DestroyWindow();
    });
    const int answer = AfxMessageBox("still here?", MB_OK);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(boxSeen.isNull());  // the box went with its owner's stack frame, once
}

TEST_F(KeyRouteTest, MainWindowEndingUnderADialogCancelsIt) {
    StartOn();
    WhileModal([&](QWidget*) { AfxGetMainWnd()->DestroyWindow(); });
    CUrlDialog dialog;  // its window is a child of the main window
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}
