// Opening media: what renders, what fails and how, and what each medium offers.
#include "MediaTestSupport.h"

using namespace media_test;

namespace {

struct FailCase {
    const char* name;
    std::string location;
    HRESULT expected;   // S_OK: any failure will do
    const char* cause;  // what the graph says of it; null: any words will do
};

class RenderFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(RenderFailure, FailsAndLeavesTheGraphEmpty) {
    auto graph = NewRealGraph();
    ASSERT_TRUE(graph);
    const HRESULT hr = graph->RenderFile(Wide(GetParam().location).c_str(), nullptr);
    EXPECT_TRUE(FAILED(hr));
    if (GetParam().expected != S_OK) {
        EXPECT_EQ(hr, GetParam().expected);
    }
    // The graph says why, for the same code.
    MediaError failure;
    EXPECT_EQ(Query<IMediaErrorInfo>(graph, IID_IMediaErrorInfo)->GetFailure(&failure), S_OK);
    EXPECT_EQ(failure.hr, hr);
    EXPECT_FALSE(failure.cause.empty());
    if (GetParam().cause) {
        EXPECT_EQ(failure.cause, GetParam().cause);
    }
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);
    EXPECT_EQ(control->Run(), VFW_E_WRONG_STATE);
    auto video = Query<IBasicVideo>(graph, IID_IBasicVideo);
    LONG width = 0;
    EXPECT_TRUE(FAILED(video->get_VideoWidth(&width)));
}

INSTANTIATE_TEST_SUITE_P(
    Media, RenderFailure,
    ::testing::Values(FailCase{"missing", MediaPath("no-such-file.mpg"), VFW_E_NOT_FOUND, nullptr},
                      FailCase{"notmedia", MediaPath("notmedia.txt"), VFW_E_UNSUPPORTED_STREAM,
                               "Could not determine type of stream."},
                      // Port 9 (discard) has nobody listening on a test machine.
                      FailCase{"refused", "http://127.0.0.1:9/clip.mpg", S_OK, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

struct FormatCase {
    const char* name;
    const char* file;
    bool video;
    bool audio;
    double duration;  // seconds, roughly
    std::vector<std::string> elements;  // decoders the case needs
};

class RenderFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RenderFormat, RendersWithTheStreamsItHas) {
    const FormatCase& c = GetParam();
    if (!HasElements(c.elements)) GTEST_SKIP() << c.file << ": a GStreamer decoder is not installed";
    auto graph = NewRealGraph();
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath(c.file)).c_str(), nullptr), S_OK);

    // Stopped from the product's view, at the start.
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);
    OAFilterState state = -1;
    EXPECT_TRUE(SUCCEEDED(control->GetState(0, &state)));
    EXPECT_EQ(state, State_Stopped);
    EXPECT_NEAR(Position(graph), 0.0, 0.05);

    auto position = Query<IMediaPosition>(graph, IID_IMediaPosition);
    double duration = 0;
    ASSERT_EQ(position->get_Duration(&duration), S_OK);
    EXPECT_NEAR(duration, c.duration, 0.3 * c.duration);

    // Every face is offered; the calls tell whether the stream is there.
    auto video = Query<IBasicVideo>(graph, IID_IBasicVideo);
    auto window = Query<IVideoWindow>(graph, IID_IVideoWindow);
    auto audio = Query<IBasicAudio>(graph, IID_IBasicAudio);
    ASSERT_TRUE(video && window && audio);
    LONG width = 0;
    EXPECT_EQ(SUCCEEDED(video->get_VideoWidth(&width)), c.video);
    EXPECT_EQ(SUCCEEDED(window->put_Visible(0)), c.video);
    EXPECT_EQ(SUCCEEDED(audio->put_Volume(-1000)), c.audio);
    if (!c.video) {
        LONG size = 0;
        EXPECT_TRUE(FAILED(video->GetCurrentImage(&size, nullptr)));
        EXPECT_TRUE(FAILED(window->put_Owner(nullptr)));
        double frame = 0;
        EXPECT_TRUE(FAILED(video->get_AvgTimePerFrame(&frame)));
    }
}

const std::vector<std::string> kMpeg{"mpegpsdemux", "mpeg2dec"};

INSTANTIATE_TEST_SUITE_P(
    Media, RenderFormat,
    ::testing::Values(FormatCase{"mpg", "short.mpg", true, true, 2.0, kMpeg},
                      FormatCase{"dat", "vcd/MPEGAV/AVSEQ01.DAT", true, true, 1.0, kMpeg},
                      FormatCase{"avi", "clip.avi", true, true, 1.0, {"avidemux", "jpegdec"}},
                      FormatCase{"wav", "clip.wav", false, true, 1.0, {"wavparse"}},
                      FormatCase{"mp3", "clip.mp3", false, true, 1.0, {"mpegaudioparse"}},
                      FormatCase{"aiff", "clip.aiff", false, true, 1.0, {"aiffparse"}},
                      FormatCase{"mp4", "clip.mp4", true, false, 2.0, {"qtdemux"}},
                      FormatCase{"mid", "tiny.mid", false, true, 2.0, {"midiparse", "fluiddec"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A parser that adds its pad while it reads the header pushes at once; an
// open that links its sinks late loses that race now and then, so one
// opening proves little.
TEST(Render, AnAiffOpensAndPlaysEveryTime) {
    if (!HasElements({"aiffparse"})) GTEST_SKIP() << "aiffparse is not installed";
    constexpr int kOpenings = 30;
    auto graph = NewRealGraph();
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);
    for (int i = 0; i < kOpenings; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(graph->RenderFile(Wide(MediaPath("clip.aiff")).c_str(), nullptr), S_OK);
        ASSERT_EQ(control->Run(), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return Position(graph) > 0.05; }, 3000));
    }
}

TEST(Render, VideoFactsComeFromTheStream) {
    auto graph = NewRealGraph();
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath("short.mpg")).c_str(), nullptr), S_OK);
    auto video = Query<IBasicVideo>(graph, IID_IBasicVideo);
    LONG width = 0, height = 0, bitRate = 0, errors = -1;
    double frame = 0;
    ASSERT_EQ(video->get_VideoWidth(&width), S_OK);
    ASSERT_EQ(video->get_VideoHeight(&height), S_OK);
    ASSERT_EQ(video->get_AvgTimePerFrame(&frame), S_OK);
    EXPECT_EQ(width, 352);
    EXPECT_EQ(height, 240);
    EXPECT_NEAR(frame, 1001.0 / 30000, 1e-6);
    // The file is about 390 kB for 2 s: whatever the source, the figure is in
    // that neighbourhood, not zero and not bytes per second.
    ASSERT_EQ(video->get_BitRate(&bitRate), S_OK);
    EXPECT_GT(bitRate, 500000);
    EXPECT_LT(bitRate, 4000000);
    EXPECT_EQ(video->get_BitErrorRate(&errors), S_OK);
    EXPECT_EQ(errors, 0);
}

}  // namespace
