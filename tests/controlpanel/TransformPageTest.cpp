// The transform page inside the real sheet on the offscreen platform: the
// list of registered transforms, choosing one, the slider's scroll codes,
// the remembered choice, the input buttons, the property frame, saving the
// view and a failed image load.
#include "SheetFixture.h"

#include "app/TavrinApp.h"
#include "effects/TavrinView.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/PropertyFrame.h"
#include "platform/com/Ole.h"
#include "platform/com/Registry.h"
#include "platform/dx/DXTransform.h"
#include "platform/sys/Text.h"
#include "support/TransformCatalog.h"

#include <QImage>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <fstream>
#include <set>

using namespace controlpanel_tests;

namespace {

// Runs a test's body on the transform page of an open sheet. The body returns nothing, unlike the
// lambda of OpenSheet, so ASSERT can be used in it; a failed ASSERT leaves only the body, and the
// sheet still closes with the given button. StartOn has to come before OnPage, which needs the
// view and the document.
class TransformPageTest : public SheetTest {
protected:
    // Opens the sheet on the transform page and runs inside with it.
    // The page is the start page only from the second opening on: an
    // earlier opening has built the 3-D scene.
    void OnPage(const std::function<void(CTavrinPageTransform&)>& inside, int button = IDCANCEL) {
        if (!View()->m_cpScene) View()->BuildScene();
        Doc()->m_nActivePage = 2;
        OpenSheet([&](CTavrinSheet& sheet) {
            EXPECT_EQ(sheet.GetActiveIndex(), 2);
            inside(sheet.m_pageTransform);
            return button;
        });
    }
    // Read from the application at each use, so no test holds on to a view pointer across a start.
    static CTavrinView* View() { return TavrinApp()->m_pView; }
    static QListWidget* List(CTavrinPageTransform& page) { return Widget<QListWidget>(page, IDC_TRANSFORMS); }
    // Chooses the row showing name as the user's click does.
    static void ChooseNamed(CTavrinPageTransform& page, const std::string& name) {
        // The match is exact and takes case into account, and a name found twice fails as well as
        // a missing one. The ASSERT leaves only this helper: the caller goes on with the row
        // chosen before.
        QListWidget* list = List(page);
        const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        // Making the row current is what sets off the page's selection handling, so the view has
        // the new transform when this returns.
        list->setCurrentItem(found.front());
    }
    static bool Enabled(CTavrinPageTransform& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    // The names of the registered classes of category, as the registry has them.
    static std::multiset<std::string> NamesOf(const CATID& category) {
        // A multiset, since two classes may be registered under one name and the list then has to
        // show a row for each.
        std::multiset<std::string> names;
        for (const auto& [id, name] : TransformsOfCategory(category)) names.insert(name);
        return names;
    }
};

TEST_F(TransformPageTest, ListsEveryRegisteredTransformSortedAndChoosesTheClassOfTheName) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        std::multiset<std::string> expected = NamesOf(CATID_DXImageTransform);
        // Transforms with 3-D output are expected only if the view got its Direct3D Retained Mode
        // object. merge moves the names over and keeps duplicates.
        if (View()->m_cpD3DRM) expected.merge(NamesOf(CATID_DX3DTransform));
        QListWidget* list = List(page);
        std::vector<std::string> shown;
        for (int row = 0; row < list->count(); ++row) shown.push_back(list->item(row)->text().toStdString());
        // Comparing as multisets ignores the order, which is why the sorting has its own check
        // next.
        EXPECT_EQ(std::multiset<std::string>(shown.begin(), shown.end()), expected);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
            return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
        }));
        // Every row's item data leads to the class registered under its name.
        for (int row = 0; row < list->count(); ++row) {
            // Sorting parts a row's number from the class's place in m_clsids, so the row carries
            // that index as item data. It is checked against the count before it is used on the
            // array.
            const DWORD_PTR index = page.m_transformList.GetItemData(row);
            ASSERT_LT(index, static_cast<DWORD_PTR>(page.m_nTransformCount));
            std::string name;
            ASSERT_TRUE(SUCCEEDED(DXGetClassDisplayName(page.m_clsids[index], &name)));
            EXPECT_EQ(name, shown[row]);
        }
        // The remembered row 0 was chosen as the page was made.
        EXPECT_EQ(list->currentRow(), 0);
        // Nothing has been clicked yet, so the transform in the view comes from the page's own
        // choice of row 0.
        EXPECT_NE(View()->m_cpTransform.p(), nullptr);

        ChooseNamed(page, "Crossfade");
        EXPECT_EQ(page.m_nSelectedRow, list->currentRow());
        // Crossfade takes at most two inputs and needs only one; the input buttons follow from
        // these two limits.
        EXPECT_EQ(View()->m_nMaxInputs, 2u);
        EXPECT_EQ(View()->m_nRequiredInputs, 1u);
    });
}

