/*
 * Builds a tabbed modal sheet out of Qt widgets and runs it until a button ends it. DoModal lays
 * out the tabs, page frame and buttons, attaches the window and gives RunModal hooks that show the
 * start page, report the end and press a button for a test. A click, Esc or the close box becomes
 * a WM_COMMAND, which WindowProc passes to OnCommand to record the result and then to PressButton,
 * which validates, tells the pages and calls EndDialog. The widgets are kept in m_window and made
 * anew for each run.
 */
#include "platform/afx/PropertySheet.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/ModalLoop.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/WndImpl.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// Tabs as compact as the classic ones, the label with a few pixels either
// side: the styles' roomier tabs left a narrow sheet's last tab cut off.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};


// The sheet's window. Esc and the close box press Cancel.
class SheetDialog : public QDialog {
public:
    SheetDialog(CPropertySheet* sheet, QWidget* parent) : QDialog(parent), m_sheet(sheet) {}
    // Does not close the window itself: it sends the sheet the command of its Cancel button, so
    // the pages are told first. The search covers nested children and the last match wins; with no
    // match the command still goes out, with a null handle.
    void reject() override {
        if (m_ending) {
            QDialog::reject();
            return;
        }
        QWidget* cancel = nullptr;
        for (QWidget* w : findChildren<QWidget*>()) {
            if (platform::ControlId(w) == IDCANCEL) cancel = w;
        }
        m_sheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(platform::HandleFromWidget(cancel)));
    }
    // While done runs, m_ending sends a reject straight to QDialog, so that ending the sheet does
    // not raise another Cancel command.
    void Finish(int result) {
        m_ending = true;
        done(result);
        m_ending = false;
    }

protected:
    bool event(QEvent* e) override {
        const bool handled = QDialog::event(e);
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            LOG_DEBUG("afx", "property sheet painted");
        }
        return handled;
    }

private:
    CPropertySheet* m_sheet;
    bool m_ending = false;
    bool m_painted = false;
};

// What a test's handler sees of the sheet: the active page.
class SheetView : public platform::ModalDialogView {
public:
    explicit SheetView(CPropertySheet* sheet) : m_sheet(sheet) {}
    UINT TemplateId() const override {
        CPropertyPage* page = m_sheet->GetActivePage();
        return page ? page->GetTemplateId() : 0;
    }
    std::string Caption() const override { return m_sheet->GetWindowText(); }
    SIZE ClientSize() const override {
        RECT r;
        m_sheet->GetClientRect(&r);
        return {r.right, r.bottom};
    }
    std::string GetItemText(UINT id) const override {
        CPropertyPage* page = m_sheet->GetActivePage();
        return page ? page->GetDlgItemText(id) : std::string();
    }
    void SetItemText(UINT id, const std::string& text) override {
        if (CPropertyPage* page = m_sheet->GetActivePage()) page->SetDlgItemText(id, text);
    }

private:
    CPropertySheet* m_sheet;
};

constexpr int kMargin = 4;

}  // namespace

// The QPointers turn null when Qt deletes the widgets, so Ended can still be asked once the dialog
// is gone. pageOrigin is the top left corner of the page area within the sheet.
struct CPropertySheet::Window {
    QPointer<SheetDialog> dialog;
    QPointer<QTabBar> tabs;
    QPoint pageOrigin;
};

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_pParentWnd(parent), m_window(std::make_unique<Window>()) {
    m_psh.pszCaption = caption ? caption : "";
    m_psh.nStartPage = selectPage;
}

CPropertySheet::~CPropertySheet() {
    if (GetSafeHwnd()) DestroyWindow();
}

