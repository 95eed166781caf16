// What happens at the end of a medium, by loop mode and the played title,
// and after aborted playback: against scripted graphs.
#include "frame/MainFrame.h"
#include "res/Resource.h"
#include "support/ScriptedPlayer.h"

using testing_support::ScriptedPlayerTest;

namespace {

// The graph here is scripted, so a medium ends when a test says so: PlayTitle() opens the first
// entry, End() plays the part of the graph reaching its end, and Playing() tells which medium is
// open afterwards. PlayTitle() starts the player itself, so a test that calls it in a loop closes
// each turn with Finish().
class GraphEventsTest : public ScriptedPlayerTest {
protected:
    // A title of the given entries, played from its first.
    void PlayTitle(const std::vector<std::string>& names) {
        StartOn();
        CPlayGroup empty;
        // AddTitle() refuses a title that already exists, so an old "T" goes first. RemoveTitle()
        // just returns false when there is none.
        m_app->m_diction.RemoveTitle("T");
        m_app->m_diction.AddTitle("T", empty);
        int position = 0;
        for (const std::string& name : names) {
            CPlayItem item;
            item.m_strLocation = name;
            item.m_nPosition = position++;
            m_app->m_diction.AddItem("T", name, item);
        }
        m_app->m_strPlayTitle = "T";
        // The index names the entry to open next, so OpenNextPlayItem() opens entry 0 and leaves
        // the index at 1. With an empty list no entry opens, and OnPlay() acts on the medium from
        // StartOn().
        m_app->m_nPlayIndex = 0;
        Doc()->OpenNextPlayItem();
        Doc()->OnPlay();
    }
    // The current medium reaches its end.
    void End(LONG code = EC_COMPLETE) {
        // The position has to be at the duration before the handler runs, because a completion
        // short of it is not rewound. The event has to be queued first too, or the handler reports
        // a timeout.
        Graph()->position = Graph()->duration;
        Graph()->QueueEvent(code);
        Doc()->HandleGraphEvent();
    }
    // This relies on RenderFile being the first call in the log of a newly opened medium.
    // "RenderFile a.mpg" loses its first 11 characters and gives "a.mpg".
    std::string Playing() const { return Graph()->log.front().substr(std::string("RenderFile ").size()); }
};

}  // namespace

TEST_F(GraphEventsTest, NoLoopPlaysTheTitleInOrderThenPausesAtTheStart) {
    PlayTitle({"a.mpg", "b.mpg", "c.mpg"});
    std::vector<std::string> played{Playing()};
    End();
    played.push_back(Playing());
    End();
    played.push_back(Playing());
    EXPECT_EQ(played, (std::vector<std::string>{"a.mpg", "b.mpg", "c.mpg"}));
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    // The third end finds no entry left, so c.mpg stays open, rewound and paused.
    End();
    EXPECT_EQ(Playing(), "c.mpg");
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Paused);
    EXPECT_EQ(Graph()->position, 0);
}

TEST_F(GraphEventsTest, GroupLoopStartsTheTitleOver) {
    PlayTitle({"a.mpg", "b.mpg", "c.mpg"});
    Doc()->m_nLoop = LoopMode::Group;
    std::vector<std::string> played{Playing()};
    // One opening and six ends give seven names; the third and the sixth end wrap round to a.mpg.
    for (int i = 0; i < 6; ++i) {
        End();
        played.push_back(Playing());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"a.mpg", "b.mpg", "c.mpg", "a.mpg", "b.mpg", "c.mpg", "a.mpg"}));
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
}