TEST_F(TransformPageTest, ControlsFollowTheChosenTransform) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        struct Case {
            const char* name;  // null: the selection is cleared
            bool animated;
            bool none, one, two;
        };
        // A button is enabled when the transform accepts that number of inputs. Crossfade needs
        // one and takes up to two, so 1 and 2 are on and 0 is off; Invert leaves only 1. With no
        // selection everything is off, the slider and the play buttons included.
        const Case cases[] = {
            {"Crossfade", true, false, true, true},
            {"Invert", true, false, true, false},
            {nullptr, false, false, false, false},
        };
        for (const Case& c : cases) {
            if (c.name) {
                ChooseNamed(page, c.name);
            } else {
                // Setting a list box's selection from code sends its parent no notice, so the
                // handler is called by hand.
                page.m_transformList.SetCurSel(-1);
                page.OnTransformSelected();
            }
            const std::string what = c.name ? c.name : "no selection";
            EXPECT_EQ(Enabled(page, IDC_FORWARD), c.animated) << what;
            EXPECT_EQ(Enabled(page, IDC_BACKWARD), c.animated) << what;
            EXPECT_EQ(Enabled(page, IDC_PROGRESS), c.animated) << what;
            EXPECT_EQ(Enabled(page, IDC_INPUTS_0), c.none) << what;
            EXPECT_EQ(Enabled(page, IDC_INPUTS_1), c.one) << what;
            EXPECT_EQ(Enabled(page, IDC_INPUTS_2), c.two) << what;
        }
    });
}

// The view's device shades with Gouraud until a transform with 3-D output is chosen. That choice
// sets m_b3DChosen and switches to flat shading, and going back to a 2-D transform does not undo
// it.
TEST_F(TransformPageTest, AThreeDChoiceDrawsFlatFromThenOn) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Crossfade");
        ASSERT_TRUE(View()->m_cpDevice);
        // The quality value also holds light and fill bits; the mask leaves just the shading mode
        // to compare.
        EXPECT_EQ(View()->m_cpDevice->GetQuality() & D3DRMSHADE_MASK, D3DRMSHADE_GOURAUD);
        EXPECT_FALSE(page.m_b3DChosen);
        ChooseNamed(page, "Explode");
        EXPECT_TRUE(View()->m_bOutputIs3D);
        EXPECT_TRUE(page.m_b3DChosen);
        EXPECT_EQ(View()->m_cpDevice->GetQuality() & D3DRMSHADE_MASK, D3DRMSHADE_FLAT);
        EXPECT_TRUE(Enabled(page, IDC_INPUTS_1)) << "Explode takes mesh A";
        // The way back matters: a switch that merely followed the current transform would return
        // to Gouraud here.
        ChooseNamed(page, "Crossfade");
        EXPECT_EQ(View()->m_cpDevice->GetQuality() & D3DRMSHADE_MASK, D3DRMSHADE_FLAT);
    });
}

TEST_F(TransformPageTest, WithoutRetainedModeNoThreeDTransformIsListed) {
    // Retained mode is taken away only around the start, when the view asks for it, and given back
    // at once so that later tests find it.
    platform::SetRetainedMode3Available(false);
    StartOn();
    platform::SetRetainedMode3Available(true);
    // Shows that the start really ran without it; otherwise the checks below would prove nothing.
    ASSERT_FALSE(View()->m_cpD3DRM);
    OnPage([&](CTavrinPageTransform& page) {
        const std::multiset<std::string> threeD = NamesOf(CATID_DX3DTransform);
        // With no 3-D class registered the loop below would pass whatever the list shows.
        ASSERT_FALSE(threeD.empty());
        QListWidget* list = List(page);
        for (int row = 0; row < list->count(); ++row)
            EXPECT_EQ(threeD.count(list->item(row)->text().toStdString()), 0u) << list->item(row)->text().toStdString();
        ChooseNamed(page, "Crossfade");
        EXPECT_NE(View()->m_cpTransform.p(), nullptr) << "2-D transforms work as before";
    });
}

