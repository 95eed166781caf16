// A started player on a scripted graph whose control sheet a test drives
// from inside the sheet's modal loop (the modal dialog handler).
#pragma once

#include "controlpanel/TavrinSheet.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Menu.h"
#include "platform/afx/MessageBox.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"
#include "support/ScriptedPlayer.h"
#include "support/TinyMeshes.h"

#include "platform/afx/WndImpl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSlider>

#include <filesystem>
#include <fstream>
#include <functional>

namespace controlpanel_tests {

class SheetTest : public testing_support::ScriptedPlayerTest {
protected:
    // The sheet loads the workbench's default images from beside the
    // program (the private folder here); a player installed whole has them.
    void SetUp() override {
        ScriptedPlayerTest::SetUp();
        const std::filesystem::path images = m_dir / "media" / "image";
        std::filesystem::create_directories(images);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (const char* name : {"defaulta.png", "defaultb.png"})
            ASSERT_TRUE(image.save(QString::fromStdString((images / name).string()), "PNG"));
        const std::filesystem::path geometry = m_dir / "media" / "geometry";
        std::filesystem::create_directories(geometry);
        for (const char* name : {"defaulta.x", "defaultb.x"}) std::ofstream(geometry / name) << testing_support::kCubeX;
    }
    // Opens the sheet with Ctrl+T's command; inside, `inside` runs with the
    // open sheet and returns the button that ends it.
    // A dialog opened from inside the sheet goes to `nested` (Cancel without one).
    void OpenSheet(std::function<int(CTavrinSheet&)> inside, UINT command = ID_CONTROL,
                   std::function<int(platform::ModalDialogView&)> nested = {}) {
        bool ran = false;
        {
            const platform::ScopedSeams seams({.modalDialog = [&](platform::ModalDialogView& view) {
                if (ran || !Doc()->m_pSheet) return nested ? nested(view) : IDCANCEL;
                ran = true;
                return inside(*Doc()->m_pSheet);
            }});
            Command(command);
        }
        ASSERT_TRUE(ran) << "the sheet did not open";
    }
    // The Qt widget of a control of a page or the sheet.
    template <class W>
    static W* Widget(CWnd& parent, int id) {
        CWnd* control = parent.GetDlgItem(id);
        return control && control->Impl() ? qobject_cast<W*>(control->Impl()->widget()) : nullptr;
    }
    // Clicks a button as the user's click does (it toggles a check box).
    static void Click(CWnd& parent, int id) {
        auto* button = Widget<QAbstractButton>(parent, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Chooses entry index of a combo box as the user would.
    static void Choose(CWnd& page, int id, int index) {
        auto* combo = Widget<QComboBox>(page, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Type(CWnd& page, int id, const char* text) {
        auto* edit = Widget<QLineEdit>(page, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(text);
    }
    // Moves a track bar as the user's hand would (its parent hears of it).
    static void Slide(CWnd& page, int id, int position) {
        auto* slider = Widget<QSlider>(page, id);
        ASSERT_NE(slider, nullptr) << id;
        slider->triggerAction(QAbstractSlider::SliderMove);
        slider->setValue(position);
    }
};

}  // namespace controlpanel_tests
