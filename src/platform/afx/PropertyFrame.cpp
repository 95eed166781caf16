/*
 * Builds a modal tabbed dialog from descriptions of pages and fields, and hands the edited values
 * back through each page's apply function. RunPropertyFrame makes a Frame, which holds one
 * FieldEditor per field; the editor turns its widget's content into a text or a double and reports
 * changes to the frame. A change makes the frame dirty, and OK, Cancel and Apply all go through
 * Press, which applies only while the frame is dirty. A test's handler works through the same
 * Press, so it takes the path of a user's click. Page and field numbers index m_pages and
 * m_editors alike, so the two must keep the same order.
 */
#include "platform/afx/PropertyFrame.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/QtHandles.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <utility>

namespace platform {
namespace {

// Keeps the low 24 bits and pads to six digits: 255 becomes "#0000FF".
QString ColourText(double value) {
    const auto rgb = static_cast<unsigned>(value) & 0xFFFFFFu;
    return QString::asprintf("#%06X", rgb);
}

// The editor of one field and the texts it shows and takes.
class FieldEditor {
public:
    // Copies the field and makes the widget as a child of parent, which owns it. The connections
    // hold this, so an editor must stay at its address once made.
    FieldEditor(const PropertyField& field, QWidget* parent, std::function<void()> changed)
        : m_field(field), m_changed(std::move(changed)) {
        switch (field.kind) {
        case PropertyField::Kind::Boolean: {
            auto* box = new QCheckBox(parent);
            QObject::connect(box, &QCheckBox::toggled, box, [this] { m_changed(); });
            m_widget = box;
            break;
        }
        case PropertyField::Kind::Choice: {
            auto* combo = new QComboBox(parent);
            for (const std::string& c : field.choices) combo->addItem(QString::fromStdString(c));
            QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { m_changed(); });
            m_widget = combo;
            break;
        }
        case PropertyField::Kind::Colour: {
            auto* button = new QPushButton(parent);
            // The button's text is where the colour is stored: the chooser starts from it and
            // SetText writes it back. A cancelled chooser returns an invalid colour, which leaves
            // the button as it was.
            QObject::connect(button, &QPushButton::clicked, button, [this, button] {
                const QColor chosen = QColorDialog::getColor(QColor(button->text()), button->window(),
                                                             QString::fromStdString(m_field.name),
                                                             QColorDialog::DontUseNativeDialog);
                if (chosen.isValid()) SetText(chosen.name().toUpper().toStdString());
            });
            m_widget = button;
            break;
        }
        default: {
            auto* edit = new QLineEdit(parent);
            // textEdited tells of typing only, not of setText(), so SetText has to report its
            // change itself while SetValue can fill the field silently.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { m_changed(); });
            m_widget = edit;
            break;
        }
        }
        // The signals are already connected here, so a switch that starts on or any colour calls
        // changed before the constructor returns.
        SetValue(field.value);
    }

    QWidget* Widget() const { return m_widget; }
    const PropertyField& Field() const { return m_field; }

    std::string Text() const {
        if (auto* box = qobject_cast<QCheckBox*>(m_widget)) return box->isChecked() ? "1" : "0";
        if (auto* combo = qobject_cast<QComboBox*>(m_widget)) return combo->currentText().toStdString();
        if (auto* button = qobject_cast<QPushButton*>(m_widget)) return button->text().toStdString();
        // The cast holds because the constructor makes no other kind of widget than these four.
        return static_cast<QLineEdit*>(m_widget)->text().toStdString();
    }

    // Returns false, changing nothing, for a choice not in the list or a colour name Qt does not
    // know. For a switch, any text but "0" or blanks means on, so "yes" sets it and " 0 " clears
    // it. Switches and choices report through their signals, which stay quiet when the state is
    // already the one asked for.
    bool SetText(const std::string& text) {
        const QString value = QString::fromStdString(text);
        if (auto* box = qobject_cast<QCheckBox*>(m_widget)) {
            box->setChecked(value.trimmed() != "0" && !value.trimmed().isEmpty());
        } else if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
            const int index = combo->findText(value);
            if (index < 0) return false;
            combo->setCurrentIndex(index);
        } else if (auto* button = qobject_cast<QPushButton*>(m_widget)) {
            if (!QColor::isValidColorName(value)) return false;
            const QColor colour(value);
            // Any known name is brought to the one form that ColourText also writes: "red" becomes
            // "#FF0000".
            button->setText(colour.name().toUpper());
            button->setStyleSheet(QString("background-color: %1;").arg(colour.name()));
            m_changed();
        } else {
            static_cast<QLineEdit*>(m_widget)->setText(value);
            m_changed();
        }
        return true;
    }

