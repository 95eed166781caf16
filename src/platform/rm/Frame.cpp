/*
 * Keeps a tree of placements in which a parent owns its children and a child holds only a plain
 * pointer back, so a world placement is the product of local maps up to the root. Setters take
 * vectors in the axes of a reference frame, turn them into the parent's axes through
 * ReferenceToParent and store just the result. Move later applies the stored velocity and rotation
 * and walks down the children. Lights and visuals are held by reference and listed once per frame.
 * FrameFrom and LightFrom turn callers' interface pointers into implementation pointers.
 */
#include "platform/rm/Frame.h"

#include "platform/rm/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace rm {

const IID IID_RMFrameImpl = {0x7D3E51A2, 0x1B2C, 0x4E6F, {0x8A, 0x11, 0x52, 0x0C, 0x9D, 0x43, 0x6B, 0x03}};
const IID IID_RMLightImpl = {0x7D3E51A3, 0x1B2C, 0x4E6F, {0x8A, 0x11, 0x52, 0x0C, 0x9D, 0x43, 0x6B, 0x04}};

// The reference that QueryInterface adds belongs to the returned pointer, so callers do not
// release it by hand. A null object gives a null result.
CComPtr<Frame> FrameFrom(IUnknown* object) {
    CComPtr<Frame> f;
    if (object) object->QueryInterface(IID_RMFrameImpl, reinterpret_cast<void**>(&f));
    return f;
}

CComPtr<Light> LightFrom(IUnknown* object) {
    CComPtr<Light> l;
    if (object) object->QueryInterface(IID_RMLightImpl, reinterpret_cast<void**>(&l));
    return l;
}

namespace {
// Setters test their input with this before storing it: one NaN or infinity in a local map would
// spread through World to the whole subtree.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(float a, float b, float c) { return Finite(a) && Finite(b) && Finite(c); }
}  // namespace

HRESULT Light::QueryInterface(REFIID iid, void** object) {
    // This id must hand out the Light pointer itself, because LightFrom reads the result back as a
    // Light and not as an interface.
    if (object && iid == IID_RMLightImpl) {
        *object = this;
        AddRef();
        return S_OK;
    }
    return Answer(iid, object, {&IID_IDirect3DRMLight});
}

HRESULT Light::SetType(D3DRMLIGHTTYPE type) {
    if (type > D3DRMLIGHT_PARALLELPOINT) return D3DRMERR_BADVALUE;
    m_type = type;
    return S_OK;
}

HRESULT Light::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
    if (!Finite(red, green, blue)) return D3DRMERR_BADVALUE;
    m_color = {red, green, blue};
    return S_OK;
}

HRESULT Light::SetUmbra(D3DVALUE angle) {
    if (!Finite(angle)) return D3DRMERR_BADVALUE;
    m_umbra = angle;
    return S_OK;
}

HRESULT Light::SetPenumbra(D3DVALUE angle) {
    if (!Finite(angle)) return D3DRMERR_BADVALUE;
    m_penumbra = angle;
    return S_OK;
}

// A child that somebody else still references outlives this frame. Clearing its back pointer makes
// it a root instead of leaving it pointing at freed memory.
Frame::~Frame() {
    for (auto& c : m_children) c->m_parent = nullptr;
}

HRESULT Frame::QueryInterface(REFIID iid, void** object) {
    if (object && iid == IID_RMFrameImpl) {
        *object = this;
        AddRef();
        return S_OK;
    }
    return Answer(iid, object, {&IID_IDirect3DRMVisual, &IID_IDirect3DRMFrame3});
}

Frame* Frame::Root() {
    Frame* f = this;
    while (f->m_parent) f = f->m_parent;
    return f;
}

// Leaves m_local as it is, so what was a placement in the parent's axes is read as a world
// placement from here on. AddChild corrects for that; DeleteChild does not.
void Frame::Detach() {
    if (!m_parent) return;
    Frame* parent = m_parent;
    m_parent = nullptr;
    auto& list = parent->m_children;
    // Erasing may drop the last reference to this frame: keep it alive until done.
    CComPtr<Frame> self(this);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const CComPtr<Frame>& c) { return c.p() == this; }),
               list.end());
}