// Keeps the bare pointer and never deletes it, so the page must outlive its use here. DoModal
// makes the tabs from this list, so pages are added before it runs.
void CPropertySheet::AddPage(CPropertyPage* page) {
    if (page) m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetActiveIndex() const { return GetSafeHwnd() ? m_nActive : static_cast<int>(m_psh.nStartPage); }

CWnd* CPropertySheet::GetTabControl() const { return GetDlgItem(static_cast<int>(AFX_IDC_TAB_CONTROL)); }

// A page that fails OnKillActive stays shown and m_nActive is unchanged. While m_nActive is -1
// there is no page to leave, so the first call skips that check. Asking for the page already shown
// returns TRUE without another OnSetActive.
BOOL CPropertySheet::SetActivePage(int index) {
    CPropertyPage* next = GetPage(index);
    if (!next || !GetSafeHwnd()) return FALSE;
    if (index == m_nActive) return TRUE;
    if (CPropertyPage* current = GetPage(m_nActive)) {
        if (!current->OnKillActive()) {
            // A click has already moved the tab bar, so it is set back to the page that stays.
            // Blocking its signals keeps currentChanged from calling SetActivePage again.
            const QSignalBlocker quiet(m_window->tabs);
            m_window->tabs->setCurrentIndex(m_nActive);
            return FALSE;
        }
        current->ShowWindow(SW_HIDE);
    }
    // A page gets its window when it is first shown; PressButton skips pages that still have none.
    if (!next->GetSafeHwnd()) next->CreatePage(this, m_window->pageOrigin.x(), m_window->pageOrigin.y());
    m_nActive = index;
    {
        const QSignalBlocker quiet(m_window->tabs);
        m_window->tabs->setCurrentIndex(index);
    }
    next->ShowWindow(SW_SHOW);
    next->OnSetActive();
    // Where the page stands in the sheet's client area, for a watcher who
    // clicks its controls by their dialog units.
    platform::PostEventF("page", "%d %s at %d,%d", index, next->GetCaption().c_str(), m_window->pageOrigin.x(),
                         m_window->pageOrigin.y());
    return TRUE;
}

// nStartPage comes unchecked, so it is clamped: with 3 pages, a start of 7 opens index 2.
BOOL CPropertySheet::OnInitDialog() {
    const int start = std::clamp(static_cast<int>(m_psh.nStartPage), 0, std::max(0, GetPageCount() - 1));
    return SetActivePage(start);
}

// Returns -1 without opening when there are no pages, the sheet is already open, or the first
// page's template is not found, since that template supplies the font and the button size.
std::intptr_t CPropertySheet::DoModal() {
    if (m_pages.empty() || GetSafeHwnd()) return -1;
    const DialogTemplate* first = platform::FindDialogTemplate(m_pages.front()->GetTemplateId());
    if (!first) return -1;
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    auto* dialog = new SheetDialog(this, owner ? platform::WidgetFromHandle(owner->GetSafeHwnd()) : nullptr);
    dialog->setWindowTitle(QString::fromStdString(m_psh.pszCaption));
    dialog->setProperty("pomrelRole", "sheet");
    dialog->setFont(platform::TemplateFont(*first));
    m_window->dialog = dialog;

    // Tabs on top, the page area under them, the buttons below at the right.
    auto* tabs = new QTabBar(dialog);
    auto* compact = new CompactTabStyle;
    // setStyle does not take ownership, so the tab bar is made the parent and deletes the style
    // with itself.
    compact->setParent(tabs);
    tabs->setStyle(compact);
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    for (CPropertyPage* page : m_pages) tabs->addTab(QString::fromStdString(page->GetCaption()));
    platform::SetControlId(tabs, AFX_IDC_TAB_CONTROL);
    // However narrow the tab control is made, its tabs stay usable.
    tabs->setMinimumWidth(tabs->sizeHint().width());
    const int tabHeight = tabs->sizeHint().height();
    tabs->setGeometry(kMargin, kMargin, tabs->sizeHint().width(), tabHeight);
    m_window->tabs = tabs;

    QSize pages(0, 0);
    for (CPropertyPage* page : m_pages) {
        if (const DialogTemplate* t = platform::FindDialogTemplate(page->GetTemplateId())) {
            const RECT r = platform::DialogUnitsToPixels(*t, 0, 0, t->cx, t->cy);
            // Width and height grow separately: pages of 300x200 and 250x220 give an area of
            // 300x220.
            pages = pages.expandedTo(QSize(r.right, r.bottom));
        }
    }
    auto* frame = new QFrame(dialog);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    frame->setGeometry(kMargin - 1, kMargin + tabHeight - 1, pages.width() + 2, pages.height() + 2);
    m_window->pageOrigin = QPoint(kMargin, kMargin + tabHeight);

    const RECT button = platform::DialogUnitsToPixels(*first, 0, 0, 50, 14);
    const int buttonTop = kMargin + tabHeight + pages.height() + 2 * kMargin;
    // Room for the pages, or for both buttons with three margins. With pages 300 wide and buttons
    // 75 wide this is max(308, 162) = 308; OK then spans 150 to 225 and Cancel 229 to 304, a
    // margin apart and a margin from the edge.
    const int width = std::max(pages.width() + 2 * kMargin, 2 * button.right + 3 * kMargin);
    struct Button {
        UINT id;
        const char* text;
        int right;
    };
    for (const Button& b : {Button{IDOK, "OK", width - 2 * kMargin - button.right},
                            Button{IDCANCEL, "Cancel", width - kMargin}}) {
        auto* push = new QPushButton(b.text, dialog);
        platform::SetControlId(push, b.id);
        push->setGeometry(b.right - button.right, buttonTop, button.right, button.bottom);
        // Keeps a focused Cancel from becoming the default button, so Enter stays with OK.
        push->setAutoDefault(false);
        push->setDefault(b.id == IDOK);
        QObject::connect(push, &QPushButton::clicked, push, [push] { platform::NotifyCommand(push, BN_CLICKED); });
    }
    dialog->resize(width, buttonTop + button.bottom + kMargin);

    auto* impl = new platform::WndImpl(this, dialog);
    impl->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    AttachImpl(impl);
    // Connected after the tabs were added, because QTabBar selects its first tab by itself and
    // would call SetActivePage too early.
    QObject::connect(tabs, &QTabBar::currentChanged, dialog, [this](int index) { SetActivePage(index); });

    SheetView view(this);
    const auto initialise = [this, dialog] {
        // With -1, SetActivePage neither tries to leave a page nor takes the start page for the
        // one already shown.
        m_nActive = -1;
        OnInitDialog();
        LOG_DEBUG("afx", "property sheet \"%s\" open at %d,%d %dx%d, pages at %d,%d", m_psh.pszCaption.c_str(),
                  dialog->x(), dialog->y(), dialog->width(), dialog->height(), m_window->pageOrigin.x(),
                  m_window->pageOrigin.y());
    };
    const auto press = [this](int answer) {
        const int pressed = answer == IDOK ? IDOK : IDCANCEL;
        // The handler may have ended the sheet itself, through its buttons.
        if (!Ended()) SendMessage(WM_COMMAND, MAKEWPARAM(pressed, BN_CLICKED), 0);
        // A page that did not validate keeps the sheet open: the test's
        // answer then ends it as cancelled.
        if (!Ended()) PressButton(IDCANCEL);
    };
    const int result = platform::RunModal(*dialog, view, m_nModalResult,
                                          {.initialise = initialise, .ended = [this] { return Ended(); }, .press = press});
    LOG_DEBUG("afx", "property sheet \"%s\" closed with %d", m_psh.pszCaption.c_str(), result);
    DestroyWindow();
    m_nActive = -1;
    return result;
}

// The base class goes first: a command it handles records no result, and the TRUE stops WindowProc
// from calling PressButton.
BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDOK || id == IDCANCEL)) m_nModalResult = static_cast<int>(id);
    return FALSE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COMMAND) return CWnd::WindowProc(message, wParam, lParam);
    if (!OnCommand(wParam, lParam)) PressButton(LOWORD(wParam));
    return 0;
}

