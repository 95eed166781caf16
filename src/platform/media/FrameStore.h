// The latest decoded picture, handed from GStreamer's streaming thread to the
// video widget on the user-interface thread. The picture is the appsink's own
// buffer, mapped and wrapped without a copy; it lives as long as any QImage
// that shares it.
#pragma once

#include <gst/gst.h>

#include <QImage>

#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace platform::media {

class FrameStore {
public:
    // Takes a BGRx sample from the appsink; returns false if it cannot be mapped.
    bool Put(GstSample* sample);
    QImage Latest() const;
    // Display aspect (width / height), counting non-square pixels; 0 before a frame.
    double DisplayAspect() const;
    void Clear();

    // The widget to repaint when a frame arrives, or null. Set and cleared on
    // the user-interface thread; read under the lock by the streaming thread,
    // which only posts to it, so a widget that has unregistered is never touched.
    void SetRepaintTarget(QObject* target);

private:
    mutable std::mutex m_lock;
    QImage m_image;
    double m_aspect = 0.0;
    QObject* m_target = nullptr;
};

// An appsink that accepts BGRx and feeds the store (preroll and playing
// frames alike). Null if the element is missing.
GstElement* MakeVideoAppSink(const std::shared_ptr<FrameStore>& store);

}  // namespace platform::media
