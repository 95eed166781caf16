/*
 * Stores image and tool-bar resources in two separate maps, so a bitmap and a tool bar may share
 * an id.
 */
#include "platform/afx/Bitmaps.h"

#include <map>
#include <utility>

namespace platform {
namespace {
std::map<UINT, BitmapResource>& Bitmaps() {
    static std::map<UINT, BitmapResource> table;
    return table;
}
std::map<UINT, ToolBarResource>& ToolBars() {
    static std::map<UINT, ToolBarResource> table;
    return table;
}
}  // namespace

void RegisterBitmap(UINT id, BitmapResource bitmap) { Bitmaps()[id] = std::move(bitmap); }

// The pointer leads into the map: registering other ids leaves it valid, while registering the
// same id again changes what it shows.
const BitmapResource* FindBitmap(UINT id) {
    const auto it = Bitmaps().find(id);
    return it == Bitmaps().end() ? nullptr : &it->second;
}

void RegisterToolBar(UINT id, ToolBarResource toolBar) { ToolBars()[id] = std::move(toolBar); }

const ToolBarResource* FindToolBar(UINT id) {
    const auto it = ToolBars().find(id);
    return it == ToolBars().end() ? nullptr : &it->second;
}

}  // namespace platform
