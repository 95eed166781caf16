/*
 * Walks a constant table of drivers and keeps the first whose open function returns an output.
 * Candidates turns the table into an ordered list of row pointers, and ChooseVideoOutput opens
 * them in turn. No choice is remembered here between calls, so the caller keeps the returned
 * driver and passes it back when its output fails.
 */
#include "platform/media/VideoOutput.h"

#include "platform/media/ShmOutput.h"
#include "platform/media/ToolkitOutput.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::media {

namespace {
// Shared memory first: nothing of the toolkit's runs per frame. The toolkit
// last: it works everywhere.
constexpr VideoOutputDriver kVideoOutputDrivers[] = {
    {"shm", "pictures are put on the video window from shared memory", ShmOutput::OpenOnView},
    {"toolkit", "pictures are painted by the toolkit", ToolkitOutput::Open},
};

// The drivers to try, in order: from the one after `after`, or all with the
// one POMREL_VIDEO_OUTPUT names first.
std::vector<const VideoOutputDriver*> Candidates(const VideoOutputDriver* after, std::string* why) {
    std::vector<const VideoOutputDriver*> order;
    const auto drivers = VideoOutputDrivers();
    // Addresses stand for table order, so `after` must point at a row of the table itself, not at
    // a copy. After the "shm" row only "toolkit" is left; after the last row the list is empty.
    for (const VideoOutputDriver& driver : drivers)
        if (!after || &driver > after) order.push_back(&driver);
    if (after) return order;
    const QByteArray asked = qgetenv("POMREL_VIDEO_OUTPUT");
    if (asked.isEmpty()) return order;
    const auto named = std::find_if(order.begin(), order.end(),
                                    [&](const VideoOutputDriver* d) { return asked == d->name; });
    if (named == order.end()) {
        LOG_WARNING("media", "POMREL_VIDEO_OUTPUT names no video output (\"%s\"); they are tried in their order",
                    asked.constData());
    } else if (named != order.begin()) {
        // Only the named row moves, the others keep their order: naming "toolkit" gives toolkit,
        // shm. A name already in front leaves *why untouched.
        std::rotate(order.begin(), named, named + 1);
        *why = "POMREL_VIDEO_OUTPUT asks for it";
    }
    return order;
}
}  // namespace

std::span<const VideoOutputDriver> VideoOutputDrivers() { return kVideoOutputDrivers; }

ChosenOutput ChooseVideoOutput(QWidget& view, const VideoOutputDriver* after, std::string cause) {
    ChosenOutput chosen;
    chosen.why = std::move(cause);
    for (const VideoOutputDriver* driver : Candidates(after, &chosen.why)) {
        std::string refusal;
        chosen.output = driver->open(view, &refusal);
        if (chosen.output) {
            chosen.driver = driver;
            break;
        }
        LOG_DEBUG("media", "no video output \"%s\": %s", driver->name, refusal.c_str());
        // The first reason stays: a given cause or the environment's request is not overwritten,
        // and later refusals are only logged. The move comes after the log line that still reads
        // the text.
        if (chosen.why.empty()) chosen.why = std::move(refusal);
    }
    if (!chosen.output) {
        // The toolkit's row always opens; a table without one is a fault here.
        LOG_ERROR("media", "no video output could be opened");
        // Output and driver are both null here, so the lines below may use the driver unchecked.
        return chosen;
    }
    if (after) {
        LOG_WARNING("media", "the video output \"%s\" failed (%s): %s from now on", after->name, chosen.why.c_str(),
                    chosen.driver->description);
    } else {
        LOG_DEBUG("media", "%s%s%s", chosen.driver->description, chosen.why.empty() ? "" : ": ", chosen.why.c_str());
    }
    if (chosen.why.empty())
        platform::PostEvent("video-output", chosen.driver->name);
    else
        platform::PostEventF("video-output", "%s: %s", chosen.driver->name, chosen.why.c_str());
    return chosen;
}

}  // namespace platform::media