HRESULT Frame::AddChild(IDirect3DRMFrame3* child) {
    CComPtr<Frame> c = FrameFrom(child);
    // A null argument and an object that is not one of these frames both end with a null c; the
    // original argument tells the two apart.
    if (!c) return child ? D3DRMERR_BADOBJECT : E_POINTER;
    // A frame below itself would make the tree a loop.
    for (Frame* f = this; f; f = f->m_parent)
        if (f == c.p()) return D3DRMERR_BADVALUE;
    // Adding a child again keeps its place in the list and avoids a second entry.
    if (c->m_parent == this) return S_OK;
    // Keep the child where it is in the world while it changes parent.
    const Affine world = c->World();
    // The world placement has to be read before this call, which cuts the link to the old parent.
    // The reference in c keeps the child alive between leaving one list and entering the other.
    c->Detach();
    c->m_parent = this;
    m_children.push_back(c);
    // Solves World() * local = world for local. With this frame at x = 10 and the child at world x
    // = 3, the child's local x becomes -7. If this frame's axes are not invertible, Inverse gives
    // identity and the old world map is stored unchanged.
    c->m_local = Inverse(World()) * world;
    return S_OK;
}

HRESULT Frame::DeleteChild(IDirect3DRMFrame3* child) {
    CComPtr<Frame> c = FrameFrom(child);
    if (!c) return child ? D3DRMERR_BADOBJECT : E_POINTER;
    if (c->m_parent != this) return D3DRMERR_NOTFOUND;
    c->Detach();
    return S_OK;
}

// A root answers S_OK with a null parent. A parent that exists is returned with a reference the
// caller must release.
HRESULT Frame::GetParent(IDirect3DRMFrame3** parent) {
    if (!parent) return E_POINTER;
    *parent = m_parent;
    if (m_parent) m_parent->AddRef();
    return S_OK;
}

HRESULT Frame::AddLight(IDirect3DRMLight* light) {
    CComPtr<Light> l = LightFrom(light);
    if (!l) return light ? D3DRMERR_BADOBJECT : E_POINTER;
    for (const auto& have : m_lights)
        if (have.p() == l.p()) return S_OK;
    m_lights.push_back(l);
    return S_OK;
}

// Compares plain interface pointers without querying, so null simply gives D3DRMERR_NOTFOUND, as
// AddLight stores no null entry.
HRESULT Frame::DeleteLight(IDirect3DRMLight* light) {
    const auto before = m_lights.size();
    m_lights.erase(std::remove_if(m_lights.begin(), m_lights.end(),
                                  [&](const CComPtr<Light>& l) { return static_cast<IDirect3DRMLight*>(l.p()) == light; }),
                   m_lights.end());
    return m_lights.size() == before ? D3DRMERR_NOTFOUND : S_OK;
}

HRESULT Frame::AddVisual(IUnknown* visual) {
    if (!visual) return E_POINTER;
    // Only what the renderer can draw: mesh builders and frames (drawn as
    // their trees again, at this frame's placement).
    CComPtr<IUnknown> keep;
    // The object is stored through one fixed interface per class. DeleteVisual casts the same way,
    // so both compare equal pointers whichever interface the caller passed in.
    if (CComPtr<MeshBuilder> m = MeshFrom(visual)) keep = static_cast<IDirect3DRMMeshBuilder3*>(m.p());
    else if (CComPtr<Frame> f = FrameFrom(visual)) {
        if (f.p() == this) return D3DRMERR_BADVALUE;
        keep = static_cast<IDirect3DRMFrame3*>(f.p());
    } else
        return D3DRMERR_BADOBJECT;
    for (const auto& have : m_visuals)
        if (have.p() == keep.p()) return S_OK;
    m_visuals.push_back(keep);
    return S_OK;
}

