// The window that shows the graph's pictures inside the owner window: the
// newest frame fitted to it, aspect ratio kept, black bars around it (a
// frame within a few per cent of the fitted size is drawn pixel for pixel,
// centred). The widget tells the store its size, and GStreamer scales the
// frames to fit, so painting is a plain copy. Mouse
// and key input on the picture goes on to the message drain, so the frame
// window reacts to clicks on the video as on its own client area.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform::media {

class FrameStore;

class VideoWidget : public QWidget {
    Q_OBJECT
public:
    VideoWidget(std::shared_ptr<FrameStore> frames, QWidget* parent);
    ~VideoWidget() override;

    void SetDrain(QWidget* drain) { m_drain = drain; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ForwardMouse(QMouseEvent* event);

    std::shared_ptr<FrameStore> m_frames;
    QPointer<QWidget> m_drain;
    QRect m_painted;  // where the picture went last, for the log
};

}  // namespace platform::media
