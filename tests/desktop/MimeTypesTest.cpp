// Every file type the desktop entry lists is one the player really opens: a
// small file of that type, made here, is taken for that type by the shared
// MIME database (as a file manager takes it) and renders in the player's
// own media graph.
#include "app/DesktopTypes.h"
#include "platform/com/Com.h"
#include "platform/media/DShow.h"
#include "support/AppFixture.h"

#include <QMimeDatabase>

#include <gst/gst.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// 8-bit 4:2:0, as users have it: the H.264 encoder would take 10-bit 4:4:4.
constexpr const char* kPicture = "videotestsrc num-buffers=10 ! video/x-raw,width=64,height=48,framerate=10/1 "
                                 "! videoconvert ! video/x-raw,format=I420";
// 352x240 at 30000/1001 frames per second is the NTSC Video CD picture, as the only row that uses
// it multiplexes with format=vcd. Ten frames last about a third of a second.
constexpr const char* kVcdPicture = "videotestsrc num-buffers=10 "
                                    "! video/x-raw,width=352,height=240,framerate=30000/1001 ! videoconvert";
// Ten buffers of 4410 samples at 44100 Hz make one second of sound. The rate is pinned here, so an
// encoder that does not take 44100 Hz, as Opus does not, needs audioresample in its own row.
constexpr const char* kSound = "audiotestsrc num-buffers=10 samplesperbuffer=4410 "
                               "! audio/x-raw,rate=44100,channels=2 ! audioconvert";

// source and encode are both set or both null: Make() looks only at source and then appends encode
// to a string, which must not be null.
struct TypeCase {
    // The extension matters twice: the MIME database weighs it along with the content, and Make()
    // picks the hand-written format by it.
    const char* file;
    const char* source;  // null: the file is written by hand
    const char* encode;  // what follows the source, up to the file
    // Compared for equality with what the graph reports, so a sound file that offers a picture
    // fails just as a video without one does.
    bool video;
};

// One row per listed type; a type added to the list needs a row here, which
// proves it plays.
const std::map<std::string, TypeCase>& Cases() {
    // Built once, on the first call, so iterators and references into it stay valid for the whole
    // run.
    static const std::map<std::string, TypeCase> cases = {
        {"video/mpeg", {"clip.mpg", kVcdPicture, "mpeg2enc format=1 ! mplex format=vcd", true}},
        {"video/mp2t", {"clip.ts", kPicture, "x264enc ! h264parse ! mpegtsmux", true}},
        {"video/x-msvideo", {"clip.avi", kPicture, "jpegenc ! avimux", true}},
        {"video/mp4", {"clip.mp4", kPicture, "x264enc ! mp4mux", true}},
        {"video/quicktime", {"clip.mov", kPicture, "x264enc ! qtmux", true}},
        {"video/x-matroska", {"clip.mkv", kPicture, "x264enc ! matroskamux", true}},
        {"video/webm", {"clip.webm", kPicture, "vp8enc ! webmmux", true}},
        {"video/x-ms-wmv", {"clip.wmv", kPicture, "avenc_wmv2 ! asfmux", true}},
        {"video/ogg", {"clip.ogv", kPicture, "theoraenc ! oggmux", true}},
        {"video/x-theora+ogg", {"theora.ogg", kPicture, "theoraenc ! oggmux", true}},
        {"video/x-flv", {"clip.flv", kPicture, "x264enc ! flvmux", true}},
        {"video/3gpp", {"clip.3gp", kPicture, "x264enc ! 3gppmux", true}},
        {"audio/mpeg", {"clip.mp3", kSound, "lamemp3enc ! id3v2mux", false}},
        {"audio/x-wav", {"clip.wav", kSound, "wavenc", false}},
        {"audio/basic", {"clip.au", nullptr, nullptr, false}},
        {"audio/x-aiff", {"clip.aiff", kSound, "aiffmux", false}},
        {"audio/midi", {"clip.mid", nullptr, nullptr, false}},
        {"audio/ogg", {"clip.oga", kSound, "vorbisenc ! oggmux", false}},
        {"audio/x-vorbis+ogg", {"vorbis.ogg", kSound, "vorbisenc ! oggmux", false}},
        {"audio/x-opus+ogg", {"clip.opus", kSound, "audioresample ! opusenc ! oggmux", false}},
        {"audio/flac", {"clip.flac", kSound, "flacenc", false}},
        {"audio/mp4", {"clip.m4a", kSound, "avenc_aac ! mp4mux", false}},
        {"audio/aac", {"clip.aac", kSound, "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts", false}},
        {"audio/x-ms-wma", {"clip.wma", kSound, "avenc_wmav2 ! asfmux", false}},
        {"audio/x-matroska", {"clip.mka", kSound, "vorbisenc ! matroskamux", false}},
    };
    return cases;
}

