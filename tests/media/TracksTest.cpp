// Sound and subtitle tracks of the real graph: listed with their tags,
// chosen while the medium plays, subtitles from a file beside the medium,
// subtitles hidden on a paused picture; and interlaced video deinterlaced.
#include "MediaTestSupport.h"

#include "platform/media/FrameStore.h"
#include "platform/media/GstGraph.h"
#include "platform/media/MediaHooks.h"

#include <gst/audio/audio.h>

#include <QImage>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <tuple>

using namespace media_test;

namespace {

struct TrackInfo {
    DWORD flags = 0;
    DWORD group = 0;
    std::string language;
    std::string name;
};

TrackInfo InfoOf(IAMStreamSelect* select, long index) {
    TrackInfo info;
    EXPECT_EQ(select->Info(index, &info.flags, &info.group, &info.language, &info.name), S_OK) << index;
    return info;
}

bool Enabled(IAMStreamSelect* select, long index) { return InfoOf(select, index).flags & AMSTREAMSELECTINFO_ENABLED; }

// Test media copied under other names.
class Folder : public ScratchFolder {
public:
    std::string Copy(const std::string& medium, const std::string& as) const {
        std::filesystem::copy_file(MediaPath(medium), Path(as));
        return Path(as);
    }
};

// The pitch of what reaches the volume element, from the zero crossings of
// the newest tenth of a second of sound.
class PitchMeter {
public:
    explicit PitchMeter(GstElement* volume) : m_pad(gst_element_get_static_pad(volume, "sink")) {
        m_probe = gst_pad_add_probe(m_pad, GST_PAD_PROBE_TYPE_BUFFER, OnBuffer, this, nullptr);
    }
    ~PitchMeter() {
        gst_pad_remove_probe(m_pad, m_probe);
        gst_object_unref(m_pad);
    }
    // The pitch in Hz, and how many buffers were measured so far.
    double Pitch() const {
        std::lock_guard lock(m_lock);
        return m_pitch;
    }
    int Buffers() const { return m_buffers; }

private:
    static GstPadProbeReturn OnBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
        static_cast<PitchMeter*>(data)->Measure(pad, GST_PAD_PROBE_INFO_BUFFER(info));
        return GST_PAD_PROBE_OK;
    }
    void Measure(GstPad* pad, GstBuffer* buffer) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        GstAudioInfo audio;
        const bool known = caps && gst_audio_info_from_caps(&audio, caps);
        if (caps) gst_caps_unref(caps);
        if (!known) return;
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
        const int channels = GST_AUDIO_INFO_CHANNELS(&audio);
        const std::size_t frames = map.size / GST_AUDIO_INFO_BPF(&audio);
        std::vector<double> samples;
        for (std::size_t i = 0; i < frames; ++i) {
            const guint8* at = map.data + i * GST_AUDIO_INFO_BPF(&audio);
            switch (GST_AUDIO_INFO_FORMAT(&audio)) {
            case GST_AUDIO_FORMAT_F32LE: samples.push_back(*reinterpret_cast<const float*>(at)); break;
            case GST_AUDIO_FORMAT_F64LE: samples.push_back(*reinterpret_cast<const double*>(at)); break;
            case GST_AUDIO_FORMAT_S16LE: samples.push_back(*reinterpret_cast<const gint16*>(at)); break;
            case GST_AUDIO_FORMAT_S32LE: samples.push_back(*reinterpret_cast<const gint32*>(at)); break;
            default: break;
            }
        }
        (void)channels;
        gst_buffer_unmap(buffer, &map);
        std::lock_guard lock(m_lock);
        const std::size_t keep = GST_AUDIO_INFO_RATE(&audio) / 10;
        m_recent.insert(m_recent.end(), samples.begin(), samples.end());
        if (m_recent.size() > keep) m_recent.erase(m_recent.begin(), m_recent.end() - static_cast<long>(keep));
        if (m_recent.size() < keep) return;
        int crossings = 0;
        for (std::size_t i = 1; i < m_recent.size(); ++i)
            crossings += (m_recent[i - 1] < 0) != (m_recent[i] < 0) ? 1 : 0;
        m_pitch = crossings / 2.0 / (double(m_recent.size()) / GST_AUDIO_INFO_RATE(&audio));
        ++m_buffers;
    }

    GstPad* m_pad;
    gulong m_probe = 0;
    mutable std::mutex m_lock;
    std::vector<double> m_recent;
    double m_pitch = 0;
    std::atomic<int> m_buffers{0};
};

