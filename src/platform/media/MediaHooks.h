// Platform-internal observation points for the media layer's own tests and
// benchmarks. The product never includes this header.
#pragma once

#include <QImage>

#include <functional>

struct IUnknown;

namespace platform::media {

// Called on the user-interface thread each time a video widget has painted a
// picture (not the black of an empty window). Null clears it.
void SetFramePaintedHook(std::function<void()> hook);
bool HasFramePaintedHook();
// User-interface thread: a picture is on screen (the hook, the event, and the
// first picture's moment).
void NotifyFramePainted();
// User-interface thread: the hook alone.
void RunFramePaintedHook();
// Any thread: the event and the first picture's moment, from the thread that
// put the picture on screen.
void ReportPicturePainted();

// What the real graph's audio path currently holds: playbin's linear volume
// and the balance element's panorama. False for anything but a rendered real
// graph with audio.
bool ReadAudioPath(IUnknown* graph, double* linearVolume, float* panorama);

// Pipelines built and not yet finalised (each holds descriptors until then).
int PipelinesAlive();

// The video widget of a real graph (a QWidget*), or null.
void* VideoWidgetOf(IUnknown* graph);

// The picture a real graph shows now, subtitles drawn over it; null without one.
QImage ShownPicture(IUnknown* graph);
// Whether a real graph's pipeline holds an element made by the named factory.
bool PipelineHas(IUnknown* graph, const char* factory);

}  // namespace platform::media
