#include "platform/media/ShmOutput.h"

#include "platform/media/FrameStore.h"
#include "platform/sys/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {

struct ShmOutput::Connection {
    xcb_connection_t* c = nullptr;
    xcb_gcontext_t gc = 0;
    // One request and its answer at a time: the caller of a checked
    // request is the one who hears of its error.
    std::mutex lock;
    std::map<const uchar*, xcb_shm_seg_t> segments;  // by the picture's first byte

    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

struct Segment {
    std::shared_ptr<ShmOutput::Connection> connection;
    xcb_shm_seg_t id;
    void* memory;
    std::size_t length;
};

void ReleaseSegment(void* p) {
    std::unique_ptr<Segment> segment(static_cast<Segment*>(p));
    ShmOutput::Connection& connection = *segment->connection;
    {
        std::lock_guard lock(connection.lock);
        connection.segments.erase(static_cast<const uchar*>(segment->memory));
        xcb_shm_detach(connection.c, segment->id);
        xcb_flush(connection.c);
    }
    munmap(segment->memory, segment->length);
}

// Memory of the given length shared with the server, which maps it read-only;
// null on failure, with the reason.
Segment* Attach(const std::shared_ptr<ShmOutput::Connection>& connection, std::size_t length, std::string* why) {
    const int fd = memfd_create("pomrel-picture", MFD_CLOEXEC);
    if (fd < 0) {
        *why = std::string("no shared memory: ") + std::strerror(errno);
        return nullptr;
    }
    void* memory = ftruncate(fd, static_cast<off_t>(length)) == 0
                       ? mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        *why = std::string("shared memory of ") + std::to_string(length) + " bytes: " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    std::lock_guard lock(connection->lock);
    xcb_connection_t* c = connection->c;
    const xcb_shm_seg_t id = xcb_generate_id(c);
    // The descriptor goes to the server, and xcb closes our copy once sent.
    Reply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_fd_checked(c, id, fd, 1)));
    if (error || xcb_connection_has_error(c)) {
        *why = error ? "the X server refused our memory (error " + std::to_string(error->error_code) + ")"
                     : std::string("the X connection failed");
        munmap(memory, length);
        return nullptr;
    }
    connection->segments[static_cast<const uchar*>(memory)] = id;
    return new Segment{connection, id, memory, length};
}

std::string OpenConnection(ShmOutput::Connection& connection) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    connection.c = c;
    if (xcb_connection_has_error(c)) return "no connection to the X display";
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) return "the X server has no shared-memory extension";
    Reply<xcb_shm_query_version_reply_t> version(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 2))
        return "the X server's shared-memory extension takes no file descriptors";
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return "the X display has no such screen";
    const xcb_screen_t* screen = screens.data;
    if (screen->root_depth != 24) return "the screen is " + std::to_string(screen->root_depth) + " bits deep, not 24";
    const xcb_visualtype_t* visual = nullptr;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual; xcb_depth_next(&depths)) {
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual) visual = v.data;
    }
    if (!visual || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return "the screen's pixels are not laid out as ours";
    connection.gc = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, 0};
    xcb_create_gc(c, connection.gc, screen->root, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    return {};
}

}  // namespace

std::shared_ptr<ShmOutput> ShmOutput::Open(std::string* why) {
    // One connection, opened with the first output and kept to the end:
    // each medium opened makes a new output, and a new connection to a
    // server that is still tearing down the one just closed waits some 70 ms
    // for it. A display that cannot take our pictures is asked once.
    static std::mutex onceLock;
    static std::shared_ptr<Connection> connection;
    static std::string refusal;
    static bool asked = false;
    std::lock_guard lock(onceLock);
    if (!asked) {
        asked = true;
        auto opened = std::make_shared<Connection>();
        refusal = OpenConnection(*opened);
        // A remote server cannot map our memory: find out now, not at the first picture.
        Segment* probe = refusal.empty() ? Attach(opened, 4096, &refusal) : nullptr;
        if (probe) {
            ReleaseSegment(probe);
            connection = std::move(opened);
        }
    }
    *why = refusal;
    return connection ? std::shared_ptr<ShmOutput>(new ShmOutput(connection)) : nullptr;
}

