// The frame's accelerator table. Keys bound to framework commands that no
// class handles (cut, paste, undo, previous pane) are listed so that they
// are used up and do nothing.
#include "platform/afx/Accel.h"
#include "res/Resource.h"

#include <iterator>

namespace {

constexpr BYTE V = FVIRTKEY;
constexpr BYTE C = FVIRTKEY | FCONTROL;
constexpr BYTE S = FVIRTKEY | FSHIFT;
constexpr BYTE A = FVIRTKEY | FALT;

constexpr ACCEL kAccelerators[] = {
    {C, 'S', ID_FILE_SAVE_NOTHING},
    {C, 'I', ID_INFORMATION},
    {V, VK_F2, ID_PLAY},
    {V, VK_RIGHT, ID_PLAY},
    {V, VK_F3, ID_PAUSE},
    {V, VK_DOWN, ID_PAUSE},
    {C, 'T', ID_CONTROL},
    {V, VK_F1, ID_SHOW_HELP},
    {C, 'E', ID_EXIT_PLAYER},
    {V, VK_F4, ID_STOP},
    {V, VK_LEFT, ID_STOP},
    {V, VK_SPACE, ID_STOP},
    {V, VK_F6, ID_VOLUME_UP},
    {V, VK_F7, ID_RATE_DOWN},
    {V, VK_F8, ID_RATE_UP},
    {V, VK_F5, ID_VOLUME_DOWN},
    {V, VK_F9, ID_TOGGLE_LOOP},
    {C, 'N', ID_FILE_NEW},
    {C, 'O', ID_FILE_OPEN},
    {V, VK_ESCAPE, ID_FILE_CLOSE_FULLSCREEN},
    {C, 'P', ID_FILE_PRINT},
    {C, 'C', ID_EDIT_COPY},
    {C, VK_INSERT, ID_EDIT_COPY},
    {S, VK_F1, ID_CONTEXT_HELP},
    {C, 'X', ID_EDIT_CUT},
    {S, VK_DELETE, ID_EDIT_CUT},
    {C, 'V', ID_EDIT_PASTE},
    {S, VK_INSERT, ID_EDIT_PASTE},
    {C, 'Z', ID_EDIT_UNDO},
    {A, VK_BACK, ID_EDIT_UNDO},
    {S, VK_F6, ID_PREV_PANE},
    {V, 'V', ID_NEXT_SUBTITLES},
    {V, 'B', ID_NEXT_AUDIO},
};

}  // namespace

void RegisterPlayerAccelerators() {
    platform::RegisterAcceleratorTable(IDR_MAINFRAME, kAccelerators, std::size(kAccelerators));
}
