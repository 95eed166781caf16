// A started player on scripted graphs with a fixed screen, and ways to reach
// the frame's bars as the user would.
#pragma once

#include "frame/MainFrame.h"
#include "platform/sys/System.h"
#include "support/ScriptedPlayer.h"

#include <cstdlib>
#include <string>

namespace frame_tests {

inline constexpr int kScreenW = 1280;
inline constexpr int kScreenH = 800;

class FrameTest : public testing_support::ScriptedPlayerTest {
protected:
    void SetUp() override {
        platform::SetScreenSizeAnswer(kScreenW, kScreenH);
        ScriptedPlayerTest::SetUp();
    }
    void TearDown() override {
        ScriptedPlayerTest::TearDown();
        platform::SetScreenSizeAnswer(0, 0);
        platform::SetVersionAnswer(nullptr);
        unsetenv("POMREL_DRIVES");
    }
    CWnd* FloatingFrame() { return Frame()->m_wndVBar.GetFloatingFrame(); }
    std::string VBarCaption() { return FloatingFrame() ? FloatingFrame()->GetWindowText() : std::string(); }
    void Tick() { Frame()->m_wndVBar.SendMessage(WM_TIMER, CTransportBar::kTimerId, 0); }
};

}  // namespace frame_tests
