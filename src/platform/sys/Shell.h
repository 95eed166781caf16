// Handing a document or address to the desktop's program for it.
#pragma once

#include <functional>
#include <string>

namespace platform {

// What a failed open says: why nothing showed the target.
using ShellOpenFailure = std::function<void(const std::string& cause)>;

// Opens target (a path or an address) with the desktop's program for it,
// without waiting for that program. Whether anything could open it is
// known only once the desktop's opener has looked: onFailure then gets the
// cause, on the user-interface thread, and is never called when it worked.
// A test answers through the seams record (Seams.h) instead of the desktop.
void ShellOpen(const std::string& target, ShellOpenFailure onFailure);

}  // namespace platform
