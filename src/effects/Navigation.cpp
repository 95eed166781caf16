#include "effects/Navigation.h"

#include "platform/afx/Messages.h"

#include <cmath>

namespace {

// Time steps of one move: a pan and a dolly go their step in camera units
// times these; a turn its rate times kTurnTime.
constexpr float kPanTime = 0.04f;
constexpr float kTurnTime = 0.5f;
constexpr float kDollyTime = 0.2f;
// The pointer step at which a turn reaches half its largest angle: the rate
// d / sqrt(d^2 + 50^2) stays below 1, so one move never turns more than
// kTurnTime radians however far the pointer jumped.
constexpr float kTurnSoftness = 2500.0f;

// A drag to the right (dx < 0) turns the scene about its +y axis by a
// negative angle: seen from the camera the near side of the mesh goes left,
// as if the viewer walked round it to the right. Upward and downward drags
// turn about x in the same sense.
NavStep Turn(float dx, float dy) {
    NavStep step;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d == 0) return step;
    const float r = std::sqrt(d * d + kTurnSoftness);
    step.motion = NavMotion::Rotate;
    step.vector = {dy / d, dx / d, 0};
    step.rate = d / r;
    step.time = kTurnTime;
    return step;
}

NavStep Pan(float dx, float dy) {
    NavStep step;
    if (dx == 0 && dy == 0) return step;
    step.motion = NavMotion::Pan;
    step.vector = {-dx, dy, 0};
    step.time = kPanTime;
    return step;
}

// An upward drag (dy > 0) moves along the camera's -z: away from it.
NavStep Dolly(float dy) {
    NavStep step;
    if (dy == 0) return step;
    step.motion = NavMotion::Dolly;
    step.vector = {0, 0, -dy};
    step.time = kDollyTime;
    return step;
}

}  // namespace

NavDecision DecideNavigation(UINT flags, float dx, float dy, DragStates& s) {
    NavDecision decision;
    const bool left = flags & MK_LBUTTON, right = flags & MK_RBUTTON;
    const bool shift = flags & MK_SHIFT, control = flags & MK_CONTROL;
    if (!left && !right) {
        s = DragStates{};
        return decision;
    }
    decision.repaint = true;
    decision.frame = control ? NavFrame::Light : NavFrame::Mesh;

    if (left && shift) {
        s.rotating = FALSE;
        if (control) {
            // Shift and Ctrl together would pan the light, which shows nothing.
            s.panning = FALSE;
        } else if (s.panning) {
            decision.turn = Pan(dx, dy);
        } else {
            s.panning = TRUE;
        }
    } else if (left) {
        s.panning = FALSE;
        if (s.rotating)
            decision.turn = Turn(dx, dy);
        else
            s.rotating = TRUE;
    } else {
        // The left button is up: its drags end, so that pressing it again
        // starts afresh from the point it is pressed at.
        s.rotating = FALSE;
        s.panning = FALSE;
    }

    if (right && !control) {
        if (s.dollying)
            decision.slide = Dolly(dy);
        else
            s.dollying = TRUE;
    } else {
        s.dollying = FALSE;
    }
    return decision;
}