TEST_F(TransformPageTest, SliderScrollCodesMoveTheViewsProgress) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Wipe");
        struct Case {
            float before;
            UINT code;
            int pos;
            float progress;  // what the view receives
            int slider;      // where the bar stands
        };
        // The bar has 500 positions for a progress of 1, so 250 stands for 0.5. A line step is 1
        // position or 0.002, a page step 10 positions or 0.02: page down from 0.5 gives 0.52 and
        // position 260. Ending the track changes nothing.
        const Case cases[] = {
            {0.0f, TB_THUMBTRACK, 250, 0.5f, 250},   {0.5f, TB_THUMBPOSITION, 100, 0.2f, 100},
            {0.5f, TB_LINEDOWN, 0, 0.502f, 251},     {0.5f, TB_PAGEUP, 0, 0.48f, 240},
            {0.5f, TB_PAGEDOWN, 0, 0.52f, 260},      {0.5f, TB_ENDTRACK, 0, 0.5f, 250},
            // Past the ends the view still learns the number; the bar stays in range.
            {0.0f, TB_LINEUP, 0, -0.002f, 0},        {1.0f, TB_PAGEDOWN, 0, 1.02f, 500},
        };
        for (const Case& c : cases) {
            View()->SetProgress(c.before, nullptr);
            // Laid out as a scroll message: the code in the low word, the position in the high
            // word, where only the two thumb codes use it. The last argument is the address of the
            // control object, by which the page knows its slider.
            page.SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<int>(c.code), c.pos),
                             reinterpret_cast<LPARAM>(&page.m_progress));
            EXPECT_NEAR(View()->m_fProgress, c.progress, 1e-6) << c.code << " from " << c.before;
            EXPECT_EQ(page.m_progress.GetPos(), c.slider) << c.code << " from " << c.before;
        }
        // Another control's scrolling is not the slider's.
        View()->SetProgress(0.3f, nullptr);
        // Position 400 would give 0.8 if the page did not look at which control sent the message.
        page.SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<int>(TB_THUMBTRACK), 400),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_BOUNCE)));
        EXPECT_FLOAT_EQ(View()->m_fProgress, 0.3f);
    });
}

TEST_F(TransformPageTest, TheNextOpeningChoosesTheRememberedRowAndBounce) {
    StartOn();
    // Kept outside the lambdas because the first page is gone when the second opening is compared
    // with it. The row is looked up by name, as its place depends on which transforms are
    // registered.
    int row = -1;
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Wipe");
        row = List(page)->currentRow();
        Click(page, IDC_BOUNCE);
        EXPECT_TRUE(page.m_bBounce);
    });
    // OnPage closes with cancel by default, so the row and the bounce mark are remembered even
    // when the sheet is cancelled.
    EXPECT_EQ(Doc()->m_nTransformValues[0], row);
    EXPECT_GT(Doc()->m_nTransformValues[1], 70);
    EXPECT_EQ(Doc()->m_nTransformValues[4], TRUE);
    OnPage([&](CTavrinPageTransform& page) {
        EXPECT_EQ(List(page)->currentRow(), row);
        EXPECT_EQ(List(page)->currentItem()->text(), "Wipe");
        EXPECT_TRUE(page.IsBounceChecked());
        EXPECT_NE(View()->m_cpPropPages.p(), nullptr) << "the remembered transform was made again";
    });
}

TEST_F(TransformPageTest, InputButtonsSetTheViewsInputCount) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Invert");
        Click(page, IDC_INPUTS_1);
        // Invert comes first so that the count is known to be 1 before Crossfade raises it to 2.
        EXPECT_EQ(View()->m_nShownInputCount, 1u);
        ChooseNamed(page, "Crossfade");
        Click(page, IDC_INPUTS_2);
        EXPECT_EQ(View()->m_nShownInputCount, 2u);
        EXPECT_EQ(Widget<QAbstractButton>(page, IDC_INPUTS_2)->isChecked(), true);
        // The input buttons exclude each other: pressing 2 releases 1.
        EXPECT_EQ(Widget<QAbstractButton>(page, IDC_INPUTS_1)->isChecked(), false);
    });
}

