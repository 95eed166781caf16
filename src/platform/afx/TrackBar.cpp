// Track bars: the slider behind both kinds, its keys and scroll codes, and
// the ones made from dialog templates. Every move by the user reaches the
// parent as WM_HSCROLL with a scroll code, the position and the control.
#include "platform/afx/TrackBarImpl.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/SliderCtrl.h"
#include "platform/sys/Events.h"

#include <QAbstractSlider>
#include <QKeyEvent>
#include <QPointer>

#include <iterator>
#include <memory>

namespace platform {
namespace {

struct ActionCode {
    int action;
    UINT code;
};
constexpr ActionCode kActionCodes[] = {
    {QAbstractSlider::SliderSingleStepSub, TB_LINEUP},  {QAbstractSlider::SliderSingleStepAdd, TB_LINEDOWN},
    {QAbstractSlider::SliderPageStepSub, TB_PAGEUP},    {QAbstractSlider::SliderPageStepAdd, TB_PAGEDOWN},
    {QAbstractSlider::SliderToMinimum, TB_TOP},         {QAbstractSlider::SliderToMaximum, TB_BOTTOM},
};
// The codes' names on the event stream, in the order of their values.
constexpr const char* kCodeNames[] = {"line-up",     "line-down", "page-up", "page-down", "thumb-position",
                                      "thumb-track", "top",       "bottom",  "end-track"};

struct KeyAction {
    int key;
    int action;
};
constexpr KeyAction kKeys[] = {
    {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub}, {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd}, {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},  {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
    {Qt::Key_Home, QAbstractSlider::SliderToMinimum},      {Qt::Key_End, QAbstractSlider::SliderToMaximum},
};

const char* CodeName(UINT code) { return code < std::size(kCodeNames) ? kCodeNames[code] : "other"; }

void Scrolled(QSlider* slider, UINT code) {
    SendTrackBarScroll(slider, NotifyTarget(slider), WndForControl(slider), ControlId(slider), code);
}

}  // namespace

void TrackBarSlider::keyPressEvent(QKeyEvent* event) {
    for (const KeyAction& k : kKeys) {
        if (k.key != event->key()) continue;
        triggerAction(static_cast<SliderAction>(k.action));
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
}

UINT TrackBarCode(int action) {
    for (const ActionCode& c : kActionCodes)
        if (c.action == action) return c.code;
    return TB_THUMBTRACK;
}

void SendTrackBarScroll(QSlider* slider, CWnd* parent, CWnd* control, UINT id, UINT code) {
    // The parent may end the slider's life (a page closing on the key).
    const QPointer<QSlider> alive(slider);
    if (parent) {
        parent->SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), slider->value()),
                            reinterpret_cast<LPARAM>(control));
    }
    if (alive) PostEventF("scrolled", "%u %s %d", id, CodeName(code), slider->value());
}

QWidget* CreateTrackBar(QWidget* parent, const DialogItem& item) {
    auto* slider = new TrackBarSlider((item.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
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
        *lastCode = TrackBarCode(action);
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
