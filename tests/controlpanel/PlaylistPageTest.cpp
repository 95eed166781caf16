/*
 * Works the playlist page as a user would and compares its two lists with the application's
 * dictionary. A test fills the dictionary with StartWithTitles, opens the page through OnPage,
 * chooses the add menu's answer with Menu and then clicks. Entries are mostly read back with Title
 * after the sheet has closed, which shows what was really stored. Files, menu answers and the
 * drive list are all supplied by the tests, so no real dialog or disc is needed.
 */
#include "SheetFixture.h"

#include "platform/afx/FileDialog.h"

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <optional>

namespace controlpanel_tests {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::tuple<std::string, std::string, long>>;

class PlaylistTest : public SheetTest {
protected:
    // The menu answer and the drive list reach beyond the fixture object, so both are withdrawn
    // before the base class takes the player down. A leftover POMREL_DRIVES would be seen by every
    // later test in this process.
    void TearDown() override {
        m_menu.reset();
        unsetenv("POMREL_DRIVES");
        SheetTest::TearDown();
    }
    // A player whose dictionary has a table (an empty playlist file).
    void StartWithTitles(const std::vector<std::pair<std::string, std::vector<std::string>>>& titles) {
        // The length is passed because the text is all zero bytes, at which a plain string would
        // end at once. The file must be there before StartOn starts the player.
        std::ofstream(m_dir / "_playlist.plt", std::ios::binary).write("\0\0\0\0", 4);
        StartOn();
        for (const auto& [title, names] : titles) {
            m_app->m_diction.AddTitle(title, CPlayGroup());
            for (size_t i = 0; i < names.size(); ++i) {
                // The name serves both as the entry's key and as the file name below m_dir, and
                // the position counts from 0 within the title. No file is created here.
                CPlayItem item((m_dir / names[i]).string(), static_cast<LONG>(i));
                m_app->m_diction.AddItem(title, names[i], item);
            }
        }
    }
    // Opens the sheet on the playlist page.
    void OnPage(std::function<void(CTavrinPagePlaylist&)> inside,
                std::function<int(platform::ModalDialogView&)> nested = {}) {
        // The page number has to be set before the sheet opens. The sheet is then closed with
        // IDCANCEL, and since tests find their additions and deletions in the dictionary
        // afterwards, cancelling does not undo them. The nested callback answers a dialog opened
        // from the page.
        Doc()->m_nActivePage = 0;
        OpenSheet(
            [&](CTavrinSheet& sheet) {
                inside(sheet.m_pagePlaylist);
                return IDCANCEL;
            },
            ID_CONTROL, nested);
    }
    // Entries come in the order GetList gives their names. A title the dictionary does not know
    // yields an empty result, which the renaming test depends on.
    Entries Title(const std::string& title) {
        std::vector<std::string> names;
        m_app->m_diction.GetList(title, names);
        Entries out;
        for (const auto& n : names) {
            CPlayItem item;
            m_app->m_diction.GetItem(title, n, item);
            out.emplace_back(n, item.m_strLocation, item.m_nPosition);
        }
        return out;
    }
    static std::vector<std::string> Rows(CListCtrl& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0));
        return rows;
    }
    // The add button's menu answers with command, until the next Menu.
    void Menu(UINT command) {
        // Replacing the optional's value first destroys the old seam, so answers follow one
        // another and never stack. The command is captured by value because the seam outlives this
        // call.
        m_menu.emplace(platform::Seams{.popupMenu = [command](const platform::PopupMenuRequest&) { return command; }});
    }
    std::optional<platform::ScopedSeams> m_menu;
    static void SelectTitle(CTavrinPagePlaylist& page, int row) {
        // The second argument is the mask of states to change. Both bits are set because deleting
        // a title asks for selection and focus together.
        page.m_titleList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
};

TEST_F(PlaylistTest, OpensWithTheRememberedTitleSelected) {
    StartWithTitles({{"A", {"a1.mpg"}}, {"B", {"b1.mpg", "b2.mpg"}}});
    std::vector<std::string> titles;
    m_app->m_diction.GetTitles(titles);
    // The row is looked up because the dictionary decides the order of titles, which need not be
    // the order they were added in.
    const int b = static_cast<int>(std::find(titles.begin(), titles.end(), "B") - titles.begin());
    Doc()->m_nSelectedTitle = b;
    OnPage([&](CTavrinPagePlaylist& page) {
        EXPECT_EQ(Rows(page.m_titleList), titles);
        EXPECT_EQ(page.m_titleList.GetNextItem(-1, LVNI_SELECTED), b);
        EXPECT_EQ(Rows(page.m_nameList), (std::vector<std::string>{"b1.mpg", "b2.mpg"}));
        // Filling the lists and restoring the selection must not count as a change by the user.
        EXPECT_FALSE(page.m_bTouched);
    });
}