// Walks one property frame through refusal, correction and closing, then reads the values back
// from the transform itself. Press returns true while the frame stays open and false once OK has
// closed it.
TEST_F(TransformPageTest, SettingsEditTheTransformAndRefusedValuesStayMarked) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Zig Zag");
        CComPtr<IDXTPropertyDescription> described;
        // Asks the transform in the view for its property description, so the values read at the
        // end come from the same object that the frame edited.
        ASSERT_TRUE(SUCCEEDED(View()->m_cpTransform.QueryInterface(IID_IDXTPropertyDescription, &described)));
        ULONG teethAt = 0, depthAt = 0, directionAt = 0;
        // Fields are looked up by name because the frame lists them in the transform's own order,
        // and these indexes serve both the frame and the description.
        ASSERT_TRUE(SUCCEEDED(described->FindProperty("Teeth", &teethAt)));
        ASSERT_TRUE(SUCCEEDED(described->FindProperty("Depth", &depthAt)));
        ASSERT_TRUE(SUCCEEDED(described->FindProperty("Direction", &directionAt)));
        const int teeth = static_cast<int>(teethAt), depth = static_cast<int>(depthAt);
        const int direction = static_cast<int>(directionAt);
        int frames = 0;
        // The handler must be in place before the settings button is clicked and stay until the
        // click returns, so it lives to the end of this lambda.
        const platform::ScopedSeams seams({.propertyFrame = [&](platform::PropertyFrameView& frame) {
            ++frames;
            EXPECT_EQ(frame.Caption(), "Testing");
            ULONG count = 0;
            described->GetPropertyCount(&count);
            ASSERT_EQ(frame.FieldCount(0), static_cast<int>(count));
            EXPECT_EQ(frame.FieldName(0, teeth), "Teeth");
            EXPECT_EQ(frame.FieldText(0, teeth), "8");
            EXPECT_EQ(frame.FieldText(0, direction), "Right");
            // Nothing has been edited yet; the first SetFieldText turns Apply on.
            EXPECT_FALSE(frame.IsApplyEnabled());
            // A value out of the transform's range is refused: marked, open.
            ASSERT_TRUE(frame.SetFieldText(0, teeth, "999"));
            EXPECT_TRUE(frame.IsApplyEnabled());
            EXPECT_TRUE(frame.Press(platform::kApplyButton));
            EXPECT_TRUE(frame.IsMarked(0, teeth));
            // Text that is no number at all is refused before the transform sees it.
            ASSERT_TRUE(frame.SetFieldText(0, depth, "deep"));
            ASSERT_TRUE(frame.SetFieldText(0, teeth, "12"));
            // One bad field is enough to keep the frame open on OK. Depth gets the mark, while
            // teeth, now a valid 12, loses the one it had from 999.
            EXPECT_TRUE(frame.Press(IDOK));
            EXPECT_TRUE(frame.IsMarked(0, depth));
            EXPECT_FALSE(frame.IsMarked(0, teeth));
            ASSERT_TRUE(frame.SetFieldText(0, depth, "0.25"));
            ASSERT_TRUE(frame.SetFieldText(0, direction, "Down"));
            // Direction is a choice among fixed names. An unknown name is turned down on entry and
            // the field keeps Down, which is read back as 1 at the end.
            EXPECT_FALSE(frame.SetFieldText(0, direction, "Sideways"));
            EXPECT_TRUE(frame.Press(platform::kApplyButton));
            EXPECT_FALSE(frame.IsApplyEnabled());
            EXPECT_FALSE(frame.IsMarked(0, depth));
            EXPECT_FALSE(frame.Press(IDOK)) << "OK closes the frame";
        }});
        // The generation id is taken before and after the frame. It has to differ, since a changed
        // id is how users of a transform learn that its output is out of date.
        ULONG before = 0;
        View()->m_cpTransform->GetGenerationId(&before);
        Click(page, IDC_SETTINGS);
        EXPECT_EQ(frames, 1);
        double values[3] = {};
        described->GetProperty(teethAt, &values[0]);
        described->GetProperty(depthAt, &values[1]);
        described->GetProperty(directionAt, &values[2]);
        EXPECT_EQ(values[0], 12);
        EXPECT_DOUBLE_EQ(values[1], 0.25);
        EXPECT_EQ(values[2], 1);
        ULONG after = 0;
        View()->m_cpTransform->GetGenerationId(&after);
        EXPECT_NE(after, before);
    });
}

TEST_F(TransformPageTest, SettingsWithoutPropertiesOpenNothing) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Invert");
        int frames = 0;
        const platform::ScopedSeams seams({.propertyFrame = [&](platform::PropertyFrameView&) { ++frames; }});
        Click(page, IDC_SETTINGS);
        // A frame is expected exactly when the view holds property pages for the chosen transform,
        // so the click must never open one for a transform without them.
        EXPECT_EQ(frames, View()->m_cpPropPages ? 1 : 0);
    });
}