TEST_F(GraphEventsTest, GroupLoopRestartsALoneEntryOrAMediumOutsideATitle) {
    for (const auto& names : {std::vector<std::string>{"a.mpg"}, std::vector<std::string>{}}) {
        PlayTitle(names);
        // The zero count makes this a medium outside a title, although m_strPlayTitle still says
        // "T".
        if (names.empty()) m_app->m_nPlayCount = 0;
        Doc()->m_nLoop = LoopMode::Group;
        // Opening a medium makes a new graph, so an unchanged pointer shows that the medium was
        // rewound and not opened again.
        platform::ScriptedGraph* before = Graph();
        End();
        EXPECT_EQ(Graph(), before);  // the same medium, from the start
        EXPECT_EQ(Graph()->position, 0);
        EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
        Finish();
    }
}

TEST_F(GraphEventsTest, SingleLoopRepeatsTheEntryAndNeverAdvances) {
    PlayTitle({"a.mpg", "b.mpg"});
    Doc()->m_nLoop = LoopMode::Single;
    for (int i = 0; i < 3; ++i) {
        End();
        EXPECT_EQ(Playing(), "a.mpg");
        EXPECT_EQ(Graph()->position, 0);
        EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);
    }
}

TEST_F(GraphEventsTest, AnEndBeforeTheLastFrameDoesNotRewind) {
    PlayTitle({"a.mpg"});
    Doc()->m_nLoop = LoopMode::Single;
    // End() cannot serve here, since it would move the position to the duration.
    Graph()->QueueEvent(EC_COMPLETE);
    Graph()->position = 5.0;  // a stop time ended it early
    Doc()->HandleGraphEvent();
    EXPECT_EQ(Graph()->position, 5.0);
}

TEST_F(GraphEventsTest, AbortedPlaybackStopsAtTheStart) {
    for (LONG code : {EC_USERABORT, EC_ERRORABORT}) {
        PlayTitle({"a.mpg", "b.mpg"});
        // A position away from zero makes the rewind visible. The second entry must stay unopened:
        // an abort does not advance the title.
        Graph()->position = 3.0;
        Graph()->QueueEvent(code);
        Doc()->HandleGraphEvent();
        EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
        EXPECT_EQ(Graph()->position, 0);
        EXPECT_EQ(Playing(), "a.mpg");
        Finish();
    }
}

TEST_F(GraphEventsTest, ASignalWithoutAnEventSaysTimeout) {
    PlayTitle({"a.mpg"});
    Doc()->HandleGraphEvent();
    EXPECT_EQ(m_messages, std::vector<std::string>{"Timeout"});
}

TEST_F(GraphEventsTest, AutoExitClosesAtTheEndWithoutLoopButNeverWithSingle) {
    PlayTitle({"a.mpg"});
    m_app->m_options.m_bAutoExit = TRUE;
    Doc()->m_nLoop = LoopMode::Single;
    End();
    // Gives a close request time to arrive, so that the window still being there means something.
    testing_support::ProcessEvents(50);
    EXPECT_NE(AfxGetMainWnd(), nullptr);
    Doc()->m_nLoop = LoopMode::None;
    End();
    const auto result = RunLoop(3000);
    EXPECT_TRUE(result.ended);
}

TEST_F(GraphEventsTest, AMissingEntryIsSkipped) {
    PlayTitle({"a.mpg", "b.mpg", "c.mpg"});
    // The entry at position 1 loses its place: its slot in the order stays empty.
    m_app->m_diction.RemoveTitle("T");
    CPlayGroup empty;
    m_app->m_diction.AddTitle("T", empty);
    CPlayItem a{"a.mpg", 0};
    CPlayItem c{"c.mpg", 2};
    m_app->m_diction.AddItem("T", "a.mpg", a);
    m_app->m_diction.AddItem("T", "c.mpg", c);
    // The list has one slot per entry. With only a.mpg and c.mpg it would have two, and position 2
    // would fall outside it. This third entry, itself out of range at 7, makes the slots "a.mpg",
    // "" and "c.mpg".
    CPlayItem stray{"x.mpg", 7};
    m_app->m_diction.AddItem("T", "x.mpg", stray);
    End();  // nothing opens for the empty slot; the cursor moves on
    End();
    EXPECT_EQ(Playing(), "c.mpg");
}
