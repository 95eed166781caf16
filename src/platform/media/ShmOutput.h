// Pictures put straight on the video's X window from memory shared with the
// server, on a connection of our own, by the thread that made them. The
// toolkit then has nothing to do per frame: no copy into its window buffer,
// no repaint, no wake-up of its thread. Only an X server on this machine
// that takes memory by file descriptor (MIT-SHM 1.2) and a 24-bit window
// will do; anywhere else the toolkit paints the pictures (Open says why).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform::media {

class ShmOutput {
public:
    // The output on the display named by DISPLAY, or null with the reason.
    static std::shared_ptr<ShmOutput> Open(std::string* why);
    ~ShmOutput();
    ShmOutput(const ShmOutput&) = delete;
    ShmOutput& operator=(const ShmOutput&) = delete;

    // An RGB32 picture whose pixels the server reads in place; null when no
    // more shared memory can be had. Any thread.
    QImage NewCanvas(const QSize& size);

    // User-interface thread: the window pictures go to (0 for none), its
    // size, and where it lies in its top-level window (for the log). A
    // window of another depth than 24 bits is refused (false).
    bool SetWindow(std::uint32_t window, const QSize& size, const QPoint& inTopLevel);
    void Resize(const QSize& size, const QPoint& inTopLevel);
    // Whether the window is on screen: nothing is put while it is not.
    void SetExposed(bool exposed);

    // Puts a picture in the window as the view shows it (see PictureTarget),
    // the rest of the window black, and waits until the server has read it,
    // so that its pixels may be drawn over at once. A picture not made by
    // NewCanvas, or not at the size it is shown at, goes through a canvas
    // of the output's own. Pictures are numbered; one older than the last
    // put is dropped. A null picture blackens the window. False when no
    // picture was put (none, no window, not exposed, an older picture, or
    // the server refused).
    bool Put(const QImage& picture, double aspect, std::uint64_t serial);

    struct Connection;

private:
    explicit ShmOutput(std::shared_ptr<Connection> connection);
    bool PutLocked(const QImage& picture, const QRect& target);
    std::uint32_t SegmentOf(const QImage& image) const;
    const QImage* Readable(const QImage& picture, const QSize& size);

    std::shared_ptr<Connection> m_connection;
    std::mutex m_lock;
    std::uint32_t m_window = 0;
    QSize m_size;
    QPoint m_inTopLevel;
    bool m_exposed = false;
    std::uint64_t m_lastSerial = 0;
    QRect m_lastTarget;
    QImage m_scratch;  // for pictures not in shared memory or at another size
};

}  // namespace platform::media
