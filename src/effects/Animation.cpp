#include "effects/Animation.h"

#include "effects/TavrinView.h"
#include "effects/TransformPageLink.h"
#include "frame/MainFrame.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Keyboard.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSliderEnd = 500;

// The status pane is painted at once: the run loop waits for the animation.
void ShowStatus(const char* text) {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame) return;
    frame->m_wndStatus.SetPaneText(0, text);
    frame->m_wndStatus.UpdateWindow();
}

// Pressed since the last query, or held down now (as a held key repeats).
bool SpacePressed() { return (GetAsyncKeyState(VK_SPACE) & 0x8001) != 0; }

// What the key did before the animation (Stop in the main window, the press
// of ">>" itself) is no request to stop it: only a press from now on is.
void ForgetEarlierSpace() { static_cast<void>(GetAsyncKeyState(VK_SPACE)); }

// The seconds in the duration box; a value the animation cannot run over
// becomes one second, and the box says so.
float ReadDuration(CTransformPageLink& page) {
    const double typed = std::atof(page.GetDurationText().c_str());
    // Not a number or endless would never let the cycle end.
    if (!(typed >= 0.01) || std::isinf(typed)) {
        page.SetDurationText("1.0");
        page.PaintNow();
        return 1.0f;
    }
    return static_cast<float>(typed);
}

struct CycleResult {
    int frames = 0;
    DWORD lastFrame = 0;  // time of the last frame shown
    DWORD longestGap = 0;
    bool stopped = false;  // the space key ended it
};

// Frames from p until progress leaves 0..1 or the space key is pressed.
CycleResult RunCycle(CTransformPageLink& page, CTavrinView& view, float duration, bool backward, DWORD t0) {
    CycleResult result;
    result.lastFrame = t0;
    if (SpacePressed()) {
        result.stopped = true;
        return result;
    }
    float p = backward ? 1.0f : 0.0f;
    for (;;) {
        page.SetSliderPos(static_cast<int>(p * kSliderEnd));
        page.PaintNow();
        RECT dirty;
        const bool hasDirty = view.GetDirtyRect(&dirty);
        view.SetProgress(p, hasDirty ? &dirty : nullptr);
        const DWORD t = timeGetTime();
        if (result.frames > 0 && t - result.lastFrame > result.longestGap) result.longestGap = t - result.lastFrame;
        ++result.frames;
        result.lastFrame = t;
        p = static_cast<float>(static_cast<DWORD>(t - t0) * 0.001 / duration);
        if (backward) p = 1.0f - p;
        if (p < 0.0f || p > 1.0f) return result;
        if (SpacePressed()) {
            result.stopped = true;
            return result;
        }
    }
}

// The pause between two bounces; false when the space key ended it.
bool Pause() {
    for (int i = 0; i < 10; ++i) {
        Sleep(100);
        if (SpacePressed()) return false;
    }
    return true;
}

}  // namespace

void Animate(CTransformPageLink& page, CTavrinView& view, float start) {
    ForgetEarlierSpace();
    const float duration = ReadDuration(page);
    ShowStatus("Press space to stop.");
    bool backward = start > 0.5f;
    const bool bounce = page.IsBounceChecked() != FALSE;
    bool goOn = bounce;
    if (view.m_cpEffect) view.m_cpEffect->put_Duration(duration);
    DWORD t0 = timeGetTime();
    for (;;) {
        const char* way = backward ? "backward" : "forward";
        platform::PostEventF("animation", "started %s over %.3f s", way, duration);
        view.m_bAnimationRunning = TRUE;
        const CycleResult cycle = RunCycle(page, view, duration, backward, t0);
        view.m_bAnimationRunning = FALSE;
        if (cycle.stopped) goOn = false;
        page.SetSliderPos(backward ? 0 : kSliderEnd);
        page.PaintNow();
        view.SetProgress(backward ? 0.0f : 1.0f, nullptr);
        const bool rendered = cycle.frames > 0 && cycle.lastFrame != t0;
        ShowStatus(rendered ? "Press space to stop" : "No frames rendered");
        LOG_INFO("effects", "animation %s over %.3f s: %d frames in %u ms, longest gap %u ms%s", way, duration,
                 cycle.frames,
                 static_cast<unsigned>(cycle.lastFrame - t0), static_cast<unsigned>(cycle.longestGap),
                 cycle.stopped ? ", stopped by the space key" : "");
        platform::PostEventF("animation", "%s %d", way, cycle.frames);
        if (bounce) backward = !backward;
        if (goOn && !Pause()) {
            goOn = false;
            LOG_INFO("effects", "animation stopped by the space key in the pause");
            platform::PostEvent("animation", "stopped by space in the pause");
        }
        t0 = timeGetTime();
        if (!goOn) break;
    }
    view.InvalidateOutput();
    platform::PostEvent("animation", "over");
}