// Sun audio: a 24-byte header (big-endian) and 16-bit linear samples.
void WriteAu(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    // Shifts put the high byte first whatever the host's byte order: 24 goes out as 00 00 00 18.
    auto be32 = [&out](std::uint32_t v) {
        const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        out.write(b, 4);
    };
    const std::uint32_t frames = 8000;
    be32(0x2e736e64);  // ".snd"
    // Where the samples start: six words of four bytes each, this one included.
    be32(24);
    // Data size in bytes: 8000 frames of one 16-bit channel give 16000. It must match what the
    // loop below writes.
    be32(frames * 2);
    be32(3);  // 16-bit linear
    be32(8000);
    be32(1);
    // A square wave, 20 samples up and 20 down: a period of 40 at 8000 Hz is a 200 Hz tone, one
    // second long.
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>((i % 40) < 20 ? 8000 : -8000);
        // High byte first here too: -8000 is E0C0, written as E0 then C0.
        const char b[] = {char(s >> 8), char(s)};
        out.write(b, 2);
    }
}

// Returns true once the file is complete. A pipeline that fails is recorded as a test failure
// here, so the caller needs only to skip the type.
bool Make(const TypeCase& c, const fs::path& file) {
    if (!c.source) {
        if (file.extension() == ".au") {
            WriteAu(file);
        } else {
            // Every row without a source, other than .au, gets the MIDI sample; another hand-made
            // format needs its own branch above.
            fs::copy_file(testing_support::MediaDir() / "tiny.mid", file, fs::copy_options::overwrite_existing);
        }
        return true;
    }
    // For Theora this reads "videotestsrc ... ! theoraenc ! oggmux ! filesink location=...". The
    // quotes keep a path with spaces in one piece.
    const std::string description =
        std::string(c.source) + " ! " + c.encode + " ! filesink location=\"" + file.string() + "\"";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        ADD_FAILURE() << description << ": " << (error ? error->message : "?");
        if (error) g_error_free(error);
        return false;
    }
    // The parser can return a pipeline and still set an error for something it could recover from,
    // so it is freed on this path too.
    if (error) g_error_free(error);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // End of stream is awaited because muxers such as mp4mux write their index only then. A
    // timeout gives a null message, which counts as not done.
    GstMessage* msg = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool done = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    // An element must be back in the NULL state before its last reference goes; this also closes
    // the output file before the test reads it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    EXPECT_TRUE(done) << "could not make " << file;
    return done;
}

class MimeTypes : public ::testing::Test {
protected:
    void SetUp() override {
        gst_init(nullptr, nullptr);
        // mkdtemp writes the final name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char tmpl[] = "/tmp/pomrel-mime-XXXXXX";
        m_dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
};

}  // namespace

// Comparing whole sets catches both directions: a listed type without a row, and a row whose type
// is no longer listed.
TEST_F(MimeTypes, EveryListedTypeHasAProofAndNothingElse) {
    std::set<std::string> listed;
    for (const char* type : DesktopMimeTypes()) listed.insert(type);
    std::set<std::string> proven;
    for (const auto& [type, c] : Cases()) proven.insert(type);
    EXPECT_EQ(listed, proven);
}

TEST_F(MimeTypes, EveryListedTypeIsRecognisedAndPlays) {
    const QMimeDatabase mime;
    for (const char* type : DesktopMimeTypes()) {
        SCOPED_TRACE(type);
        const auto row = Cases().find(type);
        if (row == Cases().end()) continue;  // reported by the test above
        const TypeCase& c = row->second;
        const fs::path file = m_dir / c.file;
        // The failure is already recorded; the remaining types still get their turn.
        if (!Make(c, file)) continue;
        // A file manager may take it for a narrower type (Vorbis in Ogg for
        // Ogg audio); the entry's type covers those.
        const QMimeType found = mime.mimeTypeForFile(QString::fromStdString(file.string()));
        // The direction counts: the found type may equal the listed one or descend from it, but a
        // broader one, such as a plain container type, fails.
        EXPECT_TRUE(found.inherits(type)) << "taken for " << found.name().toStdString();

        CComPtr<IGraphBuilder> graph;
        // Leaves the whole test, not just this type, since without a filter graph no other type
        // could be rendered either.
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                               reinterpret_cast<void**>(&graph))));
        const std::string path = file.string();
        // Asks for S_OK itself rather than SUCCEEDED, so a partial rendering, which is a success
        // code, fails as well. Widening byte by byte is enough because the directory and file
        // names are ASCII.
        EXPECT_EQ(graph->RenderFile(std::wstring(path.begin(), path.end()).c_str(), nullptr), S_OK);
        CComPtr<IBasicVideo> video;
        graph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&video));
        LONG width = 0;
        // A missing interface and a width that cannot be read both count as having no picture; the
        // null check comes first so the call is skipped without the interface.
        EXPECT_EQ(video && SUCCEEDED(video->get_VideoWidth(&width)), c.video);
    }
}
