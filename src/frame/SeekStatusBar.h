// The frame's status bar. Every scroll notification of the seek slider
// seeks: the slider's percentage of the medium's duration.
#pragma once

#include "platform/afx/StatusBar.h"

class CSeekStatusBar : public CStatusBar {
protected:
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) override;
    void OnTimer(std::uintptr_t id) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
};
