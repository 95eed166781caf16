// The images and button lists of the frame's two tool bars: the main tool
// bar (resource 128, never shown) and the transport bar's button images
// (bitmap 130, twelve 16 x 15 images in the order of its buttons).
#pragma once

#include "platform/afx/Bitmaps.h"

// Makes both known to the platform; safe to call more than once.
void RegisterBarResources();

// The transport bar's twelve images side by side (192 x 15), drawn here.
platform::BitmapResource MakeTransportBitmap();