bool Near(double value, double target) { return std::abs(value - target) < target * 0.1; }

// Pixels of the lowest quarter of a picture whiter than anything in the
// test pictures' bars (75 % colour bars): the subtitles' faces.
int WhitePixelsAtTheBottom(const QImage& picture) {
    int n = 0;
    for (int y = picture.height() * 3 / 4; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            n += qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240 ? 1 : 0;
        }
    return n;
}

// Opens a medium of the test media with its pictures made at the view's
// size (empty: the video's own).
void OpenAtViewSize(IGraphBuilder* graph, const std::string& medium, QSize view) {
    auto* real = dynamic_cast<platform::media::GstGraph*>(graph);
    ASSERT_TRUE(real);
    real->Frames().SetViewSize(view);
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath(medium)).c_str(), nullptr), S_OK);
}

}  // namespace

TEST(Tracks, SoundAndSubtitleTracksAreListedWithTheirTags) {
    auto graph = NewRealGraph();
    auto select = Query<IAMStreamSelect>(graph, IID_IAMStreamSelect);
    ASSERT_TRUE(select);
    DWORD count = 0;
    EXPECT_EQ(select->Count(&count), VFW_E_NOT_CONNECTED);
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath("film-tracks.mkv")).c_str(), nullptr), S_OK);
    ASSERT_EQ(select->Count(&count), S_OK);
    ASSERT_EQ(count, 3u);
    const TrackInfo first = InfoOf(select, 0);
    EXPECT_EQ(first.group, kStreamGroupAudio);
    EXPECT_EQ(first.flags, AMSTREAMSELECTINFO_ENABLED | AMSTREAMSELECTINFO_EXCLUSIVE);
    EXPECT_EQ(first.language, "English");
    EXPECT_EQ(first.name, "Main");
    const TrackInfo second = InfoOf(select, 1);
    EXPECT_EQ(second.group, kStreamGroupAudio);
    EXPECT_EQ(second.flags, AMSTREAMSELECTINFO_EXCLUSIVE);
    EXPECT_EQ(second.language, "German");
    EXPECT_EQ(second.name, "Second");
    const TrackInfo text = InfoOf(select, 2);
    EXPECT_EQ(text.group, kStreamGroupText);
    EXPECT_EQ(text.flags, AMSTREAMSELECTINFO_ENABLED | AMSTREAMSELECTINFO_EXCLUSIVE);
    EXPECT_EQ(text.language, "English");
    EXPECT_EQ(select->Info(3, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(select->Enable(3, AMSTREAMSELECTENABLE_ENABLE), E_INVALIDARG);
    EXPECT_EQ(select->Enable(-1, AMSTREAMSELECTENABLE_ENABLE), E_INVALIDARG);
    EXPECT_EQ(select->Enable(0, 0), E_INVALIDARG);  // sound cannot be switched off
}

TEST(Tracks, ASubtitleFileBesideTheMediumIsATrackNamedAfterIt) {
    Folder folder;
    const std::string alone = folder.Copy("film-beside.mp4", "alone.mp4");
    const std::string night = folder.Copy("film-beside.mp4", "night.mp4");
    folder.Copy("film-beside.srt", "night.en.srt");
    auto graph = NewRealGraph();
    auto select = Query<IAMStreamSelect>(graph, IID_IAMStreamSelect);
    ASSERT_EQ(graph->RenderFile(Wide(alone).c_str(), nullptr), S_OK);
    DWORD count = 9;
    ASSERT_EQ(select->Count(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(graph->RenderFile(Wide(night).c_str(), nullptr), S_OK);
    ASSERT_EQ(select->Count(&count), S_OK);
    ASSERT_EQ(count, 1u);
    const TrackInfo beside = InfoOf(select, 0);
    EXPECT_EQ(beside.group, kStreamGroupText);
    EXPECT_TRUE(beside.flags & AMSTREAMSELECTINFO_ENABLED);
    EXPECT_EQ(beside.name, "night.en.srt");
}

// The second sound track is heard from where the medium stands, without
// starting it over.
TEST(Tracks, TheChosenSoundTrackIsHeardAtOnce) {
    auto graph = NewRealGraph();
    ASSERT_EQ(graph->RenderFile(Wide(MediaPath("film-tracks.mkv")).c_str(), nullptr), S_OK);
    auto* real = dynamic_cast<platform::media::GstGraph*>(graph.p());
    ASSERT_TRUE(real && real->Volume());
    PitchMeter meter(real->Volume());
    auto control = Query<IMediaControl>(graph, IID_IMediaControl);
    auto select = Query<IAMStreamSelect>(graph, IID_IAMStreamSelect);
    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return meter.Buffers() > 5 && Near(meter.Pitch(), 440); }, 5000)) << meter.Pitch();
    ASSERT_TRUE(PumpUntil([&] { return Position(graph) > 1.0; }, 5000));
    const double before = Position(graph);
    ASSERT_EQ(select->Enable(1, AMSTREAMSELECTENABLE_ENABLE), S_OK);
    EXPECT_TRUE(Enabled(select, 1));
    EXPECT_FALSE(Enabled(select, 0));
    ASSERT_TRUE(PumpUntil([&] { return Near(meter.Pitch(), 1000); }, 3000)) << meter.Pitch();
    EXPECT_GE(Position(graph), before - 0.2);
    ASSERT_EQ(select->Enable(0, AMSTREAMSELECTENABLE_ENABLE), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return Near(meter.Pitch(), 440); }, 3000)) << meter.Pitch();
    control->Stop();
}