// OK validates the shown page alone, as SetActivePage validated the others when they were left. A
// refusal returns early with m_nModalResult still IDOK, which is why the result below also tests
// id: the PressButton(IDCANCEL) that DoModal may make next then ends the sheet as IDCANCEL.
void CPropertySheet::PressButton(UINT id) {
    if (id != IDOK && id != IDCANCEL) return;
    if (id == IDOK) {
        CPropertyPage* shown = GetActivePage();
        if (shown && shown->GetSafeHwnd() && !shown->OnKillActive()) return;
    }
    for (CPropertyPage* page : m_pages) {
        if (!page->GetSafeHwnd()) continue;
        if (id == IDOK) {
            page->OnOK();
        } else {
            page->OnCancel();
        }
    }
    // The result is the button OnCommand recorded; none counts as cancelled.
    EndDialog(m_nModalResult == IDOK && id == IDOK ? IDOK : IDCANCEL);
}

// A new dialog lacks the property, which reads as false, so each run starts as not ended; a
// deleted dialog counts as ended.
bool CPropertySheet::Ended() const {
    return !m_window->dialog || m_window->dialog->property("pomrelEnded").toBool();
}

void CPropertySheet::EndDialog(int result) {
    m_nModalResult = result;
    if (m_window->dialog) {
        // Set before Finish, and also for a dialog that is not visible, so Ended holds even when
        // the sheet is ended before it appears.
        m_window->dialog->setProperty("pomrelEnded", true);
        if (m_window->dialog->isVisible()) m_window->dialog->Finish(result);
    }
}