TEST_F(PlaylistTest, SelectionOutsideTheTitlesFallsBackToTheFirst) {
    StartWithTitles({{"only", {"x.mpg"}}});
    Doc()->m_nSelectedTitle = 7;
    OnPage([&](CTavrinPagePlaylist& page) {
        // Row 7 does not exist when there is one title, so row 0 is taken and its names are
        // listed.
        EXPECT_EQ(page.m_nSelected, 0);
        EXPECT_EQ(Rows(page.m_nameList), std::vector<std::string>{"x.mpg"});
    });
}

TEST_F(PlaylistTest, NewTitleIsEditedInPlaceAndFilledWithFilesInTheirOrder) {
    StartWithTitles({});
    for (const char* n : {"X.mpg", "Y.mpg", "Z.mpg"}) Touch(n);
    // X to Z chosen top down, listed as the open dialog lists them: the
    // focused (last) file first.
    const platform::ScopedSeams seams({.fileDialog = [this](const platform::FileDialogRequest&) {
        return std::vector<std::string>{(m_dir / "Z.mpg").string(), (m_dir / "X.mpg").string(),
                                        (m_dir / "Y.mpg").string()};
    }});
    OnPage([&](CTavrinPagePlaylist& page) {
        Click(page, IDC_NEW_TITLE);
        EXPECT_TRUE(page.m_bTouched);
        EXPECT_EQ(Rows(page.m_titleList), std::vector<std::string>{"default"});
        EXPECT_EQ(page.m_titleList.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), 0);
        // The label editor has the focus; the user types a name and Enter.
        auto* editor = page.m_titleList.Impl()->widget()->findChild<QLineEdit*>();
        // The line edit exists only while a label is being edited, so finding it proves that the
        // click started the editing.
        ASSERT_NE(editor, nullptr);
        editor->setText("Mine");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QCoreApplication::processEvents();  // the editor commits from the queue
        EXPECT_EQ(Rows(page.m_titleList), std::vector<std::string>{"Mine"});
        // The click opens the menu and waits for its answer, so the answer must be in place first.
        // The files go to the renamed title, which is still selected.
        Menu(ID_MENU_FILE);
        Click(page, IDC_ADD);
        EXPECT_EQ(Rows(page.m_nameList), (std::vector<std::string>{"X.mpg", "Y.mpg", "Z.mpg"}));
    });
    // The dialog's Z, X, Y is stored as X, Y, Z with positions 0, 1 and 2.
    EXPECT_EQ(Title("Mine"), (Entries{{"X.mpg", (m_dir / "X.mpg").string(), 0},
                                      {"Y.mpg", (m_dir / "Y.mpg").string(), 1},
                                      {"Z.mpg", (m_dir / "Z.mpg").string(), 2}}));
}

TEST_F(PlaylistTest, RenamingATitleLeavesTheDictionaryAndClearsTheNames) {
    StartWithTitles({{"old", {"a.mpg"}}});
    OnPage([&](CTavrinPagePlaylist& page) {
        EXPECT_EQ(page.m_nameList.GetItemCount(), 1);
        page.m_titleList.EditLabel(0);
        auto* editor = page.m_titleList.Impl()->widget()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("renamed");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QCoreApplication::processEvents();  // the editor commits from the queue
        EXPECT_EQ(Rows(page.m_titleList), std::vector<std::string>{"renamed"});
        EXPECT_EQ(page.m_nameList.GetItemCount(), 0);
        EXPECT_TRUE(page.m_bTouched);
    });
    // Only the row's label changed. The dictionary still keeps the entry under the old title and
    // has nothing under the new one, which is why the name list became empty.
    EXPECT_EQ(Title("old").size(), 1u);
    EXPECT_TRUE(Title("renamed").empty());
}

TEST_F(PlaylistTest, AddingReplacesEveryEntryOfTheTitle) {
    StartWithTitles({{"T", {"a.mpg", "b.mpg", "c.mpg"}}});
    Touch("new.mpg");
    const platform::ScopedSeams seams({.fileDialog = [this](const platform::FileDialogRequest&) {
        return std::vector<std::string>{(m_dir / "new.mpg").string()};
    }});
    OnPage([&](CTavrinPagePlaylist& page) {
        Menu(ID_MENU_FILE);
        Click(page, IDC_ADD);
    });
    // The title was selected at opening, so no row had to be picked. Its three entries are gone
    // and the new one starts again at position 0.
    EXPECT_EQ(Title("T"), (Entries{{"new.mpg", (m_dir / "new.mpg").string(), 0}}));
}

