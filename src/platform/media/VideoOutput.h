// Where finished pictures go. Every way of showing them is one VideoOutput,
// opened by its row of kVideoOutputDrivers; a view chooses once, in the
// order of that table (POMREL_VIDEO_OUTPUT names one to try first), and
// when the output in use fails it takes the next that opens, for good. The
// toolkit's painting is the last row and always opens.
//
// An output's life: open (the driver sets the view up for it), reconfigure
// whenever the view's native window, size or exposure changes, put each
// picture from the thread that made it, expose the newest again when the
// view is painted, close before the view goes. Sizes and places are in the
// device's pixels, so a scaled screen gets pictures as sharp as any other.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class QWidget;

namespace platform::media {

// A finished picture: converted and scaled for the view, in device pixels.
struct Picture {
    QImage image;        // null: nothing to show (black)
    double aspect = 0;   // display aspect (width / height); 0 is the image's own
    std::uint64_t serial = 0;  // counts every picture made; an older one is never shown over a newer
};

enum class PutResult {
    Shown,    // on the screen now
    Pending,  // the output shows it later and says so itself (the toolkit's repaint)
    Skipped,  // not shown, and no fault: no window yet, hidden, an older picture, a window gone
    Failed,   // the output cannot go on; the reason is given
};

// The view's part of the screen, in device pixels.
struct OutputPlace {
    std::uint32_t window = 0;  // its own native window; 0 when it has none (yet)
    QSize size;
    QPoint inTopLevel;  // where it lies in its top-level window, for the log
    bool exposed = false;
};

class VideoOutput {
public:
    virtual ~VideoOutput() = default;
    VideoOutput() = default;
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    virtual const char* Name() const = 0;
    // User-interface thread: the view's native window, size or exposure
    // changed. False, with the reason, when the output cannot show there.
    virtual bool Reconfigure(const OutputPlace& place, std::string* why) = 0;
    // Any thread: memory for a picture of this size that the output shows
    // without a copy. Null when an ordinary image will do, and then *why
    // is set only if the output has failed.
    virtual QImage NewCanvas(const QSize& size, std::string* why) = 0;
    // The thread that made the picture: shows it.
    virtual PutResult Put(const Picture& picture, std::string* why) = 0;
    // User-interface thread, while the view paints: shows the newest picture
    // again (the window was exposed, or the toolkit paints the view).
    virtual PutResult Expose(const Picture& latest, std::string* why) = 0;
    // User-interface thread: the view goes; nothing is shown on it after this.
    virtual void Close() = 0;
};

struct VideoOutputDriver {
    const char* name;  // as POMREL_VIDEO_OUTPUT and the event "video-output" name it
    const char* description;  // for the log: what the output does with the pictures
    // Sets the view up for the output and opens it; null, with the reason,
    // when the output cannot work here.
    std::shared_ptr<VideoOutput> (*open)(QWidget& view, std::string* why);
};

// In the order they are tried.
std::span<const VideoOutputDriver> VideoOutputDrivers();

struct ChosenOutput {
    std::shared_ptr<VideoOutput> output;
    const VideoOutputDriver* driver = nullptr;
    std::string why;  // why the outputs before it were not taken; empty for the first choice
};

// The first output that opens for the view, trying the one named by
// POMREL_VIDEO_OUTPUT first; with `after`, the first after that driver in
// the table (the output in use failed for the given reason). Logs the
// choice, and posts it as the event "video-output".
ChosenOutput ChooseVideoOutput(QWidget& view, const VideoOutputDriver* after = nullptr, std::string cause = {});

}  // namespace platform::media
