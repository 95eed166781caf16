/*
 * Presents a Qt slider as a track-bar control and turns its signals into scroll messages for the
 * parent window. For a step or page action, actionTriggered comes first and stores a scroll code
 * in m_nLastCode; valueChanged then sends that code with the new position. SetPos and SetRange
 * block the signals, so the parent hears nothing of them, while TrackTo leaves them on. Before
 * Create has made the slider, the position, range and step calls do nothing or give 0.
 */
#include "platform/afx/SliderCtrl.h"

#include "platform/afx/QtHandles.h"
#include "platform/afx/TrackBarImpl.h"
#include "platform/afx/WndImpl.h"

#include <QAbstractSlider>
#include <QSignalBlocker>
#include <QSlider>

namespace {
// Null when there is no window yet or its widget is not a QSlider, so callers test the result.
QSlider* SliderOf(const CWnd* wnd) {
    return wnd->Impl() ? qobject_cast<QSlider*>(wnd->Impl()->widget()) : nullptr;
}
}  // namespace

CSliderCtrl::CSliderCtrl() = default;
CSliderCtrl::~CSliderCtrl() = default;

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // A control is created once: a second call fails while the first window exists.
    if (!parent || !parent->GetSafeHwnd() || GetSafeHwnd()) return FALSE;
    m_nID = id;
    auto* slider = new platform::TrackBarSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal,
                                                platform::WidgetFromHandle(parent->GetSafeHwnd()));
    slider->setTickPosition((style & TBS_NOTICKS) ? QSlider::NoTicks
                            : (style & TBS_BOTH)  ? QSlider::TicksBothSides
                                                  : QSlider::TicksBelow);
    slider->setRange(0, 100);
    slider->setPageStep(10);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    auto* impl = new platform::WndImpl(this, slider);
    impl->style = style | WS_CHILD_STYLE;
    AttachImpl(impl);
    QObject::connect(slider, &QAbstractSlider::actionTriggered,
                     [this](int action) { m_nLastCode = platform::TrackBarCode(action); });
    // A drag reports TB_THUMBTRACK whatever action came before. A page step from 0 to 10 stores
    // TB_PAGEDOWN and sends code 3 with position 10. The stored code is then reset, so that a
    // later change without an action does not repeat it.
    QObject::connect(slider, &QAbstractSlider::valueChanged, [this, slider](int) {
        Scrolled(slider->isSliderDown() ? TB_THUMBTRACK : m_nLastCode);
        m_nLastCode = TB_THUMBTRACK;
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, [this] {
        Scrolled(TB_THUMBPOSITION);
        Scrolled(TB_ENDTRACK);
    });
    slider->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void CSliderCtrl::Scrolled(UINT code) {
    if (QSlider* s = SliderOf(this)) platform::SendTrackBarScroll(s, GetParent(), this, GetDlgCtrlID(), code);
}

// The signals stay on, so a changed value sends TB_THUMBTRACK through valueChanged before the end
// code. Qt emits nothing when the value stays the same, and then only TB_ENDTRACK goes out.
void CSliderCtrl::TrackTo(int pos) {
    if (QSlider* s = SliderOf(this)) {
        m_nLastCode = TB_THUMBTRACK;
        s->setValue(pos);
        Scrolled(TB_ENDTRACK);
    }
}

int CSliderCtrl::GetPos() const {
    QSlider* s = SliderOf(this);
    return s ? s->value() : 0;
}

void CSliderCtrl::SetPos(int pos) {
    if (QSlider* s = SliderOf(this)) {
        const QSignalBlocker quiet(s);
        s->setValue(pos);
    }
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    if (QSlider* s = SliderOf(this)) {
        // A narrower range can move the value, and that change must not reach the parent as a
        // scroll.
        const QSignalBlocker quiet(s);
        s->setRange(minimum, maximum);
        // Sliders made by Create lack this property and keep their page step. Where it is true, 0
        // to 50 gives a step of 10, and 0 to 3 gives 3 / 5 = 0, raised to 1.
        if (s->property("pomrelAutoPage").toBool()) s->setPageStep(std::max(1, (maximum - minimum) / 5));
        if (redraw) s->update();
    }
}

void CSliderCtrl::SetTicFreq(int frequency) {
    // Qt takes an interval of 0 as leave to choose the spacing itself, hence the minimum of 1.
    if (QSlider* s = SliderOf(this)) s->setTickInterval(std::max(1, frequency));
}

void CSliderCtrl::SetLineSize(int size) {
    if (QSlider* s = SliderOf(this)) s->setSingleStep(size);
}

void CSliderCtrl::SetPageSize(int size) {
    if (QSlider* s = SliderOf(this)) {
        // A page size set by hand ends the automatic one, or the next SetRange would overwrite it.
        s->setProperty("pomrelAutoPage", false);
        s->setPageStep(size);
    }
}

int CSliderCtrl::GetLineSize() const {
    QSlider* s = SliderOf(this);
    return s ? s->singleStep() : 0;
}

int CSliderCtrl::GetPageSize() const {
    QSlider* s = SliderOf(this);
    return s ? s->pageStep() : 0;
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    QSlider* s = SliderOf(this);
    minimum = s ? s->minimum() : 0;
    maximum = s ? s->maximum() : 0;
}

void CSliderCtrl::SetSelection(int minimum, int maximum) {
    // Kept for readers; drawn only with TBS_ENABLESELRANGE, which the
    // player's slider does not have.
    m_nSelMin = minimum;
    m_nSelMax = maximum;
}

void CSliderCtrl::GetSelection(int& minimum, int& maximum) const {
    minimum = m_nSelMin;
    maximum = m_nSelMax;
}

LRESULT CSliderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case TBM_GETPOS: return GetPos();
    case TBM_SETPOS: {
        // The idle update sets the position ten times a second; a thumb that
        // did not move is not drawn again.
        const int before = GetPos();
        SetPos(static_cast<int>(lParam));
        // The positions are compared after Qt has clamped the new one: with the thumb at 100 in a
        // range of 0 to 100, a request for 150 changes nothing and draws nothing.
        if (wParam && GetPos() != before) Invalidate(FALSE);
        return 0;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}
