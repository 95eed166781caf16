// The window menu's "Subtitles" and "Audio" pop-ups: the open medium's
// tracks, checked where they play, chosen through the menu as a user does.
#include "FrameFixture.h"

#include "platform/afx/Menu.h"
#include "platform/sys/Seams.h"
#include "res/Resource.h"

#include <algorithm>

namespace frame_tests {
namespace {

using Stream = platform::ScriptedGraph::Stream;

// What a pop-up of the window menu holds: each item's text, command and
// whether it is checked or greyed.
struct Item {
    // An item's text is kept raw, with its ampersands: a single one marks the access key and a
    // doubled one shows a literal ampersand.
    std::string text;
    UINT id;
    bool checked;
    bool greyed;
    // The defaulted comparison covers all four members, so comparing two vectors of items checks
    // text, command, both flags and the order in one step.
    bool operator==(const Item&) const = default;
};

// A test sets m_configure before StartOn, because the graph gets its streams from it, and then
// works only through the menu or commands.
class TrackMenuTest : public FrameTest {
protected:
    // GetSystemMenu(FALSE) hands out the window's own copy of the menu, whereas TRUE would reset
    // it. WM_INITMENU is what Windows sends before a menu shows, so sending it here lets the frame
    // bring the tracks up to date without a real pop-up.
    CMenu* OpenWindowMenu() {
        CMenu* menu = Frame()->GetSystemMenu(FALSE);
        Frame()->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu->GetSafeHmenu()), 0);
        return menu;
    }
    // The top-level items' texts.
    std::vector<std::string> Texts(CMenu* menu) {
        std::vector<std::string> texts;
        for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
            std::string text;
            menu->GetMenuString(i, text, MF_BYPOSITION);
            texts.push_back(text);
        }
        return texts;
    }
    // The name must match exactly, ampersand included. Texts adds one entry for each position, so
    // the index found there is also the position GetSubMenu needs. The result is null when no item
    // has that text.
    CMenu* PopUp(CMenu* menu, const std::string& name) {
        const std::vector<std::string> texts = Texts(menu);
        const auto at = std::find(texts.begin(), texts.end(), name);
        return at == texts.end() ? nullptr : menu->GetSubMenu(static_cast<int>(at - texts.begin()));
    }
    std::vector<Item> Items(CMenu* popup) {
        std::vector<Item> items;
        for (UINT i = 0; i < popup->GetMenuItemCount(); ++i) {
            std::string text;
            popup->GetMenuString(i, text, MF_BYPOSITION);
            // A separator has no command and reports 0, which is why the expected lists hold an
            // item with empty text and id 0.
            const UINT id = popup->GetMenuItemID(static_cast<int>(i));
            const UINT state = popup->GetMenuState(i, MF_BYPOSITION);
            items.push_back({text, id, (state & MF_CHECKED) != 0, (state & MF_GRAYED) != 0});
        }
        return items;
    }

    // Opens the window menu as Alt+Space does and chooses the command.
    void Choose(UINT command) {
        // The seam answers the pop-up with the command instead of waiting for a user. It must
        // still be in scope while TrackSystemMenu runs, and it ends with this method.
        const platform::ScopedSeams seams({.popupMenu = [command](const platform::PopupMenuRequest&) { return command; }});
        Frame()->TrackSystemMenu();
    }

    // The order matters: indices 0 to 2 are sound and 3 to 5 are text, and the tests name streams
    // by these numbers. The second text track is therefore stream 4. One entry of each kind lacks
    // a part of its name, and the last has the extra flag that greys it.
    static std::vector<Stream> Film() {
        return {Stream{kStreamGroupAudio, "English", "Main", true},
                Stream{kStreamGroupAudio, "German", "Second", false},
                Stream{kStreamGroupAudio, "", "", false},
                Stream{kStreamGroupText, "English", "", true},
                Stream{kStreamGroupText, "", "Q&A.srt", false},
                Stream{kStreamGroupText, "French", "", false, true}};
    }
};

TEST_F(TrackMenuTest, ThePopUpsListTheMediumsTracksAfterTheHelpPopUp) {
    m_configure = [](platform::ScriptedGraph& g) { g.streams = Film(); };
    StartOn();
    CMenu* menu = nullptr;
    // Opening three times shows that the pop-ups are refreshed and not appended again; the count
    // of one below depends on this.
    for (int open = 0; open < 3; ++open) menu = OpenWindowMenu();
    const std::vector<std::string> texts = Texts(menu);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"&Help", "Su&btitles", "&Audio"}));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Su&btitles"), 1);

    // A text track shows whichever of language and name it has, and the ampersand of "Q&A.srt" is
    // doubled so that the menu doesn't take it for an access key. Stream 5 is listed but greyed.
    EXPECT_EQ(Items(PopUp(menu, "Su&btitles")),
              (std::vector<Item>{{"English", ID_SUBTITLE_TRACK_FIRST, true, false},
                                 {"Q&&A.srt", ID_SUBTITLE_TRACK_FIRST + 1, false, false},
                                 {"French", ID_SUBTITLE_TRACK_FIRST + 2, false, true},
                                 {"", 0, false, false},
                                 {"&Off", ID_SUBTITLES_OFF, false, false}}));
    // With both parts present the name comes first and the language follows in brackets. A track
    // with neither is numbered from one within its group, so stream 2 becomes "Track 3".
    EXPECT_EQ(Items(PopUp(menu, "&Audio")),
              (std::vector<Item>{{"Main (English)", ID_AUDIO_TRACK_FIRST, true, false},
                                 {"Second (German)", ID_AUDIO_TRACK_FIRST + 1, false, false},
                                 {"Track 3", ID_AUDIO_TRACK_FIRST + 2, false, false}}));
}

