// The window that shows the graph's pictures inside the owner window: the
// newest frame fitted to it, aspect ratio kept, black bars around it (a
// frame within a few per cent of the fitted size is drawn pixel for pixel,
// centred). The widget tells the store its size in device pixels, and the
// frames are made at that size before they get here, so that a scaled
// screen shows them as sharp as any other. Where they go is the output the
// widget chose (VideoOutput.h): on an X display its own window, which the
// thread that makes each picture puts it on from shared memory, the widget
// only putting the newest again when the window is exposed; elsewhere, or
// once that output has failed, the toolkit's painting. Rendered into an
// image, the widget is always painted by the toolkit. Mouse and key input
// on the picture goes on to the message drain, so the frame window reacts
// to clicks on the video as on its own client area.
#pragma once

#include "platform/media/VideoOutput.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <string>

namespace platform::media {

class FrameStore;

class VideoWidget : public QWidget {
    Q_OBJECT
public:
    VideoWidget(std::shared_ptr<FrameStore> frames, QWidget* parent);
    ~VideoWidget() override;

    void SetDrain(QWidget* drain) { m_drain = drain; }
    QPaintEngine* paintEngine() const override;
    // The name of the output in use ("shm", "toolkit").
    const char* OutputName() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Use(ChosenOutput chosen);
    void FallBack(const VideoOutput* failed, const std::string& why);
    QSize DeviceSize() const;
    // Where the picture goes now; `shown` false while the view hides.
    OutputPlace Place(bool shown) const;
    void Reconfigure(bool shown);
    void WatchTopLevel();
    bool NativeWindowLost() const;
    void RenewNativeWindow();
    void ForwardMouse(QMouseEvent* event);

    std::shared_ptr<FrameStore> m_frames;
    std::shared_ptr<VideoOutput> m_output;
    const VideoOutputDriver* m_driver = nullptr;
    QPointer<QWidget> m_drain;
    // The native window of the top-level window when ours was made inside
    // it: the toolkit may make the top-level window anew in place (a change
    // of its stay-on-top flag does), and ours dies with the old one unseen.
    QPointer<QWindow> m_topLevel;
    WId m_topLevelWindow = 0;
    bool m_renewing = false;
};

}  // namespace platform::media
