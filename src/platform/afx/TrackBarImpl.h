// Platform-internal: the slider behind every track bar, whether a program
// made it (CSliderCtrl::Create) or a dialog template did. Never included by
// the product.
#pragma once

#include "platform/Types.h"

#include <QSlider>

class CWnd;

namespace platform {

// The classic track bar's keys: Left and Up step towards the minimum (a
// line up), Right and Down towards the maximum (a line down), PageUp and
// PageDown a page either way, Home and End to the ends. The toolkit's own
// slider raises the value with Up and PageUp, which would send the parent
// the opposite of the codes its handlers expect.
class TrackBarSlider : public QSlider {
public:
    TrackBarSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The scroll code (TB_LINEUP ...) of a slider action; TB_THUMBTRACK for a
// move of the thumb itself.
UINT TrackBarCode(int action);

// Tells parent that the slider of control (id) scrolled with code:
// WM_HSCROLL with the code and the slider's position in wParam and the
// control in lParam. Then a "scrolled" line on the event stream with where
// the slider stands once the parent has answered (it may set it anew).
void SendTrackBarScroll(QSlider* slider, CWnd* parent, CWnd* control, UINT id, UINT code);

}  // namespace platform
