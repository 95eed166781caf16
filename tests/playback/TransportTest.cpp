// The document's transport state machine against a scripted graph, driven
// through command routing as keys and buttons drive it.
#include "frame/MainFrame.h"
#include "res/Resource.h"
#include "support/ScriptedPlayer.h"

#include <cmath>

using testing_support::ScriptedPlayerTest;

namespace {

// One row of the table: a starting state, a command, the state it must lead to and the exact graph
// calls in order. An empty list means that the command must not touch the graph.
struct TransportCase {
    const char* name;
    PlaybackState from;
    UINT command;
    PlaybackState expected;
    std::vector<std::string> calls;  // graph calls the command makes
};

// GoogleTest finds this overload through the namespace of TransportCase, so it has to stay beside
// the type. Without it a failing row would be printed as raw bytes.
void PrintTo(const TransportCase& c, std::ostream* os) { *os << c.name; }

class TransportTable : public ScriptedPlayerTest, public ::testing::WithParamInterface<TransportCase> {};

// Puts the document into a state the way a user would get there.
void Reach(CTavrinDoc* doc, PlaybackState state) {
    // The handlers are called directly and not through commands, so a command that is disabled in
    // the current state cannot get in the way of the setup.
    switch (state) {
    case PlaybackState::Running: doc->OnPlay(); break;
    case PlaybackState::Paused: doc->OnPause(); break;
    case PlaybackState::Stopped: doc->OnStop(); break;
    case PlaybackState::NoMedia: doc->DeleteContents(); break;
    }
}

}  // namespace