TEST_F(TransformPageTest, SaveWritesThePngOfTheView) {
    StartOn();
    // The dialog's default extension goes to a name typed without one.
    struct Case {
        const char* typed;
        const char* written;
    };
    // The extension is added only when the last part of the path has none. The dot in folder.d
    // does not count, so folder.d/plain becomes folder.d/plain.png, while picture.PNG and
    // shot.jpeg stay as typed.
    const Case cases[] = {{"saved-blur", "saved-blur.png"},
                          {"saved.png", "saved.png"},
                          {"picture.PNG", "picture.PNG"},
                          {"shot.jpeg", "shot.jpeg"},
                          {"folder.d/plain", "folder.d/plain.png"}};
    // The folder exists beforehand, so a failure of the last case is about the name and not about
    // a missing directory.
    std::filesystem::create_directories(m_dir / "folder.d");
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Wipe");
        for (const Case& c : cases) {
            platform::FileDialogRequest asked;
            const platform::ScopedSeams seams({.fileDialog = [&](const platform::FileDialogRequest& r) {
                // The request is copied because the reference is good only during the callback,
                // while the checks run after the click.
                asked = r;
                return std::vector<std::string>{(m_dir / c.typed).string()};
            }});
            Click(page, IDC_SAVE);
            EXPECT_FALSE(asked.open);
            EXPECT_EQ(asked.filter, "Image Files (*.png)|*.png|All Files (*.*)|*.*||");
            EXPECT_EQ(asked.defaultExt, "png");
            // QImage stays null when the file is missing or cannot be read as an image, so this
            // covers both the name and the contents.
            QImage saved(QString::fromStdString((m_dir / c.written).string()));
            EXPECT_FALSE(saved.isNull()) << c.typed << " was not written as " << c.written;
            EXPECT_GT(saved.width(), 0);
            // Compared as strings, since two char pointers would be compared by address. The name
            // without the extension must not have been written as well.
            if (std::string(c.typed) != c.written) {
                EXPECT_FALSE(std::filesystem::exists(m_dir / c.typed)) << c.typed;
            }
        }
    });
}

TEST_F(TransformPageTest, OpenMenuLoadsOrReportsTheFailureInItsOwnWords) {
    StartOn();
    const std::string notImage = (m_dir / "notes.png").string();
    // The extension passes for an image but the contents do not, so the failure arises in loading
    // and not in the choice of the file.
    std::ofstream(notImage) << "these are words, not pixels";
    OnPage([&](CTavrinPageTransform& page) {
        struct Case {
            UINT command;
            std::vector<std::string> chosen;  // empty: the dialog is cancelled
            const char* message;              // the start of the message, null for none
            const char* folder;               // the end of the dialog's first folder
        };
        // Four ways through the button: an image that fails to load, a cancelled dialog, a mesh
        // that fails to load, and a menu closed without a choice, which is command 0 and opens no
        // dialog at all.
        const Case cases[] = {
            {ID_MENU_IMAGE_A, {notImage}, "Load surface returned error 0x", "/media/image"},
            {ID_MENU_IMAGE_B, {}, nullptr, "/media/image"},
            {ID_MENU_MESH_B, {notImage}, "Load mesh returned error 0x", "/media/geometry"},
            {0, {notImage}, nullptr, nullptr},
        };
        for (const Case& c : cases) {
            std::vector<platform::MessageBoxRequest> boxes;
            std::vector<platform::FileDialogRequest> dialogs;
            // One click passes through the menu, the file dialog and perhaps a message box, so all
            // three are answered here and nothing waits for a user.
            const platform::ScopedSeams seams({.fileDialog =
                                                   [&](const platform::FileDialogRequest& r) {
                                                       dialogs.push_back(r);
                                                       return c.chosen;
                                                   },
                                               .messageBox =
                                                   [&](const platform::MessageBoxRequest& r) {
                                                       boxes.push_back(r);
                                                       return IDOK;
                                                   },
                                               .popupMenu = [&](const platform::PopupMenuRequest&) { return c.command; }});
            Click(page, IDC_OPEN_INPUT);
            // Has to be an ASSERT, since dialogs[0] is read next.
            ASSERT_EQ(dialogs.size(), c.folder ? 1u : 0u) << c.command;
            if (c.folder) {
                std::string folder = dialogs[0].initialDir;
                // The folder's name on disk may be in another case, so it is lowered before the
                // comparison.
                std::transform(folder.begin(), folder.end(), folder.begin(), ::tolower);
                EXPECT_TRUE(folder.ends_with(c.folder)) << folder;
            }
            if (!c.message) {
                EXPECT_TRUE(boxes.empty()) << c.command;
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u) << c.command;
            // Only the beginning, the end and the line label are fixed; the error code and the
            // line number between them are left open.
            EXPECT_TRUE(boxes[0].text.starts_with(c.message)) << boxes[0].text;
            EXPECT_TRUE(boxes[0].text.ends_with("  File: TavrinPageTransform.")) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find("  Line: "), std::string::npos) << boxes[0].text;
            // The mask 0xF0 picks out the icon part of the type; the buttons are in the lowest
            // four bits.
            EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONEXCLAMATION);
        }
    });
}

}  // namespace