std::shared_ptr<VideoOutput> ShmOutput::OpenOnView(QWidget& view, std::string* why) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        *why = "the display is not X11";
        return nullptr;
    }
    std::shared_ptr<ShmOutput> output = Open(why);
    if (!output) return nullptr;
    // A window of its own that the toolkit never paints. The widgets around
    // it, above it and beside it, stay windowless: input and painting there
    // go on as before.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    view.setAttribute(Qt::WA_DontCreateNativeAncestors);
    view.setAttribute(Qt::WA_NativeWindow);
    view.setAttribute(Qt::WA_PaintOnScreen);
    view.setAttribute(Qt::WA_NoSystemBackground);
    return output;
}

ShmOutput::ShmOutput(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

ShmOutput::~ShmOutput() = default;

PutResult ShmOutput::Fail(std::string reason, std::string* why) {
    std::lock_guard lock(m_failureLock);
    if (m_failure.empty()) m_failure = std::move(reason);
    *why = m_failure;
    return PutResult::Failed;
}

bool ShmOutput::Failed(std::string* why) {
    std::lock_guard lock(m_failureLock);
    if (m_failure.empty()) return false;
    *why = m_failure;
    return true;
}

QImage ShmOutput::NewCanvas(const QSize& size, std::string* why) {
    if (size.isEmpty() || Failed(why)) return {};
    const std::size_t stride = std::size_t(size.width()) * 4;
    std::string reason;
    Segment* segment = Attach(m_connection, stride * std::size_t(size.height()), &reason);
    if (!segment) {
        Fail(std::move(reason), why);
        return {};
    }
    return QImage(static_cast<uchar*>(segment->memory), size.width(), size.height(), static_cast<qsizetype>(stride),
                  QImage::Format_RGB32, ReleaseSegment, segment);
}

bool ShmOutput::Reconfigure(const OutputPlace& place, std::string* why) {
    std::lock_guard lock(m_lock);
    if (place.window != m_window) {
        m_lastTarget = QRect();
        m_depthKnown = false;
    }
    if (place.window && !m_depthKnown) {
        xcb_connection_t* c = m_connection->c;
        std::lock_guard connectionLock(m_connection->lock);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, place.window), nullptr));
        // No answer: the toolkit has made the window on its own connection
        // and the server has not seen it yet (or it is gone already). Asked
        // again at the next change; pictures put meanwhile find no window.
        m_depthKnown = geometry != nullptr;
        if (geometry && geometry->depth != 24) {
            *why = "the video window is " + std::to_string(geometry->depth) +
                   " bits deep; pictures cannot be put on it from shared memory";
            return false;
        }
    }
    m_window = place.window;
    m_size = place.size;
    m_inTopLevel = place.inTopLevel;
    m_exposed = place.exposed;
    return true;
}

void ShmOutput::Close() {
    std::lock_guard lock(m_lock);
    m_window = 0;
    m_exposed = false;
}

PutResult ShmOutput::Put(const Picture& picture, std::string* why) {
    if (Failed(why)) return PutResult::Failed;
    std::lock_guard lock(m_lock);
    if (picture.serial < m_lastSerial || !m_window || !m_exposed || m_size.isEmpty()) return PutResult::Skipped;
    m_lastSerial = picture.serial;
    if (picture.image.isNull()) {
        const PutResult blackened = PutLocked(picture.image, QRect(), why);  // all black
        return blackened == PutResult::Failed ? blackened : PutResult::Skipped;
    }
    const QRect target = PictureTarget(QRect(QPoint(), m_size), picture.image.size(), picture.aspect);
    if (target != m_lastTarget) {
        m_lastTarget = target;
        const QPoint at = m_inTopLevel + target.topLeft();
        LOG_DEBUG("media", "picture %dx%d at %d,%d in the window, from a %dx%d frame", target.width(), target.height(),
                  at.x(), at.y(), picture.image.width(), picture.image.height());
    }
    return PutLocked(picture.image, target, why);
}

