// Run, pause, stop, frame step, rate and the end of a medium on the real graph.
#include "MediaTestSupport.h"

#include <poll.h>

#include <QElapsedTimer>

#include <cmath>

using namespace media_test;

namespace {

// Members are initialised, never assigned: the graph opens once per test.
struct Opened {
    // Nothing is asserted here, because GoogleTest's ASSERT macros cannot be used in a
    // constructor. A failed open is kept in rendered instead, and a null graph makes it false
    // without calling RenderFile.
    explicit Opened(const std::string& file)
        : graph(NewRealGraph()),
          rendered(graph && graph->RenderFile(Wide(MediaPath(file)).c_str(), nullptr) == S_OK),
          control(Query<IMediaControl>(graph, IID_IMediaControl)),
          position(Query<IMediaPosition>(graph, IID_IMediaPosition)),
          events(Query<IMediaEvent>(graph, IID_IMediaEvent)) {}
    // Must stay the first member: C++ initialises members in declaration order, and the
    // initialisers below read graph.
    CComPtr<IGraphBuilder> graph;
    bool rendered;
    CComPtr<IMediaControl> control;
    CComPtr<IMediaPosition> position;
    CComPtr<IMediaEvent> events;
};

// Waits up to ms milliseconds, and 0 just looks. A timeout, a poll error or a hang-up without data
// gives false. Nothing is read from the descriptor, so asking does not change the answer.
bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1 && (p.revents & POLLIN);
}

// Mean absolute difference of two same-sized DIBs' pixel bytes.
double Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // 255 is the largest difference two bytes can have, so images that cannot be compared fail a
    // small limit. Refusing 40 bytes or fewer, the header alone, also keeps the division below
    // from being by zero.
    if (a.size() != b.size() || a.size() <= 40) return 255;
    double sum = 0;
    for (std::size_t i = 40; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size() - 40);
}

