// What the renderer and the animation ask of the transform page: its
// duration box, its slider, its "bounce" box and its input-count buttons.
// The page implements it; the view reaches the open page through the
// document.
#pragma once

#include "platform/Types.h"

#include <string>

class CTavrinDoc;

class CTransformPageLink {
public:
    virtual ~CTransformPageLink() = default;

    // The duration box: the text as typed, and new text for it.
    virtual std::string GetDurationText() const = 0;
    virtual void SetDurationText(const char* text) = 0;
    // The duration formatted "%.1f".
    void SetDurationText(float seconds);
    // The slider, 0 .. 500.
    virtual void SetSliderPos(int position) = 0;
    virtual BOOL IsBounceChecked() const = 0;
    // Checks the radio button for count inputs (0, 1 or 2).
    virtual void CheckInputCount(unsigned count) = 0;
    // Paints at once what changed on the page: the animation holds the run
    // loop, which would paint it only after the last frame.
    virtual void PaintNow() {}
};

// The document's open transform page, or null while none is open.
CTransformPageLink* TransformPageOf(CTavrinDoc* doc);
