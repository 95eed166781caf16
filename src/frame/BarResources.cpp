#include "frame/BarResources.h"

#include "res/Resource.h"

namespace {

// The hidden main tool bar still needs an image per button to load; plain
// grey tiles serve, as nobody ever sees them.
platform::BitmapResource MakeMainToolBarBitmap(int images) {
    platform::BitmapResource strip;
    strip.width = 16 * images;
    strip.height = 15;
    strip.pixels.assign(static_cast<std::size_t>(strip.width * strip.height), 0xFFC0C0C0);
    return strip;
}

}  // namespace

void RegisterBarResources() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::ToolBarResource main;
    main.commands = {ID_FILE_NEW,   ID_FILE_OPEN,  ID_FILE_SAVE,  0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                     ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTEXT_HELP};
    int images = 0;
    for (UINT id : main.commands) images += id != 0 ? 1 : 0;
    platform::RegisterToolBar(IDR_MAINFRAME, main);
    platform::RegisterBitmap(IDR_MAINFRAME, MakeMainToolBarBitmap(images));
    platform::RegisterBitmap(IDB_TRANSPORT, MakeTransportBitmap());
}