TEST_P(TransportTable, CommandMovesStateAndCallsGraph) {
    const TransportCase& c = GetParam();
    StartOn();
    CTavrinDoc* doc = Doc();
    ASSERT_EQ(doc->m_nState, PlaybackState::Running);  // start-up plays
    // With a title in play, stop would move on to the next entry. A zero count makes it a plain
    // stop.
    m_app->m_nPlayCount = 0;
    Reach(doc, c.from);
    ASSERT_EQ(doc->m_nState, c.from);
    // Taken after Reach(), so the calls that set up the state are not counted. DeleteContents()
    // can leave no graph to read, hence the test for null here and again before the logs are
    // compared.
    const size_t mark = doc->m_pGraph ? Graph()->log.size() : 0;
    Command(c.command);
    EXPECT_EQ(doc->m_nState, c.expected);
    if (doc->m_pGraph) {
        EXPECT_EQ(LogSince(mark), c.calls);
    }
    EXPECT_TRUE(m_messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    States, TransportTable,
    ::testing::Values(
        TransportCase{"StoppedPlay", PlaybackState::Stopped, ID_PLAY, PlaybackState::Running, {"Run"}},
        TransportCase{"PausedPlay", PlaybackState::Paused, ID_PLAY, PlaybackState::Running, {"Run"}},
        TransportCase{"RunningPlayDisabled", PlaybackState::Running, ID_PLAY, PlaybackState::Running, {}},
        TransportCase{"StoppedPause", PlaybackState::Stopped, ID_PAUSE, PlaybackState::Paused, {"Pause"}},
        TransportCase{"RunningPause", PlaybackState::Running, ID_PAUSE, PlaybackState::Paused, {"Pause"}},
        TransportCase{"PausedPauseDisabled", PlaybackState::Paused, ID_PAUSE, PlaybackState::Paused, {}},
        TransportCase{"RunningStop", PlaybackState::Running, ID_STOP, PlaybackState::Stopped,
                      {"Pause", "put_CurrentPosition 0", "GetState -1", "Stop"}},
        TransportCase{"PausedStop", PlaybackState::Paused, ID_STOP, PlaybackState::Stopped,
                      {"Pause", "put_CurrentPosition 0", "GetState -1", "Stop"}},
        TransportCase{"StoppedStopDisabled", PlaybackState::Stopped, ID_STOP, PlaybackState::Stopped, {}},
        TransportCase{"NoMediaPlay", PlaybackState::NoMedia, ID_PLAY, PlaybackState::NoMedia, {}},
        TransportCase{"NoMediaPause", PlaybackState::NoMedia, ID_PAUSE, PlaybackState::NoMedia, {}},
        TransportCase{"NoMediaStop", PlaybackState::NoMedia, ID_STOP, PlaybackState::NoMedia, {}},
        TransportCase{"NoMediaStep", PlaybackState::NoMedia, ID_STEP_FRAME, PlaybackState::NoMedia, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ScriptedPlayerTest, FailuresShowTheirMessages) {
    StartOn();
    CTavrinDoc* doc = Doc();
    Graph()->pauseResult = E_FAIL;
    Command(ID_PAUSE);
    EXPECT_EQ(doc->m_nState, PlaybackState::Running);  // a failed pause leaves the state
    Graph()->pauseResult = S_OK;
    // This pause has to succeed: Play is disabled while running, so the failing Run below would
    // otherwise not be reached.
    Command(ID_PAUSE);
    Graph()->runResult = E_FAIL;
    Command(ID_PLAY);
    EXPECT_EQ(doc->m_nState, PlaybackState::NoMedia);  // only opening again recovers
    Command(ID_PLAY);                                  // now disabled: no second message
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Cant't Pause", "Can't Play"}));
}

TEST_F(ScriptedPlayerTest, FrameStepRunsToOneFrameAheadThenHolds) {
    StartOn();
    Graph()->position = 2.0;
    const size_t mark = Graph()->log.size();
    // The step is one frame of a thirtieth of a second: 2.0 + 0.03333 = 2.03333 becomes the stop
    // time. The graph runs up to it and is paused, and the old stop time of 10 is put back so that
    // later playback is not cut short.
    Command(ID_STEP_FRAME);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Paused);
    EXPECT_EQ(LogSince(mark), (std::vector<std::string>{"Pause", "put_StopTime 2.03333", "Run", "Pause",
                                                        "put_StopTime 10"}));
    // At the end there is no frame to step to.
    Graph()->position = 9.99;
    const size_t end = Graph()->log.size();
    Command(ID_STEP_FRAME);
    EXPECT_EQ(LogSince(end), std::vector<std::string>{});
}

TEST_F(ScriptedPlayerTest, RateStepsUseTheirConstantsAndClamp) {
    StartOn();
    CTavrinDoc* doc = Doc();
    // From a rate of 1, fifteen steps of 0.0666666666 take away 0.999999999 and leave 0.000000001.
    // The tolerance allows for rounding that builds up over the steps.
    for (int i = 0; i < 15; ++i) Command(ID_RATE_DOWN);
    EXPECT_NEAR(doc->m_dRate, 0.000000001, 1e-12);
    // The graph refuses a rate that small and keeps the one it had.
    EXPECT_GT(Graph()->rate, 0.01);
    // Another step would go below zero, so the rate lands on the lower limit of 0.0333333333,
    // which the graph accepts.
    Command(ID_RATE_DOWN);
    EXPECT_DOUBLE_EQ(doc->m_dRate, 0.0333333333);
    EXPECT_DOUBLE_EQ(Graph()->rate, 0.0333333333);

    // At exactly 200 a step up still adds 0.0666666666; the next one, starting above 200, comes
    // back to 200.
    doc->m_dRate = 200;
    Command(ID_RATE_UP);
    EXPECT_DOUBLE_EQ(doc->m_dRate, 200.0666666666);
    Command(ID_RATE_UP);
    EXPECT_DOUBLE_EQ(doc->m_dRate, 200);
}

TEST_F(ScriptedPlayerTest, VolumeStepsStopAtTheEndsAndIgnoreMute) {
    StartOn();
    CTavrinDoc* doc = Doc();
    struct Step {
        long from;
        UINT command;
        long to;
    };
    // Each step is 50 and the ends are -10000 and 0: -9950 goes down to -10000 and stays there,
    // -50 goes up to 0. The ALT commands take the same steps.
    const Step steps[] = {{-9950, ID_VOLUME_DOWN, -10000}, {-10000, ID_VOLUME_DOWN, -10000},
                          {-50, ID_VOLUME_UP, 0},          {0, ID_VOLUME_UP, 0},
                          {-1000, ID_VOLUME_DOWN_ALT, -1050}, {-1000, ID_VOLUME_UP_ALT, -950}};
    for (const Step& s : steps) {
        doc->m_nVolume = s.from;
        Command(s.command);
        EXPECT_EQ(doc->m_nVolume, s.to) << "from " << s.from;
        EXPECT_EQ(Graph()->volume, s.to);
    }
    doc->m_bMute = TRUE;
    // ApplyVolume() respects the mute flag and sends silence, while the volume commands below send
    // the new level whatever the flag says.
    doc->ApplyVolume();
    EXPECT_EQ(Graph()->volume, -10000);
    doc->m_nVolume = -1000;
    Command(ID_VOLUME_UP);  // audible again at the new level; the flag stays
    EXPECT_EQ(Graph()->volume, -950);
    EXPECT_TRUE(doc->m_bMute);
}

TEST_F(ScriptedPlayerTest, WithoutAudioTheVolumeCommandsChangeNothing) {
    // Set before StartOn(), so the start-up graph is already one without audio.
    m_configure = [](platform::ScriptedGraph& g) { g.offerAudio = false; };
    StartOn();
    const long before = Doc()->m_nVolume;
    Command(ID_VOLUME_UP);
    EXPECT_EQ(Doc()->m_nVolume, before);
    EXPECT_FALSE(Doc()->ApplyVolume());
}

TEST_F(ScriptedPlayerTest, LoopToggleAndItsCheckMark) {
    StartOn();
    CTavrinDoc* doc = Doc();
    CTestCmdUI ui;
    ui.m_nID = ID_TOGGLE_LOOP;
    doc->m_nLoop = LoopMode::Single;
    // CN_UPDATE_COMMAND_UI asks for the look of the menu item and does not run the command, so the
    // loop mode is still Single afterwards.
    Frame()->OnCmdMsg(ID_TOGGLE_LOOP, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_TRUE(ui.m_bChecked);
    Command(ID_TOGGLE_LOOP);
    EXPECT_EQ(doc->m_nLoop, LoopMode::None);  // from Single the toggle gives None
    Command(ID_TOGGLE_LOOP);
    EXPECT_EQ(doc->m_nLoop, LoopMode::Group);
}

TEST_F(ScriptedPlayerTest, StopInsideATitleSkipsToTheNextEntry) {
    StartOn();
    // The entries are opened by full path, so each gets a file in the test folder.
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) Touch(name);
    CPlayGroup empty;
    m_app->m_diction.AddTitle("Trip", empty);
    int position = 0;
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) {
        CPlayItem item;
        item.m_strLocation = (m_dir / name).string();
        item.m_nPosition = position++;
        m_app->m_diction.AddItem("Trip", name, item);
    }
    m_app->m_strPlayTitle = "Trip";
    m_app->m_nPlayIndex = 0;
    Doc()->OpenNextPlayItem();
    Doc()->OnPlay();
    EXPECT_EQ(Graph()->log.front(), "RenderFile " + (m_dir / "a.mpg").string());
    // While entries are left, stop opens the next one and plays it, so the state ends as Running.
    Command(ID_STOP);
    EXPECT_EQ(Graph()->log.front(), "RenderFile " + (m_dir / "b.mpg").string());
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Running);

    // With group loop, stop on the last entry starts the title over.
    Doc()->m_nLoop = LoopMode::Group;
    Command(ID_STOP);  // to c
    Command(ID_STOP);  // no entry left: back to a
    EXPECT_EQ(Graph()->log.front(), "RenderFile " + (m_dir / "a.mpg").string());
    // The index is one past the open entry: a is entry 0, so b would be next.
    EXPECT_EQ(m_app->m_nPlayIndex, 1);

    // Callers that stop for good clear the count first.
    m_app->m_nPlayCount = 0;
    Doc()->m_nLoop = LoopMode::None;
    // The index still points at b, yet a stays open: with the count at zero, stop no longer looks
    // for another entry.
    Command(ID_STOP);
    EXPECT_EQ(Doc()->m_nState, PlaybackState::Stopped);
    EXPECT_EQ(Graph()->log.front(), "RenderFile " + (m_dir / "a.mpg").string());
}

TEST_F(ScriptedPlayerTest, EscapeClosesOnlyWithAMedium) {
    StartOn();
    // Without a medium the command must do nothing, and the window is still there after pending
    // events have run.
    Doc()->DeleteContents();
    Command(ID_FILE_CLOSE_FULLSCREEN);
    testing_support::ProcessEvents(50);
    EXPECT_NE(AfxGetMainWnd(), nullptr);

    ASSERT_NE(m_app->OpenDocumentFile("clip2.mpg"), nullptr);
    // Opening leaves the medium stopped. It has to be playing for the close to have something to
    // stop.
    Doc()->OnPlay();
    // Taken while the document is open, because the log is read after the run loop has ended.
    platform::ScriptedGraph* graph = Graph();
    Command(ID_FILE_CLOSE_FULLSCREEN);
    const auto result = RunLoop(3000);
    EXPECT_TRUE(result.ended);
    // The close sequence stopped the medium before the window went.
    EXPECT_NE(std::find(graph->log.begin(), graph->log.end(), "Stop"), graph->log.end());
}