    // The value the text stands for; false when it stands for none.
    bool Value(double* value) const {
        if (auto* box = qobject_cast<QCheckBox*>(m_widget)) {
            *value = box->isChecked() ? 1 : 0;
            return true;
        }
        if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
            *value = combo->currentIndex();
            // The index is -1 when nothing is selected, as in an empty list, and that is no value.
            return combo->currentIndex() >= 0;
        }
        if (auto* button = qobject_cast<QPushButton*>(m_widget)) {
            // Packs the channels as 0xRRGGBB, the reverse of ColourText: "#FF8000" gives 255 *
            // 65536 + 128 * 256 + 0 = 16744448.
            const QColor c(button->text());
            *value = c.isValid() ? static_cast<double>((c.red() << 16) | (c.green() << 8) | c.blue()) : 0;
            return c.isValid();
        }
        // A whole number must parse as one, so "2.5" and an empty text are refused for Integer.
        // The field's minimum and maximum are not looked at here; the page's apply function judges
        // the range.
        bool ok = false;
        const QString text = static_cast<QLineEdit*>(m_widget)->text().trimmed();
        *value = m_field.kind == PropertyField::Kind::Integer ? static_cast<double>(text.toLongLong(&ok))
                                                              : text.toDouble(&ok);
        return ok && std::isfinite(*value);
    }

    // A colour button keeps its look, since its style sheet shows the chosen colour and a border
    // style would replace it; its mark is only recorded for IsMarked.
    void Mark(bool marked) {
        m_marked = marked;
        // The mark shows on the field itself; the frame says which and why.
        if (!qobject_cast<QPushButton*>(m_widget))
            m_widget->setStyleSheet(marked ? "border: 2px solid #d00000;" : "");
    }
    bool IsMarked() const { return m_marked; }

private:
    void SetValue(double value) {
        if (auto* box = qobject_cast<QCheckBox*>(m_widget)) {
            box->setChecked(value != 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(m_widget)) {
            combo->setCurrentIndex(static_cast<int>(value));
        } else if (qobject_cast<QPushButton*>(m_widget)) {
            SetText(ColourText(value).toStdString());
        } else if (m_field.kind == PropertyField::Kind::Integer) {
            // Written as a whole number so that every digit shows and toLongLong can read it back:
            // 1500000 stays "1500000", where the format below would give "1.5e+06".
            static_cast<QLineEdit*>(m_widget)->setText(QString::number(static_cast<long long>(value)));
        } else {
            static_cast<QLineEdit*>(m_widget)->setText(QString::number(value, 'g', 6));
        }
    }

    PropertyField m_field;
    std::function<void()> m_changed;
    QWidget* m_widget = nullptr;
    bool m_marked = false;
};