// A paused picture shows its cue, loses it when subtitles are hidden and
// gets it back when they are shown: the picture is drawn again each time,
// whether the store made it (at the video's own size) or GStreamer's scaler
// (for a view larger than the video).
TEST(Tracks, SubtitlesComeAndGoOnAPausedPicture) {
    for (const QSize view : {QSize(), QSize(640, 480)}) {
        auto graph = NewRealGraph();
        ASSERT_NO_FATAL_FAILURE(OpenAtViewSize(graph, "film-tracks.mkv", view));
        auto select = Query<IAMStreamSelect>(graph, IID_IAMStreamSelect);
        auto position = Query<IMediaPosition>(graph, IID_IMediaPosition);
        auto control = Query<IMediaControl>(graph, IID_IMediaControl);
        const auto picture = [&] { return platform::media::ShownPicture(graph); };
        const auto white = [&] { return WhitePixelsAtTheBottom(picture()); };
        ASSERT_TRUE(PumpUntil([&] { return view.isEmpty() || picture().width() == 640; }, 5000));
        EXPECT_EQ(white(), 0);  // no cue at the start
        ASSERT_EQ(position->put_CurrentPosition(1.5), S_OK);
        // The picture at 1.5 s is there (the one before the seek may have
        // been drawn again meanwhile, with the cue of the new position).
        OAFilterState state = 0;
        ASSERT_EQ(control->GetState(5000, &state), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return white() > 50; }, 5000)) << view.width();
        const QImage withCue = picture();
        ASSERT_EQ(select->Enable(2, 0), S_OK);
        EXPECT_FALSE(Enabled(select, 2));
        ASSERT_TRUE(PumpUntil([&] { return white() == 0; }, 3000)) << view.width();
        const QImage without = picture();
        // The text gone, and nothing else changed.
        EXPECT_EQ(without.copy(0, 0, without.width(), without.height() / 2),
                  withCue.copy(0, 0, withCue.width(), withCue.height() / 2));
        ASSERT_EQ(select->Enable(2, AMSTREAMSELECTENABLE_ENABLE), S_OK);
        EXPECT_TRUE(Enabled(select, 2));
        ASSERT_TRUE(PumpUntil([&] { return white() > 50; }, 5000)) << view.width();
        EXPECT_EQ(picture(), withCue);
        // A new medium shows its subtitles, whatever the last one's choice.
        ASSERT_EQ(select->Enable(2, 0), S_OK);
        ASSERT_EQ(graph->RenderFile(Wide(MediaPath("film-tracks.mkv")).c_str(), nullptr), S_OK);
        EXPECT_TRUE(Enabled(select, 2));
    }
}

