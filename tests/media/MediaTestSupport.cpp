/*
 * Gives the media tests a Qt application for the whole run, real playback graphs, media paths and
 * ways to look at what a graph shows. The environment registered at load time creates the
 * application before the first test, which widgets and PumpUntil rely on. A test typically takes a
 * graph from NewRealGraph, opens a MediaPath on it, waits with PumpUntil on Position, then reads
 * pixels through CurrentImage and PixelAt.
 */
#include "MediaTestSupport.h"

#include "platform/media/GstGraph.h"
#include "platform/media/GstSupport.h"
#include "platform/sys/Text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace media_test {

namespace {
// Widgets need an application object; Qt's offscreen platform keeps the
// tests free of a display.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "media_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const g_qt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

std::string MediaPath(const std::string& name) {
    if (const char* folder = std::getenv("POMREL_TEST_MEDIA"); folder && *folder) return std::string(folder) + "/" + name;
    // The build puts this program in <build>/bin and the media in <build>/test-media.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    // For example, /b/bin/media_tests and clip.wav give /b/test-media/clip.wav.
    return (exe.parent_path().parent_path() / "test-media" / name).string();
}

std::wstring Wide(const std::string& text) { return WideFromMultiByte(text); }

CComPtr<IGraphBuilder> NewRealGraph() {
    CComPtr<IGraphBuilder> graph;
    platform::media::GstGraph::Create(IID_IGraphBuilder, reinterpret_cast<void**>(&graph));
    return graph;
}

bool PumpUntil(const std::function<bool()>& done, int msBound) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // bound of 0.
    while (!done()) {
        if (timer.elapsed() > msBound) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

bool HasElements(const std::vector<std::string>& names) {
    platform::media::EnsureGstInitialised();
    for (const auto& name : names) {
        GstElementFactory* factory = gst_element_factory_find(name.c_str());
        if (!factory) return false;
        // The find call hands over a reference, which must be dropped.
        gst_object_unref(factory);
    }
    return true;
}

std::vector<unsigned char> CurrentImage(IUnknown* graph) {
    auto video = Query<IBasicVideo>(graph, IID_IBasicVideo);
    LONG size = 0;
    // The first call only asks for the size; 40 bytes or fewer would be a header without pixels.
    if (!video || FAILED(video->GetCurrentImage(&size, nullptr)) || size <= 40) return {};
    std::vector<unsigned char> dib(static_cast<std::size_t>(size));
    if (FAILED(video->GetCurrentImage(&size, reinterpret_cast<LONG*>(dib.data())))) return {};
    return dib;
}

Bgr PixelAt(const std::vector<unsigned char>& dib, int x, int y) {
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, dib.data() + 4, 4);
    std::memcpy(&height, dib.data() + 8, 4);
    // Rows are stored bottom-up: at height 240, y = 0 is stored row 239. The image must not be
    // empty, and x and y must lie inside it.
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    const unsigned char* p = dib.data() + 40 + (row * width + x) * 4;
    return {p[0], p[1], p[2]};
}

double Position(IUnknown* graph) {
    auto position = Query<IMediaPosition>(graph, IID_IMediaPosition);
    // Stays -1 without the interface, so waits for a positive position go on.
    double t = -1;
    if (position) position->get_CurrentPosition(&t);
    return t;
}

ScratchFolder::ScratchFolder() {
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/pomrel-media-test.XXXXXX";
    if (mkdtemp(pattern)) m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

QRect Changed(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x]) box |= QRect(x, y, 1, 1);
    }
    return box;
}

}  // namespace media_test
