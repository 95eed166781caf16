// The floating transport bar ("VBar"): twelve transport buttons in rows, a
// 99 ms timer that feeds the seek slider and writes the play time into the
// caption of the bar's floating window, and a gradient background.
#pragma once

#include "platform/afx/ToolBar.h"

#include <string>

class CTransportBar : public CToolBar {
public:
    CTransportBar();

    int m_nPosPercent = 0;
    UINT m_nTimerID = 0;
    UINT m_nButtonsPerRow = 3;

    // Lays the buttons out in rows of n (n at least 1).
    void SetButtonsPerRow(UINT n);

    // The play time as the caption shows it: hours only on the NT family;
    // on the 95 family the blank-padded form below 97 pixels per inch.
    static std::string FormatPlayTime(double position, BOOL windows95, BOOL highDpi);
    // Position in percent of duration, truncated, within 0..100: a stream may
    // report a position past its (estimated) duration at its end.
    static int PositionPercent(double position, double duration);

    static constexpr UINT kTimerId = 1105;
    static constexpr UINT kTimerPeriodMs = 99;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnTimer(std::uintptr_t id) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    // Shown on ticks that have no position to report.
    double m_dLastPosition = 0;
};
