#include "effects/TransformPageLink.h"

#include "platform/afx/PropertyPage.h"
#include "playback/TavrinDoc.h"

#include <cstdio>

void CTransformPageLink::SetDurationText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    SetDurationText(text);
}

CTransformPageLink* TransformPageOf(CTavrinDoc* doc) {
    // The transform page, when the open sheet has one, shows the view's state.
    return doc ? dynamic_cast<CTransformPageLink*>(doc->m_pTransformPage) : nullptr;
}
