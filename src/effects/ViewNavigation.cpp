// Mouse navigation of the 3-D output: the view turns, pans and dollies the
// mesh, or swings the light, by what DecideNavigation makes of each move.
// The mouse reaches the view also while the control sheet is up.
#include "effects/TavrinView.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

// Moves the mesh frame or the light pivot by the pointer's step while the output is 3-D. The step
// is the last point minus the new one and stays zero until a drag flag is set, so the move that
// starts a drag from rest shifts nothing. DecideNavigation updates the flags and picks the frame;
// MoveFrame then applies the turn before the slide, and the view repaints.
void CTavrinView::OnMouseMove(UINT flags, CPoint point) {
    CView::OnMouseMove(flags, point);
    if (!m_bOutputIs3D) return;
    float dx = 0, dy = 0;
    if (m_bRotating || m_bPanning || m_bDollying) {
        dx = static_cast<float>(m_ptLast.x - point.x);
        dy = static_cast<float>(m_ptLast.y - point.y);
    }
    m_ptLast = point;

    // The braces fill DragStates in its own order, rotating, panning, dollying, which differs from
    // the order of the view's members.
    DragStates states{m_bRotating, m_bPanning, m_bDollying};
    const NavDecision decision = DecideNavigation(flags, dx, dy, states);
    m_bRotating = states.rotating;
    m_bPanning = states.panning;
    m_bDollying = states.dollying;
    if (!decision.repaint) return;

    const bool light = decision.frame == NavFrame::Light;
    IDirect3DRMFrame3* frame = light ? m_cpLightPivot.p() : m_cpMeshFrame.p();
    if (frame) {
        for (const NavStep* step : {&decision.turn, &decision.slide}) {
            if (step->motion == NavMotion::None) continue;
            MoveFrame(frame, *step);
            const D3DVECTOR& v = step->vector;
            const char* what = light ? "light" : "mesh";
            const char* how = step->motion == NavMotion::Rotate ? "turned about" : "moved along";
            LOG_DEBUG("effects", "navigation: %s %s (%.3f, %.3f, %.3f) rate %.4f for %.2f", what, how, v.x, v.y, v.z,
                      step->rate, step->time);
            platform::PostEventF("navigated", "%s %s %.3f,%.3f,%.3f rate %.4f", what, how, v.x, v.y, v.z, step->rate);
        }
    }
    Invalidate(FALSE);
}

void CTavrinView::MoveFrame(IDirect3DRMFrame3* frame, const NavStep& step) {
    const D3DVECTOR& v = step.vector;
    switch (step.motion) {
    case NavMotion::None: return;
    case NavMotion::Rotate:
        // A frame keeps its rotation, so it is zeroed after Move; otherwise the Move of a
        // following dolly would turn the mesh again. A step of dx = -10, dy = 5 gives rate 11.18 /
        // 51.23 = 0.218, a turn of 0.109 radians.
        frame->SetRotation(m_cpScene, v.x, v.y, v.z, step.rate);
        frame->Move(step.time);
        frame->SetRotation(m_cpScene, 0, 0, 0, 0);
        return;
    case NavMotion::Pan:
    case NavMotion::Dolly:
        frame->SetVelocity(m_cpCamera, v.x, v.y, v.z, FALSE);
        frame->Move(step.time);
        frame->SetVelocity(m_cpCamera, 0, 0, 0, FALSE);
        return;
    }
}
