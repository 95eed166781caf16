// Platform-internal: how wide the open and save dialogs open, and where.
//
// The toolkit's dialog opens at its own size hint, in which the list's size,
// type and date columns are cut ("162…KiB"). It opens here wide enough for
// them (each column as wide as what it shows, the name taking the rest, at
// least room for a name of a good length), centred on the window it belongs
// to and kept on that window's screen.
#pragma once

#include <QRect>

class QFileDialog;
class QWidget;

namespace platform {

// Lays the dialog's list out and gives the dialog its size; returns the
// outer rectangle (frame included, the frame taken as large as the owner's)
// it is to open at.
QRect ArrangeFileDialog(QFileDialog& dialog, QWidget* owner);

}  // namespace platform