xcb_shm_seg_t ShmOutput::SegmentOf(const QImage& image) const {
    std::lock_guard lock(m_connection->lock);
    const auto found = m_connection->segments.find(image.constBits());
    return found == m_connection->segments.end() ? 0 : found->second;
}

// The picture itself when the server can read it as it is; else a copy in
// our own canvas, scaled with a smooth filter when it must be: a picture
// scaled for another size (before the view was known, or paused through a
// resize), or one converted by GStreamer.
const QImage* ShmOutput::Readable(const QImage& picture, const QSize& size, std::string* why) {
    if (picture.size() == size && SegmentOf(picture)) return &picture;
    if (m_scratch.size() != size) m_scratch = NewCanvas(size, why);
    if (m_scratch.isNull()) return nullptr;
    QPainter painter(&m_scratch);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(), size), picture);
    return &m_scratch;
}

PutResult ShmOutput::PutLocked(const QImage& picture, const QRect& target, std::string* why) {
    const QImage* source = target.isEmpty() ? nullptr : Readable(picture, target.size(), why);
    if (!target.isEmpty() && !source) return PutResult::Failed;
    const xcb_shm_seg_t segment = source ? SegmentOf(*source) : 0;
    const QRect all(QPoint(), m_size);
    const QRect shown = source ? target.intersected(all) : QRect();
    std::vector<xcb_rectangle_t> bars;
    for (const QRect& bar : BarsAround(all, shown))
        bars.push_back({static_cast<int16_t>(bar.x()), static_cast<int16_t>(bar.y()),
                        static_cast<uint16_t>(bar.width()), static_cast<uint16_t>(bar.height())});
    xcb_connection_t* c = m_connection->c;
    std::unique_lock lock(m_connection->lock);
    if (xcb_connection_has_error(c)) {
        lock.unlock();
        return Fail("the X connection of the video output failed", why);
    }
    std::optional<xcb_void_cookie_t> fill;
    if (!bars.empty())
        fill = xcb_poly_fill_rectangle_checked(c, m_window, m_connection->gc, static_cast<uint32_t>(bars.size()),
                                               bars.data());
    std::optional<xcb_void_cookie_t> put;
    if (!shown.isEmpty()) {
        const QPoint from = shown.topLeft() - target.topLeft();
        put = xcb_shm_put_image_checked(c, m_window, m_connection->gc, static_cast<uint16_t>(source->width()),
                                        static_cast<uint16_t>(source->height()), static_cast<uint16_t>(from.x()),
                                        static_cast<uint16_t>(from.y()), static_cast<uint16_t>(shown.width()),
                                        static_cast<uint16_t>(shown.height()), static_cast<int16_t>(shown.x()),
                                        static_cast<int16_t>(shown.y()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
    }
    // Waiting for the answer to the last request is waiting until the server
    // has read the picture: the canvas may be drawn into again.
    Reply<xcb_generic_error_t> putError(put ? xcb_request_check(c, *put) : nullptr);
    Reply<xcb_generic_error_t> fillError(fill ? xcb_request_check(c, *fill) : nullptr);
    lock.unlock();
    const xcb_generic_error_t* error = putError ? putError.get() : fillError.get();
    if (!error) return shown.isEmpty() ? PutResult::Skipped : PutResult::Shown;
    if (error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE) {
        // The window went away under us (the toolkit destroys it when the
        // view is re-parented, or with its top-level window): the view hands
        // over the new one.
        if (m_goneWindow != m_window) {
            m_goneWindow = m_window;
            LOG_DEBUG("media", "the picture was not put on window 0x%x: it is gone (X error %d)", m_window,
                      error->error_code);
        }
        return PutResult::Skipped;
    }
    return Fail("the X server refused the picture (error " + std::to_string(error->error_code) + ")", why);
}

}  // namespace platform::media
