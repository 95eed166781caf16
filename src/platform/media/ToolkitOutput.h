// Pictures painted by the toolkit into the view: each picture put asks the
// view for a repaint, and the repaint draws the newest. Works on any display
// (Wayland, a remote X server, offscreen) and into a grab of the view; the
// output that is left when no other can work.
#pragma once

#include "platform/media/VideoOutput.h"

#include <QRect>

#include <mutex>

class QPainter;

namespace platform::media {

class ToolkitOutput : public VideoOutput {
public:
    explicit ToolkitOutput(QWidget& view) : m_view(&view) {}

    // The driver: clears what another output set on the view for itself.
    static std::shared_ptr<VideoOutput> Open(QWidget& view, std::string* why);

    const char* Name() const override { return "toolkit"; }
    bool Reconfigure(const OutputPlace& place, std::string* why) override;
    QImage NewCanvas(const QSize&, std::string*) override { return {}; }
    PutResult Put(const Picture& picture, std::string* why) override;
    PutResult Expose(const Picture& latest, std::string* why) override;
    void Close() override;

private:
    // Read by the thread that puts pictures, which only posts to the view.
    std::mutex m_lock;
    QWidget* m_view;
    QSize m_size;       // the view's, in device pixels
    QPoint m_inTopLevel;
    QRect m_painted;    // where the picture went last, for the log
};

// Paints a picture as the view shows it (PictureTarget, black around it)
// into a view of the given size in device pixels: pixel for pixel on a
// scaled screen as on any other. Returns the picture's rectangle in device
// pixels, empty when there was nothing but black to paint.
QRect PaintPicture(QPainter& painter, const QSize& view, const Picture& picture);

}  // namespace platform::media