// A choice goes to the graph and shows in the menu the next time it opens.
TEST_F(TrackMenuTest, ChoosingATrackOrOffReachesTheGraph) {
    m_configure = [](platform::ScriptedGraph& g) { g.streams = Film(); };
    StartOn();
    // Taken after the start, so that the final comparison sees only the calls made by the choices.
    const std::size_t mark = Graph()->log.size();
    Choose(ID_AUDIO_TRACK_FIRST + 1);
    Choose(ID_SUBTITLE_TRACK_FIRST + 1);
    EXPECT_TRUE(Graph()->streams[1].enabled);
    // The log below holds no call that switches stream 0 off: enabling one sound track is enough
    // to release the other.
    EXPECT_FALSE(Graph()->streams[0].enabled);
    EXPECT_TRUE(Graph()->streams[4].enabled);
    CMenu* menu = OpenWindowMenu();
    EXPECT_TRUE(Items(PopUp(menu, "&Audio"))[1].checked);
    EXPECT_FALSE(Items(PopUp(menu, "Su&btitles"))[0].checked);
    Choose(ID_SUBTITLES_OFF);
    EXPECT_FALSE(Graph()->streams[4].enabled);
    // "&Off" is the last item and takes the check mark once no text stream is enabled.
    EXPECT_TRUE(Items(PopUp(OpenWindowMenu(), "Su&btitles")).back().checked);
    // Beyond the medium's tracks, and the tip of the day, nothing happens.
    Choose(ID_AUDIO_TRACK_FIRST + 7);
    Choose(IDS_TIP_COMMAND);
    // Three choices give three entries: stream 1 on, stream 4 on, stream 4 off. The two
    // ineffective commands add none.
    EXPECT_EQ(LogSince(mark), (std::vector<std::string>{"Enable 1 1", "Enable 4 1", "Enable 4 0"}));
}

// V goes through the subtitle tracks that can be shown and then none; B
// goes round the sound tracks.
TEST_F(TrackMenuTest, TheKeysGoOnToTheNextTrack) {
    m_configure = [](platform::ScriptedGraph& g) { g.streams = Film(); };
    StartOn();
    // Gives the index of the enabled text stream, or -1 when subtitles are off.
    const auto shownText = [&] {
        for (std::size_t i = 3; i < 6; ++i)
            if (Graph()->streams[i].enabled) return int(i);
        return -1;
    };
    const auto playing = [&] {
        for (std::size_t i = 0; i < 3; ++i)
            if (Graph()->streams[i].enabled) return int(i);
        return -1;
    };
    const int subtitles[] = {4, -1, 3, 4};  // the picture track (5) is passed over
    for (const int expected : subtitles) {
        Frame()->SendMessage(WM_COMMAND, ID_NEXT_SUBTITLES, 0);
        EXPECT_EQ(shownText(), expected);
    }
    // Sound starts at stream 0 and wraps from 2 back to 0. Unlike the subtitles it has no silent
    // step, so -1 is not expected.
    const int sounds[] = {1, 2, 0, 1};
    for (const int expected : sounds) {
        Frame()->SendMessage(WM_COMMAND, ID_NEXT_AUDIO, 0);
        EXPECT_EQ(playing(), expected);
    }
}

TEST_F(TrackMenuTest, AMediumWithoutTracksGreysThePopUps) {
    StartOn();
    CMenu* menu = OpenWindowMenu();
    for (const char* name : {"Su&btitles", "&Audio"}) {
        CMenu* popup = PopUp(menu, name);
        ASSERT_NE(popup, nullptr) << name;
        EXPECT_EQ(popup->GetMenuItemCount(), 0u) << name;
        const std::vector<std::string> texts = Texts(menu);
        // The state is read by position, so the name is looked up again. The assertion on the
        // pop-up has already shown that the name is there, which keeps this index within the menu.
        const auto at = static_cast<UINT>(std::find(texts.begin(), texts.end(), name) - texts.begin());
        EXPECT_TRUE(menu->GetMenuState(at, MF_BYPOSITION) & MF_GRAYED) << name;
    }
}

}  // namespace
}  // namespace frame_tests
