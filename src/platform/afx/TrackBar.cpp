// Track bars made from dialog templates: every move by the user reaches the
// parent as WM_HSCROLL with a scroll code, the position and the control.
#include "platform/afx/ControlsImpl.h"
#include "platform/afx/SliderCtrl.h"

#include <QAbstractSlider>
#include <QSlider>

#include <memory>

namespace platform {
namespace {

UINT ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return TB_TOP;
    case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
    default: return TB_THUMBTRACK;
    }
}

void Scrolled(QSlider* slider, UINT code) {
    CWnd* parent = NotifyTarget(slider);
    if (!parent) return;
    parent->SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), slider->value()),
                        reinterpret_cast<LPARAM>(WndForControl(slider)));
}

}  // namespace

QWidget* CreateTrackBar(QWidget* parent, const DialogItem& item) {
    auto* slider = new QSlider((item.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    slider->setTickPosition((item.style & TBS_NOTICKS) ? QSlider::NoTicks
                            : (item.style & TBS_BOTH)  ? QSlider::TicksBothSides
                                                       : QSlider::TicksBelow);
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(20);
    slider->setTickInterval(1);
    slider->setFocusPolicy(Qt::StrongFocus);
    // The page step follows the range (a fifth of it) until it is set.
    slider->setProperty("pomrelAutoPage", true);
    auto lastCode = std::make_shared<UINT>(TB_THUMBTRACK);
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider, lastCode](int action) {
        *lastCode = ScrollCode(action);
        // A step against an end moves nothing, but the parent still hears
        // the key or click, as the track bar's users expect.
        const bool down = action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub;
        const bool up = action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd;
        if ((down && slider->value() == slider->minimum()) || (up && slider->value() == slider->maximum())) {
            Scrolled(slider, *lastCode);
            Scrolled(slider, TB_ENDTRACK);
            *lastCode = TB_THUMBTRACK;
        }
    });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider, lastCode](int) {
        const bool dragging = slider->isSliderDown();
        Scrolled(slider, dragging ? TB_THUMBTRACK : *lastCode);
        if (!dragging && *lastCode != TB_THUMBTRACK) Scrolled(slider, TB_ENDTRACK);
        *lastCode = TB_THUMBTRACK;
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [slider] {
        Scrolled(slider, TB_THUMBPOSITION);
        Scrolled(slider, TB_ENDTRACK);
    });
    return slider;
}

}  // namespace platform