namespace {

TEST_F(TransformPageTest, ListBoxSortsWithoutRegardToCaseAndKeepsItemData) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        CListBox& list = page.m_transformList;
        // Empties the page's real list box and refills it, so what is tested is the list with the
        // styles the page gave it.
        list.ResetContent();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.GetCurSel(), LB_ERR);
        int data = 0;
        for (const char* name : {"beta", "Alpha", "gamma", "ALPHA", "Beta2", "alpha"}) {
            // AddString returns the row where sorting put the name, not the last row, so the item
            // data must go to that row.
            const int row = list.AddString(name);
            list.SetItemData(row, static_cast<DWORD_PTR>(data++));
        }
        // Equal names keep the order they came in.
        const char* sorted[] = {"Alpha", "ALPHA", "alpha", "beta", "Beta2", "gamma"};
        // Each number is the name's place in the order of adding. Alpha came second and so carries
        // 1; beta was added first with 0 and pushed down to row 3 by the three spellings of alpha,
        // and its data moved along.
        const DWORD_PTR dataOf[] = {1, 3, 5, 0, 4, 2};
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(list.GetText(row), sorted[row]) << row;
            EXPECT_EQ(list.GetItemData(row), dataOf[row]) << row;
        }
        // There are six rows, so 6 is one past the end. The error comes back as -1 converted to
        // the unsigned item data type.
        EXPECT_EQ(list.GetItemData(6), static_cast<DWORD_PTR>(LB_ERR));
        EXPECT_EQ(list.SetCurSel(4), 4);
        EXPECT_EQ(list.GetCurSel(), 4);
        // A row out of range does more than fail: the earlier selection of row 4 is cleared too.
        EXPECT_EQ(list.SetCurSel(9), LB_ERR);
        EXPECT_EQ(list.GetCurSel(), LB_ERR);
    });
}

