// The audio path behind playbin: tempo correction, conversion, volume and
// balance, then the system's output. Balance lives here rather than in
// playbin's audio-filter because playsink queues about a second after the
// filter, and a balance change must be heard at once. Volume lives here too:
// playbin's own software volume leaves one volume element behind for every
// medium it plays, and the graph is rebuilt for every medium.
#pragma once

#include "platform/Types.h"

#include <gst/gst.h>

namespace platform::media {

struct AudioSinkBin {
    GstElement* bin = nullptr;        // floating until playbin takes it
    GstElement* volume = nullptr;     // owned by bin
    GstElement* panorama = nullptr;   // owned by bin
};

// Null members when an element is missing (the reason is printed).
AudioSinkBin MakeAudioSinkBin();

// Attenuation in hundredths of a decibel to the volume element's linear factor.
double LinearVolumeFromAttenuation(LONG hundredthsDb);
// Balance -10000..10000 to audiopanorama's -1..1 (simple method: the side
// away from the balance is attenuated by |balance|/100 dB, the other keeps
// full level).
float PanoramaFromBalance(LONG balance);

}  // namespace platform::media