// A DVD subtitle track is listed as shown, and its pictures come on the
// frame at their time where the subpicture places them (the lower part,
// centred), and not before or after; on a picture at the window's size too.
TEST(Tracks, DvdSubtitlesAreShownAtTheirTimeWhereTheyArePlaced) {
    if (!HasElements({"dvdsubdec"})) GTEST_SKIP() << "no DVD subtitle decoder";
    for (const QSize view : {QSize(), QSize(640, 480)}) {
        auto graph = NewRealGraph();
        ASSERT_NO_FATAL_FAILURE(OpenAtViewSize(graph, "film-dvdsub.mkv", view));
        auto select = Query<IAMStreamSelect>(graph, IID_IAMStreamSelect);
        DWORD count = 0;
        ASSERT_EQ(select->Count(&count), S_OK);
        ASSERT_EQ(count, 1u);
        // Shown and chosen, as a text track is.
        const TrackInfo track = InfoOf(select, 0);
        const DWORD shown = AMSTREAMSELECTINFO_ENABLED | AMSTREAMSELECTINFO_EXCLUSIVE;
        EXPECT_EQ(std::tie(track.group, track.flags, track.language),
                  std::make_tuple(kStreamGroupText, shown, std::string("English")));

        auto position = Query<IMediaPosition>(graph, IID_IMediaPosition);
        auto control = Query<IMediaControl>(graph, IID_IMediaControl);
        const auto picture = [&] { return platform::media::ShownPicture(graph); };
        const auto at = [&](double seconds) {
            EXPECT_EQ(position->put_CurrentPosition(seconds), S_OK);
            OAFilterState state = 0;
            EXPECT_EQ(control->GetState(5000, &state), S_OK);
        };
        ASSERT_TRUE(PumpUntil([&] { return view.isEmpty() || picture().width() == 640; }, 5000));
        at(0.5);
        const QImage before = picture();
        ASSERT_FALSE(before.isNull());
        const int width = before.width(), height = before.height();
        at(1.5);
        ASSERT_TRUE(PumpUntil([&] { return !Changed(before, picture()).isEmpty(); }, 5000)) << width;
        const QRect cue = Changed(before, picture());
        EXPECT_GT(cue.top(), height * 3 / 4) << width;
        EXPECT_LT(cue.bottom(), height) << width;
        EXPECT_GT(cue.width(), width / 4) << width;
        EXPECT_NEAR(cue.center().x(), width / 2, width / 10) << width;
        at(3.5);
        ASSERT_TRUE(PumpUntil([&] { return Changed(before, picture()).isEmpty(); }, 5000)) << width;
        // Hidden and shown again as a text track is.
        at(1.5);
        ASSERT_TRUE(PumpUntil([&] { return !Changed(before, picture()).isEmpty(); }, 5000)) << width;
        ASSERT_EQ(select->Enable(0, 0), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return Changed(before, picture()).isEmpty(); }, 3000)) << width;
        ASSERT_EQ(select->Enable(0, AMSTREAMSELECTENABLE_ENABLE), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return Changed(before, picture()) == cue; }, 5000)) << width;
    }
}

// How much a picture's rows disagree with the rows beside them: the mean of
// |2 p(y) - p(y-1) - p(y+1)| over its grey levels. Two fields of a moving
// picture woven into one frame give a comb at every edge.
double Combing(const std::vector<unsigned char>& dib) {
    std::int32_t header[3];
    std::memcpy(header, dib.data(), sizeof header);
    const int width = header[1], height = header[2];
    const auto grey = [&](int x, int y) {
        const Bgr p = PixelAt(dib, x, y);
        return (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
    };
    double sum = 0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 0; x < width; ++x) sum += std::abs(2 * grey(x, y) - grey(x, y - 1) - grey(x, y + 1));
    return sum / (double(width) * (height - 2));
}

TEST(Deinterlace, InterlacedVideoIsDeinterlacedAndProgressiveVideoMeetsNoDeinterlacer) {
    const struct {
        const char* medium;
        bool interlaced;
    } cases[] = {{"film-interlaced.mkv", true}, {"film-tracks.mkv", false}, {"clip.mp4", false}};
    for (const auto& c : cases) {
        auto graph = NewRealGraph();
        ASSERT_EQ(graph->RenderFile(Wide(MediaPath(c.medium)).c_str(), nullptr), S_OK) << c.medium;
        EXPECT_EQ(platform::media::PipelineHas(graph, "deinterlace"), c.interlaced) << c.medium;
        if (!c.interlaced) continue;
        // The frame as decoded and deinterlaced, before it is scaled. Woven,
        // this clip measures about 16.
        const auto dib = CurrentImage(graph);
        ASSERT_FALSE(dib.empty());
        EXPECT_LT(Combing(dib), 2.0) << c.medium;
    }
}
