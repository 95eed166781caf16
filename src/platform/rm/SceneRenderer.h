// Draws a frame tree as one camera sees it: transforms, lighting with the
// scene's ambient and directional lights, clipping to the view volume and the
// rasteriser; opaque faces first, then translucent faces back to front.
// Platform-internal.
#pragma once

#include "platform/rm/Device.h"
#include "platform/rm/Frame.h"

namespace rm {

struct ViewSetup {
    Affine camera;  // the camera frame's world placement
    bool rightHanded = false;
    bool perspective = true;
    bool uniformScaling = true;
    float front = 1, back = 100, field = 0.5f;
    int left = 0, top = 0, width = 0, height = 0;  // the viewport on the device
};

HRESULT RenderScene(const ViewSetup& view, Frame& scene, Device& device);

}  // namespace rm
