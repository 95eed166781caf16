/*
 * Drives the playback display from a timer that starts when the bar's window is created and is
 * killed when it is destroyed. Each tick asks the document for duration and position, turns them
 * into a percentage and a time text, and passes both to the main frame. The last position read is
 * kept between ticks, so the caption has a time to show when a reading fails. Button wrapping and
 * the background are handled independently of the timer.
 */
#include "frame/TransportBar.h"

#include "app/TavrinApp.h"
#include "effects/Gradient.h"
#include "frame/MainFrame.h"
#include "platform/afx/DC.h"
#include "playback/TavrinDoc.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr double kPerHour = 0.0002777777777777778;
constexpr double kPerMinute = 0.016666666666666666;
constexpr int kGradientChannel = 0;
constexpr int kGradientLevel = 215;
}  // namespace

CTransportBar::CTransportBar() {
    m_cxLeftBorder = 2;
    m_cxRightBorder = 2;
    m_cyTopBorder = 4;
    m_cyBottomBorder = 2;
}

void CTransportBar::SetButtonsPerRow(UINT n) {
    // Zero would make the modulo below divide by zero.
    if (n < 1) n = 1;
    m_nButtonsPerRow = n;
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        UINT style = GetButtonStyle(i);
        if ((static_cast<UINT>(i) + 1) % n == 0) {
            style |= TBBS_WRAPPED;
        } else {
            // Wraps left by an earlier row length must be cleared; going from 3 to 4 per row,
            // index 2 loses its wrap and index 3 gains one.
            style &= ~TBBS_WRAPPED;
        }
        SetButtonStyle(i, style);
    }
    Invalidate(TRUE);
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pOwner)) frame->RecalcLayout(TRUE);
}

int CTransportBar::PositionPercent(double position, double duration) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // durations.
    if (!(duration > 0)) return 0;
    const double percent = position / duration * 100;
    if (!(percent > 0)) return 0;
    return std::min(100, static_cast<int>(percent));
}

std::string CTransportBar::FormatPlayTime(double position, BOOL windows95, BOOL highDpi) {
    // The parts are printed unsigned; a negative position would print as a
    // huge number, so it counts as the start.
    const double pos = position > 0 ? position : 0;
    // Each unit is truncated and subtracted before the next: 3725.48 gives 1 hour, 2 minutes, 5
    // seconds and 4 tenths, printed as "01 : 02 : 05.4".
    const int hours = static_cast<int>(pos * kPerHour);
    const double afterHours = pos - hours * 3600;
    const int minutes = static_cast<int>(afterHours * kPerMinute);
    const double afterMinutes = afterHours - minutes * 60;
    const int seconds = static_cast<int>(afterMinutes);
    const int tenths = static_cast<int>((afterMinutes - seconds) * 10);
    const auto h = static_cast<unsigned>(hours), m = static_cast<unsigned>(minutes),
               s = static_cast<unsigned>(seconds), t = static_cast<unsigned>(tenths);
    char text[64];
    if (windows95) {
        if (highDpi) {
            std::snprintf(text, sizeof text, "%02u: %02u.%1u", m, s, t);
        } else {
            std::snprintf(text, sizeof text, " %02u : %02u.%1u", m, s, t);
        }
    } else {
        std::snprintf(text, sizeof text, "%02u : %02u : %02u.%1u", h, m, s, t);
    }
    return text;
}

int CTransportBar::OnCreate(CREATESTRUCT* cs) {
    if (CToolBar::OnCreate(cs) == -1) return -1;
    // With no callback given, ticks arrive as WM_TIMER and reach OnTimer.
    m_nTimerID = static_cast<UINT>(SetTimer(kTimerId, kTimerPeriodMs, nullptr));
    m_nPosPercent = 0;
    return 0;
}

void CTransportBar::OnTimer(std::uintptr_t id) {
    CToolBar::OnTimer(id);
    CTavrinApp* app = TavrinApp();
    CTavrinDoc* doc = app ? app->m_pDoc : nullptr;
    // Past this point app is non-null too, which the IsHighDpi call below relies on.
    if (!doc) return;
    double duration = 0;
    double position = 0;
    if (doc->GetDuration(duration) && doc->GetCurrentPosition(position)) {
        m_nPosPercent = PositionPercent(position, duration);
        m_dLastPosition = position;
    } else {
        // The slider falls back to the start while the caption keeps the last known time.
        m_nPosPercent = 0;
        position = m_dLastPosition;
    }
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame) return;
    frame->SetSeekPos(m_nPosPercent);
    frame->SetVBarCaption(
        FormatPlayTime(position, CTavrinApp::IsWindows9x(), app->IsHighDpi()).c_str());
    // Ticks that piled up while this one ran would only repeat it.
    MSG pending;
    while (PeekMessage(&pending, frame->GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

void CTransportBar::OnDestroy() {
    CToolBar::OnDestroy();
    KillTimer(m_nTimerID);
}

BOOL CTransportBar::OnEraseBkgnd(CDC* dc) {
    if (dc->GetDeviceCaps(BITSPIXEL) <= 8) return CToolBar::OnEraseBkgnd(dc);
    CRect window;
    GetWindowRect(&window);
    // The window rectangle is in screen coordinates, so only its size is used, moved to the origin
    // for drawing.
    const CRect area(0, 0, window.Width(), window.Height());
    FillVerticalGradient(dc, &area, kGradientChannel, kGradientLevel);
    return FALSE;
}
