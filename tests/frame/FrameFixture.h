// A started player on scripted graphs with a fixed screen, and ways to reach
// the frame's bars as the user would.
#pragma once

#include "frame/MainFrame.h"
#include "platform/sys/Seams.h"
#include "platform/sys/System.h"
#include "support/ScriptedPlayer.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace frame_tests {

inline constexpr int kScreenW = 1280;
inline constexpr int kScreenH = 800;

class FrameTest : public testing_support::ScriptedPlayerTest {
protected:
    void SetUp() override {
        m_screen.emplace(platform::Seams{.screenSize = SIZE{kScreenW, kScreenH}});
        ScriptedPlayerTest::SetUp();
    }
    void TearDown() override {
        ScriptedPlayerTest::TearDown();
        m_version.reset();
        m_screen.reset();
        unsetenv("POMREL_DRIVES");
    }
    // The system answers this version from now on; null: the real answer.
    void AnswerVersion(const OSVERSIONINFOA* info) {
        m_version.reset();
        if (info) m_version.emplace(platform::Seams{.version = *info});
    }
    CWnd* FloatingFrame() { return Frame()->m_wndVBar.GetFloatingFrame(); }
    std::string VBarCaption() { return FloatingFrame() ? FloatingFrame()->GetWindowText() : std::string(); }
    void Tick() { Frame()->m_wndVBar.SendMessage(WM_TIMER, CTransportBar::kTimerId, 0); }

private:
    std::optional<platform::ScopedSeams> m_screen;
    std::optional<platform::ScopedSeams> m_version;
};

}  // namespace frame_tests
