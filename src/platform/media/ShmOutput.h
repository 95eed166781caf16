// Pictures put straight on the video's X window from memory shared with the
// server, on a connection of our own, by the thread that made them. The
// toolkit then has nothing to do per frame: no copy into its window buffer,
// no repaint, no wake-up of its thread. Only an X server on this machine
// that takes memory by file descriptor (MIT-SHM 1.2) and a 24-bit window
// will do; anywhere else the next output is taken (the open says why).
// Once memory cannot be had or the server refuses a picture (out of
// descriptors, say), the output has failed for good and says why.
#pragma once

#include "platform/media/VideoOutput.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform::media {

class ShmOutput : public VideoOutput {
public:
    // The output on the display named by DISPLAY, or null with the reason.
    static std::shared_ptr<ShmOutput> Open(std::string* why);
    // The driver: the output on an X display, with the view made a native
    // window of its own that the toolkit never paints.
    static std::shared_ptr<VideoOutput> OpenOnView(QWidget& view, std::string* why);
    ~ShmOutput() override;

    const char* Name() const override { return "shm"; }
    // The window pictures go to (0 for none), its size, where it lies in its
    // top-level window (for the log), and whether it is on screen: nothing is
    // put while it is not. A window of another depth than 24 bits is refused.
    bool Reconfigure(const OutputPlace& place, std::string* why) override;
    // An RGB32 picture whose pixels the server reads in place. Any thread.
    QImage NewCanvas(const QSize& size, std::string* why) override;
    // Puts a picture in the window as the view shows it (see PictureTarget),
    // the rest of the window black, and waits until the server has read it,
    // so that its pixels may be drawn over at once. A picture not made by
    // NewCanvas, or not at the size it is shown at, goes through a canvas
    // of the output's own. One older than the last put is skipped. A null
    // picture blackens the window. A window that went away under us is no
    // failure: the view hands over its new one.
    PutResult Put(const Picture& picture, std::string* why) override;
    PutResult Expose(const Picture& latest, std::string* why) override { return Put(latest, why); }
    void Close() override;

    struct Connection;

private:
    explicit ShmOutput(std::shared_ptr<Connection> connection);
    PutResult PutLocked(const QImage& picture, const QRect& target, std::string* why);
    std::uint32_t SegmentOf(const QImage& image) const;
    const QImage* Readable(const QImage& picture, const QSize& size, std::string* why);
    PutResult Fail(std::string reason, std::string* why);
    bool Failed(std::string* why);

    std::shared_ptr<Connection> m_connection;
    std::mutex m_lock;
    std::uint32_t m_window = 0;
    bool m_depthKnown = false;  // of m_window: 24 bits
    QSize m_size;
    QPoint m_inTopLevel;
    bool m_exposed = false;
    std::uint64_t m_lastSerial = 0;
    QRect m_lastTarget;
    std::uint32_t m_goneWindow = 0;  // the last window found gone, said once in the log
    QImage m_scratch;  // for pictures not in shared memory or at another size

    std::mutex m_failureLock;
    std::string m_failure;  // empty while the output works
};

}  // namespace platform::media