HRESULT Frame::DeleteVisual(IUnknown* visual) {
    if (!visual) return E_POINTER;
    // Stays null for an object of another kind. That matches nothing in the list, so the answer is
    // D3DRMERR_NOTFOUND.
    CComPtr<IUnknown> key;
    if (CComPtr<MeshBuilder> m = MeshFrom(visual)) key = static_cast<IDirect3DRMMeshBuilder3*>(m.p());
    else if (CComPtr<Frame> f = FrameFrom(visual)) key = static_cast<IDirect3DRMFrame3*>(f.p());
    const auto before = m_visuals.size();
    m_visuals.erase(std::remove_if(m_visuals.begin(), m_visuals.end(),
                                   [&](const CComPtr<IUnknown>& v) { return v.p() == key.p(); }),
                    m_visuals.end());
    return m_visuals.size() == before ? D3DRMERR_NOTFOUND : S_OK;
}

HRESULT Frame::SetSceneBackgroundRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
    if (!Finite(red, green, blue)) return D3DRMERR_BADVALUE;
    m_background = D3DRMCreateColorRGB(red, green, blue);
    return S_OK;
}

// Nothing is cached: each call walks to the root, putting every ancestor's map on the left. A
// change to a local map therefore shows at once in all frames below it.
Affine Frame::World() const {
    Affine w = m_local;
    for (const Frame* f = m_parent; f; f = f->m_parent) w = f->m_local * w;
    return w;
}

// A null reference means the parent's own axes, hence the identity map. Passing this frame itself
// gives m_local when the parent's map is invertible, so vectors are then read along the frame's
// own axes. On failure the map is not written.
HRESULT Frame::ReferenceToParent(IDirect3DRMFrame3* reference, Affine* map) const {
    const Affine parentWorld = m_parent ? m_parent->World() : Affine{};
    if (!reference) {
        *map = Affine{};
        return S_OK;
    }
    CComPtr<Frame> ref = FrameFrom(reference);
    if (!ref) return D3DRMERR_BADOBJECT;
    *map = Inverse(parentWorld) * ref->World();
    return S_OK;
}

HRESULT Frame::SetPosition(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    if (!Finite(x, y, z)) return D3DRMERR_BADVALUE;
    Affine map;
    const HRESULT hr = ReferenceToParent(reference, &map);
    if (FAILED(hr)) return hr;
    // With the parent at world x = 10 and the reference at x = 4, the map shifts by -6. A position
    // of x = 1 is stored as -5, which is world x = 5, one unit from the reference.
    m_local.t = map.Apply({x, y, z});
    return S_OK;
}

HRESULT Frame::GetPosition(IDirect3DRMFrame3* reference, D3DVECTOR* position) {
    if (!position) return E_POINTER;
    Affine map;
    const HRESULT hr = ReferenceToParent(reference, &map);
    if (FAILED(hr)) return hr;
    const Vec3 p = Inverse(map).Apply(m_local.t);
    *position = {p.x, p.y, p.z};
    return S_OK;
}

// Builds a unit, perpendicular set of axes, replacing any scale or shear in m_local and leaving
// its origin alone. m_local is written only after the checks, so a refused call changes nothing.
HRESULT Frame::SetOrientation(IDirect3DRMFrame3* reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz, D3DVALUE ux,
                              D3DVALUE uy, D3DVALUE uz) {
    if (!Finite(dx, dy, dz) || !Finite(ux, uy, uz)) return D3DRMERR_BADVALUE;
    Affine map;
    const HRESULT hr = ReferenceToParent(reference, &map);
    if (FAILED(hr)) return hr;
    const Vec3 forward = Normalize(map.Linear({dx, dy, dz}));
    const Vec3 upIn = map.Linear({ux, uy, uz});
    // Takes out the part of up that lies along forward: forward (0, 0, 1) with up (0, 1, 1) gives
    // y = (0, 1, 0).
    const Vec3 y = Normalize(upIn - forward * Dot(upIn, forward));
    // A direction of length zero or an up vector along it says nothing.
    if (Length(forward) == 0 || Length(y) == 0) return D3DRMERR_BADVALUE;
    // The z column points backwards in the right-handed case, matching Forward(). Taking x as
    // Cross(y, z) afterwards keeps the three columns consistent with either choice.
    const Vec3 z = m_rightHanded ? forward * -1.0f : forward;
    m_local.SetColumn(0, Cross(y, z));
    m_local.SetColumn(1, y);
    m_local.SetColumn(2, z);
    return S_OK;
}

