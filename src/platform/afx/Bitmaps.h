// Bitmap and tool-bar resources: the product registers its images as pixel
// data and its tool bars as command lists, and the bars load them by id.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace platform {

struct BitmapResource {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows from the top
};

// A tool bar: the size of one button image and the commands in order
// (0 is a separator, which takes no image).
struct ToolBarResource {
    int imageWidth = 16;
    int imageHeight = 15;
    std::vector<UINT> commands;
};

// Registering an id again replaces its entry.
void RegisterBitmap(UINT id, BitmapResource bitmap);
const BitmapResource* FindBitmap(UINT id);
void RegisterToolBar(UINT id, ToolBarResource toolBar);
const ToolBarResource* FindToolBar(UINT id);

}  // namespace platform