// Needs no player: it follows one class from its id to the text form, then to its key and name in
// the registry, and tries keys that must not be found.
TEST(ClassNames, RegistryAnswersTheNamesOfRegisteredClassesOnly) {
    const CLSID wipe = TransformNamed(CATID_DXImageTransform, "Wipe");
    ASSERT_NE(wipe, GUID_NULL);

    // The text form has 32 hex digits, 4 hyphens and 2 braces, 38 characters, so 39 with the
    // closing null. That is also the count returned on success; a buffer of 38 gives 0.
    OLECHAR wide[39];
    EXPECT_EQ(StringFromGUID2(wipe, wide, 38), 0) << "no room for the null";
    ASSERT_EQ(StringFromGUID2(wipe, wide, 39), 39);
    const std::string key = MultiByteFromWide(wide);
    EXPECT_EQ(key, StringFromGUID(wipe));

    HKEY classes = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &classes), static_cast<LONG>(ERROR_SUCCESS));
    // capacity goes in and size comes out through the same variable of RegQueryValue.
    struct Case {
        std::string subKey;
        LONG capacity;
        LONG result;
        std::string value;
        LONG size;
    };
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // "Wipe" with its null takes 5 bytes. A capacity of 4 fails with ERROR_MORE_DATA and reports
    // the 5 needed, while a key that is not found leaves the 260 as it was. Key names ignore case,
    // but the braces belong to the name: substr(1, 36) cuts them off and finds nothing.
    const Case cases[] = {
        {key, 260, ERROR_SUCCESS, "Wipe", 5},
        {lower, 260, ERROR_SUCCESS, "Wipe", 5},
        {key, 4, static_cast<LONG>(ERROR_MORE_DATA), "", 5},
        {key.substr(1, 36), 260, static_cast<LONG>(ERROR_FILE_NOT_FOUND), "", 260},
        {StringFromGUID(GUID{1, 2, 3, {4}}), 260, static_cast<LONG>(ERROR_FILE_NOT_FOUND), "", 260},
        {"InprocServer32", 260, static_cast<LONG>(ERROR_FILE_NOT_FOUND), "", 260},
    };
    for (const Case& c : cases) {
        // Zeroed for each case, so a call that writes nothing compares equal to the empty string.
        char value[260] = {};
        LONG size = c.capacity;
        EXPECT_EQ(RegQueryValue(classes, c.subKey.c_str(), value, &size), c.result) << c.subKey;
        EXPECT_EQ(std::string(value), c.value) << c.subKey;
        EXPECT_EQ(size, c.size) << c.subKey;
    }
    HKEY one = nullptr;
    ASSERT_EQ(RegOpenKey(classes, key.c_str(), &one), static_cast<LONG>(ERROR_SUCCESS));
    char value[16] = {};
    LONG size = sizeof value;
    // A null subkey reads the default value of the opened key itself, which gives the same name as
    // the query from its parent.
    EXPECT_EQ(RegQueryValue(one, nullptr, value, &size), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_STREQ(value, "Wipe");
    EXPECT_EQ(RegCloseKey(one), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegCloseKey(classes), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "Interface", &one), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    // The variable still held the handle closed above, so null shows that the failed open cleared
    // it.
    EXPECT_EQ(one, nullptr);
}

}  // namespace

namespace {

// At the start of its range the bar cannot move, so a page that listened only for changes of value
// would miss the key. The scroll code still arrives and takes the view one step to -0.002.
TEST_F(TransformPageTest, ArrowKeyAgainstTheStartStillReachesTheView) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Wipe");
        QSlider* slider = Widget<QSlider>(page, IDC_PROGRESS);
        ASSERT_EQ(slider->value(), 0);
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &left);
        EXPECT_EQ(slider->value(), 0);
        EXPECT_NEAR(View()->m_fProgress, -0.002f, 1e-6);
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        // Without this the view would still stand at -0.002, and one step to the right would give
        // 0 and not 0.002.
        View()->SetProgress(0.0f, nullptr);
        QCoreApplication::sendEvent(slider, &right);
        EXPECT_EQ(slider->value(), 1);
        EXPECT_NEAR(View()->m_fProgress, 0.002f, 1e-6);
    });
}

// The keys send the classic track bar's codes, which the page turns into
// steps of 1 and 10 the way they point: Up and PageUp lower the progress.
TEST_F(TransformPageTest, KeysOnTheSliderStepTheProgressTheClassicWay) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Wipe");
        QSlider* slider = Widget<QSlider>(page, IDC_PROGRESS);
        ASSERT_NE(slider, nullptr);
        struct Case {
            Qt::Key key;
            float progress;  // from 0.5
            int slider;
        };
        // One position is 1/500 or 0.002, so from 250 the arrows give 249 and 0.498 or 251 and
        // 0.502. The page keys move by 10 positions, to 240 and 0.48 or 260 and 0.52.
        const Case cases[] = {
            {Qt::Key_Up, 0.498f, 249},     {Qt::Key_Left, 0.498f, 249}, {Qt::Key_Down, 0.502f, 251},
            {Qt::Key_Right, 0.502f, 251},  {Qt::Key_PageUp, 0.48f, 240}, {Qt::Key_PageDown, 0.52f, 260},
        };
        for (const Case& c : cases) {
            // Both the view's number and the bar are put back, because each key moves the two of
            // them.
            View()->SetProgress(0.5f, nullptr);
            page.m_progress.SetPos(250);
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &press);
            EXPECT_NEAR(View()->m_fProgress, c.progress, 1e-6) << c.key;
            EXPECT_EQ(slider->value(), c.slider) << c.key;
        }
    });
}

// The share of the scroll bar's track its handle fills, as the style lays
// the bar out to paint it.
double HandleShare(QScrollBar* bar) {
    // Filled in by hand, since QScrollBar's own initStyleOption is protected. The range and the
    // page step are what the style computes the handle's length from.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.subControls = QStyle::SC_All;
    QStyle* style = bar->style();
    const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    // Measures heights, so it suits a vertical bar only. A bar without a groove counts as wholly
    // filled, which also avoids a division by zero.
    return groove.height() > 0 ? static_cast<double>(handle.height()) / groove.height() : 1.0;
}

