#include "effects/TransformPageLink.h"

#include "playback/TavrinDoc.h"

#include <cstdio>

void CTransformPageLink::SetDurationText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    SetDurationText(text);
}

CTransformPageLink* TransformPageOf(CTavrinDoc* doc) {
    // The sheet has no transform page yet: nothing shows the view's state.
    (void)doc;
    return nullptr;
}