// The dialog itself and also the view of it that a test's handler gets. Once m_closed is set,
// Press does nothing more.
class Frame : public QDialog, public PropertyFrameView {
public:
    Frame(QWidget* owner, const std::string& caption, std::vector<PropertyFramePage> pages)
        : QDialog(owner), m_caption(caption), m_pages(std::move(pages)) {
        setWindowTitle(QString::fromStdString(caption));
        setProperty("pomrelRole", "property-frame");
        auto* layout = new QVBoxLayout(this);
        auto* tabs = new QTabWidget(this);
        layout->addWidget(tabs);
        m_editors.resize(m_pages.size());
        for (std::size_t p = 0; p < m_pages.size(); ++p) {
            auto* page = new QWidget(tabs);
            auto* form = new QFormLayout(page);
            for (const PropertyField& field : m_pages[p].fields) {
                // The callback can run while the editor is being made, when m_apply is still null;
                // Changed allows for that.
                auto editor = std::make_unique<FieldEditor>(field, page, [this] { Changed(); });
                form->addRow(QString::fromStdString(Label(field)), editor->Widget());
                m_editors[p].push_back(std::move(editor));
            }
            tabs->addTab(page, QString::fromStdString(m_pages[p].title));
        }
        m_problem = new QLabel(this);
        m_problem->setStyleSheet("color: #d00000;");
        m_problem->setWordWrap(true);
        layout->addWidget(m_problem);
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
        layout->addWidget(buttons);
        m_apply = buttons->button(QDialogButtonBox::Apply);
        m_apply->setEnabled(false);
        // The button box emits accepted and rejected for OK and Cancel but neither for Apply, so
        // Apply's own click is connected.
        connect(m_apply, &QPushButton::clicked, this, [this] { Press(kApplyButton); });
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { Press(IDOK); });
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { Press(IDCANCEL); });
        // Filling the editors may have called Changed, yet nothing has been edited so far; without
        // this, OK on an untouched frame would apply every page.
        m_dirty = false;
    }

    std::string Caption() const override { return m_caption; }
    int PageCount() const override { return static_cast<int>(m_pages.size()); }
    std::string PageTitle(int page) const override { return ValidPage(page) ? m_pages[page].title : std::string(); }
    int FieldCount(int page) const override { return ValidPage(page) ? static_cast<int>(m_editors[page].size()) : 0; }
    std::string FieldName(int page, int field) const override {
        const FieldEditor* e = Editor(page, field);
        return e ? e->Field().name : std::string();
    }
    std::string FieldText(int page, int field) const override {
        const FieldEditor* e = Editor(page, field);
        return e ? e->Text() : std::string();
    }
    // False both for a page or field number out of range and for a text the editor refuses.
    bool SetFieldText(int page, int field, const std::string& text) override {
        FieldEditor* e = Editor(page, field);
        return e && e->SetText(text);
    }
    bool IsMarked(int page, int field) const override {
        const FieldEditor* e = Editor(page, field);
        return e && e->IsMarked();
    }
    bool IsApplyEnabled() const override { return m_apply->isEnabled(); }

    // Cancel is handled first, so unapplied values are neither checked nor handed over. A refused
    // Apply returns true even for OK, which keeps the frame open for a correction. OK with nothing
    // changed closes without calling any apply function.
    bool Press(int button) override {
        if (m_closed) return false;
        if (button == IDCANCEL) return Close(QDialog::Rejected);
        if (m_dirty && !Apply()) return true;
        if (button == IDOK) return Close(QDialog::Accepted);
        return true;
    }

    // Lets RunPropertyFrame see whether a handler has already closed the frame.
    bool Closed() const { return m_closed; }

    // Where the editors and buttons stand on the screen, for the log and
    // the event stream ("control").
    void LogPlaces() const {
        auto place = [](const char* what, const std::string& name, const QWidget* w) {
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            LOG_DEBUG("properties", "property frame %s \"%s\" at %d %d %d %d", what, name.c_str(), at.x(), at.y(),
                      w->width(), w->height());
            PostEventF("control", "%s at %d %d %d %d", name.c_str(), at.x(), at.y(), w->width(), w->height());
        };
        for (const auto& page : m_editors)
            for (const auto& e : page) place("field", e->Field().name, e->Widget());
        place("button", "Apply", m_apply);
    }

protected:
    // Escape and the window's close button arrive here; sending them through Press sets m_closed
    // as the Cancel button does. Close ends the dialog with done(), not reject(), so this does not
    // call itself.
    void reject() override { Press(IDCANCEL); }
    // The places are told once the window manager has placed the frame:
    // at its first paint.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_placesTold) {
            m_placesTold = true;
            // Queued, so that this first paint is finished before the positions are read.
            QTimer::singleShot(0, this, [this] { LogPlaces(); });
        }
        return QDialog::event(e);
    }

