// The file types the desktop offers the player for (made by the build from
// packaging/mime-types.list).
#pragma once

#include <span>

std::span<const char* const> DesktopMimeTypes();
