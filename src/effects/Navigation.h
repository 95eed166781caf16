// What a mouse move over the 3-D output does to the scene, decided from the
// buttons and keys held and the pointer's step since the last move. The
// view applies the answer to its frames; keeping the decision apart lets
// each combination of buttons and keys be checked on its own.
#pragma once

#include "platform/Types.h"
#include "platform/rm/D3DRM.h"

// The three drags; each is set by the first move with its buttons down
// (which only records the point) and cleared when they change.
struct DragStates {
    BOOL rotating = FALSE;
    BOOL panning = FALSE;
    BOOL dollying = FALSE;
};

enum class NavFrame { Mesh, Light };
enum class NavMotion { None, Rotate, Pan, Dolly };

// One motion for the moved frame: a rotation about axis (in the scene's
// axes) at rate radians per time, or a velocity (in the camera's axes),
// applied for time.
struct NavStep {
    NavMotion motion = NavMotion::None;
    D3DVECTOR vector;
    float rate = 0;
    float time = 0;
};

struct NavDecision {
    bool repaint = false;    // false: the buttons were up, nothing to redraw
    NavFrame frame = NavFrame::Mesh;
    NavStep turn;            // from the left button
    NavStep slide;           // from the right button
};

// dx, dy: the last point minus this one (so a move to the right has dx < 0).
// Updates states as the move requires.
NavDecision DecideNavigation(UINT flags, float dx, float dy, DragStates& states);
