// The seek slider: a track bar laid over the status-bar pane whose
// indicator id equals the slider's own id. It shows m_nSeekPos at each idle
// update and never reads the playback position itself.
#pragma once

#include "platform/afx/SliderCtrl.h"

class CStatusBar;

class CPaneSlider : public CSliderCtrl {
public:
    // Position to show, in percent, 0..100.
    int m_nSeekPos = 0;

    // Creates the slider over the pane of statusBar with indicator id; a
    // pane without area puts it, one pixel wide, just outside the bar until
    // the next RepositionInPane.
    BOOL CreateInPane(CStatusBar* statusBar, UINT id, DWORD style);
    // Moves the slider onto the current rectangle of its pane.
    void RepositionInPane();
};