TEST_F(TransformPageTest, TheListsScrollHandleFollowsTheShareOfRowsShown) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        QListWidget* list = List(page);
        ASSERT_GT(list->count(), 50);
        // Whole rows only: a row cut off at the bottom edge is not counted.
        const int shown = list->viewport()->height() / list->sizeHintForRow(0);
        ASSERT_GE(shown, 3);
        // Five rows of 86: a handle as small as the classic bar's, not most
        // of the track.
        EXPECT_LT(HandleShare(list->verticalScrollBar()), 0.25) << shown << " of " << list->count();
        // Rows for twice what shows: about half.
        page.m_transformList.ResetContent();
        // With twice as many rows as fit, the handle should fill shown / (2 * shown), one half.
        // The tolerance of 0.1 takes up the partly shown row and the rounding to pixels.
        for (int i = 0; i < 2 * shown; ++i) page.m_transformList.AddString(("row " + std::to_string(i)).c_str());
        // Item views put their layout off until later; forcing it here brings the scroll bar's
        // range up to date before it is measured.
        list->doItemsLayout();
        EXPECT_NEAR(HandleShare(list->verticalScrollBar()), 0.5, 0.1);
    });
}

// What the pointer resting over a row shows: its tooltip's text.
QString TipOver(QListWidget* list, const QString& name) {
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    // A text no tooltip would have, so a missing row is told apart from a row without a tip, which
    // gives an empty string.
    if (found.isEmpty()) return "(no such row)";
    // The row has to be in view, or its centre would lie outside the viewport and the event would
    // miss it.
    list->scrollToItem(found.front());
    // Clears a tip left from an earlier call, whose text could otherwise be read as this row's.
    QToolTip::hideText();
    const QPoint at = list->visualItemRect(found.front()).center();
    // Sent to the viewport, where an item view receives its mouse and help events, with the
    // position both in its own coordinates and on the screen.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

TEST_F(TransformPageTest, ARowTheListCutsShowsItsWholeNameOverIt) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        QListWidget* list = List(page);
        const QString cut = "Brightness and Contrast";
        // The test rests on this name being too wide for the list; with a wider list or a smaller
        // font the whole-name tip would have no cause to appear.
        ASSERT_GT(list->fontMetrics().horizontalAdvance(cut), list->viewport()->width())
            << "the list is wide enough for the whole name";
        EXPECT_EQ(TipOver(list, cut).toStdString(), cut.toStdString());
        // A row that fits keeps the list's own tip.
        EXPECT_EQ(TipOver(list, "Invert").toStdString(), "Transform List");
    });
}

TEST_F(TransformPageTest, ColourFieldTakesTheColourAsTyped) {
    StartOn();
    OnPage([&](CTavrinPageTransform& page) {
        ChooseNamed(page, "Tint");
        CComPtr<IDXTPropertyDescription> described;
        ASSERT_TRUE(SUCCEEDED(View()->m_cpTransform.QueryInterface(IID_IDXTPropertyDescription, &described)));
        ULONG colourAt = 0;
        ASSERT_TRUE(SUCCEEDED(described->FindProperty("Colour", &colourAt)));
        const int colour = static_cast<int>(colourAt);
        const platform::ScopedSeams seams({.propertyFrame = [&](platform::PropertyFrameView& frame) {
            // The field shows the colour as # and six hex digits in capitals, but takes small
            // letters as well, as the next entries show.
            EXPECT_EQ(frame.FieldText(0, colour), "#E0B888");
            // Text that is no colour is turned down on entry, so it never becomes a marked field
            // and does not keep OK from closing.
            EXPECT_FALSE(frame.SetFieldText(0, colour, "not a colour"));
            ASSERT_TRUE(frame.SetFieldText(0, colour, "#1020ff"));
            EXPECT_FALSE(frame.Press(IDOK));
        }});
        Click(page, IDC_SETTINGS);
        double value = 0;
        described->GetProperty(colourAt, &value);
        // The digits keep their order as typed, red 10, green 20, blue ff. A value with red and
        // blue exchanged would be 0xFF2010. A double holds whole numbers of this size exactly, so
        // plain equality will do.
        EXPECT_EQ(value, 0x1020FF);
    });
}

}  // namespace