TEST(Transport, RunPauseAndStopKeepThePictureAtTheStart) {
    Opened m("vcd/MPEGAV/AVSEQ01.DAT");
    ASSERT_TRUE(m.rendered);
    // Taken before the first Run, as the reference for the picture after Stop.
    const auto first = CurrentImage(m.graph);
    ASSERT_FALSE(first.empty());

    ASSERT_EQ(m.control->Run(), S_OK);
    // -1 is no filter state, so a GetState that leaves the variable alone fails the check that
    // follows.
    OAFilterState state = -1;
    m.control->GetState(INFINITE, &state);
    EXPECT_EQ(state, State_Running);
    ASSERT_TRUE(PumpUntil([&] { return Position(m.graph) > 0.3; }, 5000));

    ASSERT_EQ(m.control->Pause(), S_OK);
    EXPECT_EQ(m.control->GetState(INFINITE, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    const double paused = Position(m.graph);
    // The condition never holds, so this just lets 200 ms pass. A position still running would
    // move about 0.2 s, ten times the tolerance below.
    PumpUntil([] { return false; }, 200);
    EXPECT_NEAR(Position(m.graph), paused, 0.02);

    // The product's stop: pause, seek to the start, wait, stop.
    ASSERT_EQ(m.position->put_CurrentPosition(0), S_OK);
    EXPECT_EQ(m.control->GetState(INFINITE, &state), S_OK);
    ASSERT_EQ(m.control->Stop(), S_OK);
    EXPECT_EQ(m.control->GetState(INFINITE, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    EXPECT_NEAR(Position(m.graph), 0.0, 0.01);
    EXPECT_LT(Difference(CurrentImage(m.graph), first), 2.0);
}

struct StepCase {
    const char* name;
    const char* file;
    // Length of one frame of the file, in seconds.
    double frame;
};

class FrameStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FrameStep, MovesExactlyOneFrame) {
    Opened m(GetParam().file);
    ASSERT_TRUE(m.rendered);
    ASSERT_EQ(m.control->Pause(), S_OK);
    OAFilterState state = -1;
    m.control->GetState(INFINITE, &state);
    double duration = 0;
    m.position->get_Duration(&duration);
    for (int step = 1; step <= 3; ++step) {
        double before = 0;
        m.position->get_CurrentPosition(&before);
        // As the product steps: a stop time one frame on, run, pause at once.
        ASSERT_EQ(m.position->put_StopTime(before + 1.0 / 30), S_OK);
        ASSERT_EQ(m.control->Run(), S_OK);
        ASSERT_EQ(m.control->Pause(), S_OK);
        // Put back before the wait, so that the next step and the check after the loop start from
        // a stop time at the full duration.
        ASSERT_EQ(m.position->put_StopTime(duration), S_OK);
        EXPECT_EQ(m.control->GetState(INFINITE, &state), S_OK);
        EXPECT_EQ(state, State_Paused);
        const double after = Position(m.graph);
        // The stop time is 1/30 s on for both files, yet the move must match the file's own frame.
        // For the mp4 that is 0.04 s give or take 0.01, so standing still (0) or moving two frames
        // (0.08) fails.
        EXPECT_NEAR(after - before, GetParam().frame, 0.25 * GetParam().frame) << "step " << step;
    }
    double stop = 0;
    m.position->get_StopTime(&stop);
    EXPECT_DOUBLE_EQ(stop, duration);
}

// The name becomes part of the test's name, where GoogleTest does not allow characters such as
// dots or dashes.
INSTANTIATE_TEST_SUITE_P(Media, FrameStep,
                         ::testing::Values(StepCase{"mpeg_ps", "short.mpg", 1001.0 / 30000},
                                           StepCase{"mp4", "clip.mp4", 1.0 / 25}),
                         [](const auto& test) { return std::string(test.param.name); });

class Rate : public ::testing::TestWithParam<double> {};

TEST_P(Rate, ChangesHowFastThePositionMoves) {
    const double rate = GetParam();
    Opened m("short.mpg");
    ASSERT_TRUE(m.rendered);
    ASSERT_EQ(m.position->put_Rate(rate), S_OK);
    ASSERT_EQ(m.control->Run(), S_OK);
    // Getting past 0.1 s first keeps the start-up time out of the measured speed.
    ASSERT_TRUE(PumpUntil([&] { return Position(m.graph) > 0.1; }, 5000));
    QElapsedTimer clock;
    const double p0 = Position(m.graph);
    clock.start();
    PumpUntil([] { return false; }, 500);
    const double p1 = Position(m.graph);
    // Media seconds per wall-clock second: at rate 2.0, half a second should move the position by
    // 1.0 s. The limits are then 1.2 to 2.8, and 0.3 to 0.7 at rate 0.5, so a graph that ignores
    // the rate and plays at 1.0 fails both.
    const double speed = (p1 - p0) / (clock.elapsed() / 1000.0);
    // Loose: a busy machine stretches the wall clock, never the media clock.
    EXPECT_GT(speed, 0.6 * rate);
    EXPECT_LT(speed, 1.4 * rate);
    double now = 0;
    m.position->get_Rate(&now);
    EXPECT_DOUBLE_EQ(now, rate);
}

INSTANTIATE_TEST_SUITE_P(Media, Rate, ::testing::Values(0.5, 2.0));

TEST(Transport, RatesThatCannotPlayAreRefused) {
    Opened m("clip.wav");
    ASSERT_TRUE(m.rendered);
    // A rate other than the normal 1.0 shows whether a refused call keeps the old rate or resets
    // it.
    ASSERT_EQ(m.position->put_Rate(1.5), S_OK);
    // NaN needs its own case because each ordered comparison with it is false, so a plain "too
    // small" test would let it through.
    for (double bad : {0.0, -1.0, 1e-9, 0.009, std::nan("")}) {
        EXPECT_EQ(m.position->put_Rate(bad), E_INVALIDARG) << bad;
        double rate = 0;
        m.position->get_Rate(&rate);
        EXPECT_DOUBLE_EQ(rate, 1.5);
    }
}

TEST(Events, EndArrivesOnTheDescriptorWithPositionAtDuration) {
    Opened m("vcd/MPEGAV/AVSEQ01.DAT");
    ASSERT_TRUE(m.rendered);
    OAEVENT handle = kNoHandle;
    ASSERT_EQ(m.events->GetEventHandle(&handle), S_OK);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Before Run the queue is empty: the descriptor is quiet, GetEvent gives up after its 10 ms,
    // and waiting for completion is refused.
    EXPECT_FALSE(Readable(handle, 0));
    EXPECT_EQ(m.events->GetEvent(&code, &p1, &p2, 10), E_ABORT);
    EXPECT_EQ(m.events->WaitForCompletion(0, &code), VFW_E_WRONG_STATE);

    ASSERT_EQ(m.control->Run(), S_OK);
    ASSERT_TRUE(Readable(handle, 8000));
    ASSERT_EQ(m.events->GetEvent(&code, &p1, &p2, 10), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(m.events->FreeEventParams(code, p1, p2), S_OK);
    // Taking the event makes the descriptor quiet again, but the completion is remembered: the
    // wait below still succeeds with no event left to fetch.
    EXPECT_FALSE(Readable(handle, 0));
    EXPECT_EQ(m.events->WaitForCompletion(INFINITE, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);

    double duration = 0, position = 0;
    m.position->get_Duration(&duration);
    m.position->get_CurrentPosition(&position);
    EXPECT_GT(duration, 0.5);
    EXPECT_EQ(position, duration);

    // Still running after the end: a seek alone plays the medium again.
    ASSERT_EQ(m.position->put_CurrentPosition(0), S_OK);
    // The upper limit matters: the old position at the end is above 0.2 as well and would pass
    // without any replay.
    EXPECT_TRUE(PumpUntil([&] { return Position(m.graph) > 0.2 && Position(m.graph) < duration - 0.1; }, 5000));
    EXPECT_TRUE(Readable(handle, 8000));
}

TEST(Events, StopTimeEndsThePlayThere) {
    Opened m("short.mpg");
    ASSERT_TRUE(m.rendered);
    OAEVENT handle = kNoHandle;
    m.events->GetEventHandle(&handle);
    ASSERT_EQ(m.position->put_StopTime(0.5), S_OK);
    ASSERT_EQ(m.control->Run(), S_OK);
    ASSERT_TRUE(Readable(handle, 8000));
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(m.events->GetEvent(&code, &p1, &p2, 10), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_NEAR(Position(m.graph), 0.5, 0.05);
    double duration = 0;
    m.position->get_Duration(&duration);
    // "Ended early" must stay visible to the product: not at the end.
    EXPECT_GT(duration - Position(m.graph), 1.0 / 30);
}

}  // namespace

namespace {

// A medium that breaks after its first seconds: it opens and plays, then one
// abort arrives with the demuxer's words, and the graph, stopped, can still
// be played again from the start.
TEST(Events, AnErrorInPlaybackEndsItWithOneAbortThatSaysWhy) {
    if (!HasElements({"qtdemux"})) GTEST_SKIP() << "qtdemux is not installed";
    Opened m("damaged.mp4");
    ASSERT_TRUE(m.rendered);
    OAEVENT handle = kNoHandle;
    m.events->GetEventHandle(&handle);
    ASSERT_EQ(m.control->Run(), S_OK);
    // Polled with no timeout inside PumpUntil, instead of one long poll that would block this
    // thread.
    ASSERT_TRUE(PumpUntil([&] { return Readable(handle, 0); }, 15000));
    EXPECT_GT(Position(m.graph), 0.5);  // it played before it broke
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    ASSERT_EQ(m.events->GetEvent(&code, &p1, &p2, 10), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    MediaError failure;
    EXPECT_EQ(Query<IMediaErrorInfo>(m.graph, IID_IMediaErrorInfo)->GetFailure(&failure), S_OK);
    // The event's first parameter carries the same error code as the error info. It is a
    // pointer-sized integer, so it is narrowed to HRESULT before comparing.
    EXPECT_EQ(failure.hr, static_cast<HRESULT>(p1));
    EXPECT_TRUE(FAILED(failure.hr));
    EXPECT_FALSE(failure.cause.empty());
    // The elements behind the one that failed report it too; the product
    // hears of the failure once.
    PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(Readable(handle, 0));

    // Playing past 0.2 s is enough here, since the first run got beyond 0.5 s before the damage
    // ended it.
    ASSERT_EQ(m.control->Stop(), S_OK);
    ASSERT_EQ(m.control->Run(), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return Position(m.graph) > 0.2; }, 5000));
}

}  // namespace