private:
    // Numeric fields show their range: "Gain" from 0 to 2.5 reads "Gain (0 to 2.5)".
    static std::string Label(const PropertyField& f) {
        if (f.kind != PropertyField::Kind::Integer && f.kind != PropertyField::Kind::Number) return f.name;
        return f.name + " (" + QString::number(f.minimum, 'g', 6).toStdString() + " to " +
               QString::number(f.maximum, 'g', 6).toStdString() + ")";
    }
    bool ValidPage(int page) const { return page >= 0 && page < static_cast<int>(m_pages.size()); }
    // The one range check for field access: a bad page or field gives null, which the callers turn
    // into an empty text or false.
    FieldEditor* Editor(int page, int field) const {
        if (!ValidPage(page) || field < 0 || field >= static_cast<int>(m_editors[page].size())) return nullptr;
        return m_editors[page][field].get();
    }
    void Changed() {
        m_dirty = true;
        if (m_apply) m_apply->setEnabled(true);
    }
    // Marks the field, brings its tab to the front and says why. Tabs were added in the order of
    // m_pages, so the page number is also the tab index.
    void Refuse(int page, int field, const char* why) {
        FieldEditor* e = Editor(page, field);
        if (!e) return;
        e->Mark(true);
        e->Widget()->setFocus();
        if (auto* tabs = findChild<QTabWidget*>()) tabs->setCurrentIndex(page);
        const std::string text = "\"" + e->Field().name + "\": " + why;
        m_problem->setText(QString::fromStdString(text));
        LOG_INFO("properties", "property frame \"%s\": %s", m_caption.c_str(), text.c_str());
    }
    // Every page's values to its object, stopping at the first refusal.
    bool Apply() {
        // Marks of an earlier attempt go first, so that only the field refused this time is shown.
        for (auto& page : m_editors)
            for (auto& e : page) e->Mark(false);
        m_problem->clear();
        // Pages are handed over one by one, each only when all its texts are values. If the second
        // of three pages is refused, the first has already taken its values and the third was not
        // asked; the frame stays dirty, so the next attempt goes through all three again.
        for (int p = 0; p < PageCount(); ++p) {
            std::vector<double> values;
            for (int f = 0; f < FieldCount(p); ++f) {
                double v = 0;
                if (!m_editors[p][f]->Value(&v)) {
                    Refuse(p, f, "not a value of this kind.");
                    return false;
                }
                values.push_back(v);
            }
            // A page without an apply function counts as having accepted its values.
            const int refused = m_pages[p].apply ? m_pages[p].apply(values) : -1;
            if (refused >= 0) {
                Refuse(p, refused, "the value was not accepted.");
                return false;
            }
        }
        // Reached only when every page has accepted; a refusal leaves Apply enabled.
        m_dirty = false;
        m_apply->setEnabled(false);
        LOG_DEBUG("properties", "property frame \"%s\": applied", m_caption.c_str());
        PostEvent("applied", m_caption);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->update();
        return true;
    }
    // The flag is set before done(), so a Press that arrives while the dialog is ending finds it
    // closed. The result is always false, which Press passes on as "no longer open".
    bool Close(int result) {
        m_closed = true;
        done(result);
        return false;
    }

    std::string m_caption;
    std::vector<PropertyFramePage> m_pages;
    // Held by pointer because the signal connections refer to the editor: growing the vector moves
    // the pointers, not the editors.
    std::vector<std::vector<std::unique_ptr<FieldEditor>>> m_editors;
    QLabel* m_problem = nullptr;
    QPushButton* m_apply = nullptr;
    // Set by Changed and cleared by an Apply that every page accepted; while false, OK and Apply
    // hand nothing over.
    bool m_dirty = false;
    bool m_closed = false;
    bool m_placesTold = false;
};

}  // namespace

// Returns only when the frame is closed. Without an owner widget the frame has no parent, and x
// and y are not used.
void RunPropertyFrame(HWND owner, int x, int y, const std::string& caption, std::vector<PropertyFramePage> pages) {
    QWidget* ownerWidget = WidgetFromHandle(owner);
    Frame frame(ownerWidget ? ownerWidget->window() : nullptr, caption, std::move(pages));
    // A top-level window is moved in screen coordinates, so the owner's client position is
    // converted first.
    if (ownerWidget) frame.move(ownerWidget->mapToGlobal(QPoint(x, y)));
    LOG_DEBUG("properties", "property frame \"%s\" open with %d pages", caption.c_str(), frame.PageCount());
    if (const PropertyFrameHandler handler = CurrentSeams().propertyFrame) {
        // The handler drives the frame directly, without exec(). The frame lives on this stack, so
        // the handler must not keep the reference.
        handler(frame);
        // A handler that leaves the frame open counts as Cancel: what it applied stays, the rest
        // is dropped.
        if (!frame.Closed()) frame.Press(IDCANCEL);
    } else {
        frame.exec();
    }
    LOG_DEBUG("properties", "property frame \"%s\" closed", caption.c_str());
}

}  // namespace platform