HRESULT Frame::GetOrientation(IDirect3DRMFrame3* reference, D3DVECTOR* direction, D3DVECTOR* up) {
    if (!direction || !up) return E_POINTER;
    Affine map;
    const HRESULT hr = ReferenceToParent(reference, &map);
    if (FAILED(hr)) return hr;
    const Affine back = Inverse(map);
    // Forward() undoes the sign that SetOrientation may have put on the z column, so the caller
    // gets back a facing direction and not the raw axis.
    const Vec3 z = Normalize(back.Linear(Forward()));
    const Vec3 y = Normalize(back.Linear(m_local.Column(1)));
    *direction = {z.x, z.y, z.z};
    *up = {y.x, y.y, y.z};
    return S_OK;
}

HRESULT Frame::SetVelocity(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z, BOOL withRotation) {
    if (!Finite(x, y, z)) return D3DRMERR_BADVALUE;
    Affine map;
    const HRESULT hr = ReferenceToParent(reference, &map);
    if (FAILED(hr)) return hr;
    // Only the linear part applies, as a velocity has no origin. It is converted once, here, so
    // later movement of the reference frame does not alter it.
    m_velocity = map.Linear({x, y, z});
    m_velocityTurns = withRotation != FALSE;
    return S_OK;
}

HRESULT Frame::SetRotation(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) {
    if (!Finite(x, y, z) || !Finite(theta)) return D3DRMERR_BADVALUE;
    Affine map;
    const HRESULT hr = ReferenceToParent(reference, &map);
    if (FAILED(hr)) return hr;
    // The axis length does not affect the speed, because Rotation normalises it. The rate is in
    // radians per unit of Move's delta: 0.1 with a delta of 2 turns by 0.2.
    m_rotationAxis = map.Linear({x, y, z});
    m_rotationRate = theta;
    return S_OK;
}

HRESULT Frame::Move(D3DVALUE delta) {
    if (!Finite(delta)) return D3DRMERR_BADVALUE;
    // The step goes along the velocity as it was; a velocity that turns with
    // the frame takes the new heading for the next step.
    m_local.t = m_local.t + m_velocity * delta;
    if (m_rotationRate != 0 && Length(m_rotationAxis) > 0) {
        const Affine turn = Rotation(m_rotationAxis, m_rotationRate * delta);
        const Vec3 origin = m_local.t;
        // The axis is in the parent's coordinates, so the turn goes on the left. That also swings
        // the origin about the parent's: a quarter turn about y would take (5, 0, 0) to (0, 0,
        // -5), which is why the origin is saved and put back.
        m_local = turn * m_local;
        m_local.t = origin;  // turning happens about the frame's own origin
        if (m_velocityTurns) m_velocity = turn.Linear(m_velocity);
    }
    // Children move with their parent's placement already; their own motion
    // comes on top. A copy keeps the walk safe if a child is re-parented.
    const std::vector<CComPtr<Frame>> children = m_children;
    for (const auto& c : children) c->Move(delta);
    return S_OK;
}

HRESULT Frame::Transform(D3DVECTOR* world, const D3DVECTOR* local) {
    if (!world || !local) return E_POINTER;
    const Vec3 p = World().Apply({local->x, local->y, local->z});
    *world = {p.x, p.y, p.z};
    return S_OK;
}

}  // namespace rm
