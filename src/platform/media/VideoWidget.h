// The window that shows the graph's pictures inside the owner window: the
// newest frame fitted to it, aspect ratio kept, black bars around it (a
// frame within a few per cent of the fitted size is drawn pixel for pixel,
// centred). The widget tells the store its size, and the frames are scaled
// to fit before they get here, so showing one is a plain copy. On an X
// display the widget is a window of its own, and the thread that makes each
// picture puts it there from shared memory (ShmOutput.h); the widget only
// puts the newest again when the window is exposed. Elsewhere, and when the
// widget is rendered into an image, the toolkit paints it. Mouse
// and key input on the picture goes on to the message drain, so the frame
// window reacts to clicks on the video as on its own client area.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform::media {

class FrameStore;
class ShmOutput;

class VideoWidget : public QWidget {
    Q_OBJECT
public:
    VideoWidget(std::shared_ptr<FrameStore> frames, QWidget* parent);
    ~VideoWidget() override;

    void SetDrain(QWidget* drain) { m_drain = drain; }
    QPaintEngine* paintEngine() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ForwardMouse(QMouseEvent* event);
    void PaintWithToolkit();
    void PutOnScreen();
    void UseToolkit();

    std::shared_ptr<FrameStore> m_frames;
    std::shared_ptr<ShmOutput> m_output;
    QPointer<QWidget> m_drain;
    QRect m_painted;  // where the picture went last, for the log
};

}  // namespace platform::media
