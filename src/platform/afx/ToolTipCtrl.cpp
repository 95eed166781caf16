/*
 * Shows string-table texts as Qt tool tips over registered widgets. Create must succeed before
 * AddTool, which installs the shared Tools object as an event filter on the tool's widget and
 * records its text id. When Qt reports a tool-tip event, the filter looks up the text, wraps it
 * and shows it; GetTipText takes the same lookup, so it gives the text that would be shown. The
 * control starts inactive and gives no tips until Activate.
 */
#include "platform/afx/ToolTipCtrl.h"

#include "platform/afx/Strings.h"
#include "platform/afx/WindowEvents.h"
#include "platform/afx/WndImpl.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>

#include <map>

// A QObject, so that it can be the event filter and also the context of the destroyed connections,
// which end when it is deleted.
struct CToolTipCtrl::Tools : public QObject {
    bool created = false;
    bool active = false;
    int maxWidth = -1;
    // The widgets are not owned; an entry is erased when its widget is destroyed.
    std::map<QWidget*, UINT> textIds;

    // Breaks each line of text into lines no wider than the maximum width.
    QString Wrapped(const QString& text, const QFont& font) const {
        if (maxWidth <= 0) return text;
        const QFontMetrics metrics(font);
        QStringList out;
        for (const QString& line : text.split('\n')) {
            QString current;
            for (const QString& word : line.split(' ')) {
                const QString candidate = current.isEmpty() ? word : current + ' ' + word;
                if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > maxWidth) {
                    out << current;
                    current = word;
                } else {
                    current = candidate;
                }
            }
            out << current;
        }
        return out.join('\n');
    }

    QString TipFor(QWidget* widget) const {
        const auto it = textIds.find(widget);
        if (!active || it == textIds.end()) return {};
        const QString text = QString::fromStdString(LoadResourceString(it->second));
        return text.isEmpty() ? QString() : Wrapped(text, QToolTip::font());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        // The cast holds because AddTool installs this filter on widgets only.
        auto* widget = static_cast<QWidget*>(watched);
        const QString tip = TipFor(widget);
        if (tip.isEmpty()) {
            // Clears a tip that may still be showing from another tool.
            QToolTip::hideText();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget);
            platform::PostEventWhenPainted("tip", tip.toStdString());
        }
        // The event ends here even without a tip, so the widget does not handle it as well.
        return true;
    }
};

CToolTipCtrl::CToolTipCtrl() : m_tools(std::make_unique<Tools>()) {}

CToolTipCtrl::~CToolTipCtrl() {
    // The widgets may outlive the control, so the filter is taken off each of them.
    for (const auto& [widget, id] : m_tools->textIds) {
        if (m_tools->textIds.count(widget)) widget->removeEventFilter(m_tools.get());
    }
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD) {
    if (!parent || !parent->GetSafeHwnd() || m_tools->created) return FALSE;
    m_tools->created = true;
    // The control's own window is a pop-up that is never a child of the
    // page (a walk over the page's children does not meet it); Qt shows the
    // tips themselves.
    auto* window = new QWidget(nullptr, Qt::ToolTip);
    AttachImpl(new platform::WndImpl(this, window));
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL activate) {
    m_tools->active = activate != FALSE;
    if (!m_tools->active) QToolTip::hideText();
}

// Returns the width set before, -1 on the first call; a width of 0 or less turns wrapping off.
int CToolTipCtrl::SetMaxTipWidth(int width) { return std::exchange(m_tools->maxWidth, width); }

BOOL CToolTipCtrl::AddTool(CWnd* tool, UINT textId, const RECT*, UINT) {
    if (!m_tools->created || !tool || !tool->Impl() || !tool->Impl()->widget()) return FALSE;
    QWidget* widget = tool->Impl()->widget();
    // The filter and the connection are made once per widget; adding the same tool again only
    // replaces its text id.
    if (!m_tools->textIds.count(widget)) {
        widget->installEventFilter(m_tools.get());
        // The widget is already being destroyed when this runs, so its pointer serves only as the
        // key to erase.
        QObject::connect(widget, &QObject::destroyed, m_tools.get(),
                         [tools = m_tools.get(), widget] { tools->textIds.erase(widget); });
    }
    m_tools->textIds[widget] = textId;
    return TRUE;
}

void CToolTipCtrl::RelayEvent(MSG*) {}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(m_tools->textIds.size()); }

std::string CToolTipCtrl::GetTipText(const CWnd* tool) const {
    if (!tool || !tool->Impl()) return {};
    return m_tools->TipFor(tool->Impl()->widget()).toStdString();
}