TEST_F(PlaylistTest, VideoCdTracksComeFromTheFirstDriveThatHoldsOne) {
    StartWithTitles({{"disc", {}}});
    fs::create_directories(m_dir / "empty");
    const fs::path vcd = testing_support::MediaDir() / "vcd";
    // Drives are listed as letter=folder, parted by semicolons. D exists but holds no disc, so the
    // search has to go on to E.
    setenv("POMREL_DRIVES", ("D=" + (m_dir / "empty").string() + ";E=" + vcd.string()).c_str(), 1);
    OnPage([&](CTavrinPagePlaylist& page) {
        Menu(ID_MENU_VCD);
        Click(page, IDC_ADD);
    });
    const Entries entries = Title("disc");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::get<0>(entries[0]), "AVSEQ01.DAT");
    EXPECT_EQ(fs::path(std::get<1>(entries[0])), vcd / "MPEGAV" / "AVSEQ01.DAT");
    EXPECT_EQ(std::get<2>(entries[0]), 0);
    EXPECT_EQ(std::get<0>(entries[1]), "AVSEQ02.DAT");
    EXPECT_EQ(std::get<2>(entries[1]), 1);
}

TEST_F(PlaylistTest, NoVideoCdIsReportedAndChangesNothing) {
    StartWithTitles({{"disc", {"keep.mpg"}}});
    fs::create_directories(m_dir / "empty");
    setenv("POMREL_DRIVES", ("D=" + (m_dir / "empty").string()).c_str(), 1);
    OnPage([&](CTavrinPagePlaylist& page) {
        Menu(ID_MENU_VCD);
        Click(page, IDC_ADD);
    });
    EXPECT_EQ(m_messages, std::vector<std::string>{"Can't find VCD disk!"});
    // The old entry survives, so the title may be emptied only once a disc has been found.
    EXPECT_EQ(Title("disc").size(), 1u);
}

TEST_F(PlaylistTest, UrlGoesInAtPositionZeroUnchecked) {
    StartWithTitles({{"net", {"old.mpg"}}});
    OnPage(
        [&](CTavrinPagePlaylist& page) {
            SelectTitle(page, 0);
            Menu(ID_MENU_URL);
            Click(page, IDC_ADD);
            EXPECT_EQ(Rows(page.m_nameList), std::vector<std::string>{"radio"});
        },
        [](platform::ModalDialogView& view) {
            // This runs while the click on the add button is still waiting for the dialog, so the
            // row is already there when the click returns. Names ending in .invalid never resolve,
            // so accepting one shows that the address is not tried.
            EXPECT_EQ(view.TemplateId(), static_cast<UINT>(IDD_URL));
            view.SetItemText(1083, "radio");
            view.SetItemText(1056, "http://example.invalid/stream");
            return IDOK;
        });
    EXPECT_EQ(Title("net"), (Entries{{"radio", "http://example.invalid/stream", 0}}));
}

TEST_F(PlaylistTest, DismissedMenuDoesNothing) {
    StartWithTitles({{"T", {"a.mpg"}}});
    OnPage([&](CTavrinPagePlaylist& page) {
        // A tracked menu returns 0 when it is closed without a choice, and no command has that
        // number.
        Menu(0);
        Click(page, IDC_ADD);
    });
    EXPECT_EQ(Title("T").size(), 1u);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PlaylistTest, DeleteNeedsASelectedAndFocusedTitle) {
    StartWithTitles({{"gone", {"a.mpg"}}});
    OnPage([&](CTavrinPagePlaylist& page) {
        // Selected at opening, but not focused: nothing happens.
        Click(page, IDC_DELETE_TITLE);
        EXPECT_EQ(page.m_titleList.GetItemCount(), 1);
        SelectTitle(page, 0);
        Click(page, IDC_DELETE_TITLE);
        EXPECT_EQ(page.m_titleList.GetItemCount(), 0);
        EXPECT_TRUE(page.m_bTouched);
    });
    // The title has left the dictionary as well as the list, although the sheet was cancelled.
    std::vector<std::string> titles;
    m_app->m_diction.GetTitles(titles);
    EXPECT_TRUE(titles.empty());
}

TEST_F(PlaylistTest, CloseWithATitleSelectedPlaysItsFirstEntry) {
    StartWithTitles({{"show", {"one.mpg", "two.mpg"}}});
    Touch("one.mpg");
    Doc()->m_nActivePage = 0;
    // OnPage would cancel the sheet, so it is opened directly here and closed through its IDOK
    // button. The touched flag is set by hand to stand for an edit.
    OpenSheet([&](CTavrinSheet& sheet) {
        SelectTitle(sheet.m_pagePlaylist, 0);
        sheet.m_pagePlaylist.m_bTouched = TRUE;
        Click(sheet, IDOK);
        return IDOK;
    });
    EXPECT_EQ(m_app->m_strPlayTitle, "show");
    // The index is already 1 with the first of the two entries opened, while entry positions in
    // the dictionary start at 0.
    EXPECT_EQ(m_app->m_nPlayIndex, 1);
    EXPECT_EQ(m_app->m_nPlayCount, 2);
    EXPECT_EQ(Doc()->m_szPath, (m_dir / "one.mpg").string());
    EXPECT_EQ(Doc()->m_nActivePage, 0);
    EXPECT_EQ(Doc()->m_nSelectedTitle, 0);
}

}  // namespace
}  // namespace controlpanel_tests
