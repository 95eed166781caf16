// Frames: a tree of placements with lights and visuals, moved by velocity and
// rotation. Platform-internal.
#pragma once

#include "platform/rm/Math3D.h"
#include "platform/rm/RMObject.h"

#include <vector>

namespace rm {

extern const IID IID_RMFrameImpl;
extern const IID IID_RMLightImpl;

class Light final : public RMObject<IDirect3DRMLight> {
public:
    Light(D3DRMLIGHTTYPE type, float r, float g, float b) : m_type(type), m_color{r, g, b} {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT SetType(D3DRMLIGHTTYPE type) override;
    D3DRMLIGHTTYPE GetType() override { return m_type; }
    HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
    D3DCOLOR GetColor() override { return D3DRMCreateColorRGB(m_color.x, m_color.y, m_color.z); }
    HRESULT SetUmbra(D3DVALUE angle) override;
    HRESULT SetPenumbra(D3DVALUE angle) override;
    D3DVALUE GetUmbra() override { return m_umbra; }
    D3DVALUE GetPenumbra() override { return m_penumbra; }
    Vec3 Color() const { return m_color; }

private:
    D3DRMLIGHTTYPE m_type;
    Vec3 m_color;
    float m_umbra = 0.4f;
    float m_penumbra = 0.5f;
};

class Frame final : public RMObject<IDirect3DRMFrame3> {
public:
    explicit Frame(bool rightHanded) : m_rightHanded(rightHanded) {}
    ~Frame() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT AddChild(IDirect3DRMFrame3* child) override;
    HRESULT DeleteChild(IDirect3DRMFrame3* child) override;
    HRESULT GetParent(IDirect3DRMFrame3** parent) override;
    HRESULT AddLight(IDirect3DRMLight* light) override;
    HRESULT DeleteLight(IDirect3DRMLight* light) override;
    HRESULT AddVisual(IUnknown* visual) override;
    HRESULT DeleteVisual(IUnknown* visual) override;
    HRESULT SetSceneBackgroundRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
    D3DCOLOR GetSceneBackground() override { return m_background; }
    HRESULT SetPosition(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    HRESULT GetPosition(IDirect3DRMFrame3* reference, D3DVECTOR* position) override;
    HRESULT SetOrientation(IDirect3DRMFrame3* reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz, D3DVALUE ux,
                           D3DVALUE uy, D3DVALUE uz) override;
    HRESULT GetOrientation(IDirect3DRMFrame3* reference, D3DVECTOR* direction, D3DVECTOR* up) override;
    HRESULT SetVelocity(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                        BOOL withRotation) override;
    HRESULT SetRotation(IDirect3DRMFrame3* reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                        D3DVALUE theta) override;
    HRESULT Move(D3DVALUE delta) override;
    HRESULT Transform(D3DVECTOR* world, const D3DVECTOR* local) override;

    // This frame's axes and origin in world coordinates.
    Affine World() const;
    // Local placement in the parent's axes (a file may give any affine map).
    void SetLocal(const Affine& local) { m_local = local; }
    const Affine& Local() const { return m_local; }
    Frame* Parent() const { return m_parent; }
    Frame* Root();
    const std::vector<CComPtr<Frame>>& Children() const { return m_children; }
    const std::vector<CComPtr<Light>>& Lights() const { return m_lights; }
    const std::vector<CComPtr<IUnknown>>& Visuals() const { return m_visuals; }
    bool RightHanded() const { return m_rightHanded; }
    // The way the frame faces (a camera looks, a light shines), in the
    // parent's axes: its z axis, or -z under the right-handed option, so
    // that x stays right and y up for a camera either way.
    Vec3 Forward() const { return m_rightHanded ? m_local.Column(2) * -1.0f : m_local.Column(2); }

private:
    // The reference frame's axes in this frame's parent axes.
    HRESULT ReferenceToParent(IDirect3DRMFrame3* reference, Affine* map) const;
    void Detach();

    bool m_rightHanded;
    Frame* m_parent = nullptr;  // the parent holds this frame, not the other way
    std::vector<CComPtr<Frame>> m_children;
    std::vector<CComPtr<Light>> m_lights;
    std::vector<CComPtr<IUnknown>> m_visuals;
    Affine m_local;
    D3DCOLOR m_background = 0xFF000000u;
    Vec3 m_velocity;          // in the parent's axes
    bool m_velocityTurns = false;
    Vec3 m_rotationAxis;      // in the parent's axes
    float m_rotationRate = 0;
};

CComPtr<Frame> FrameFrom(IUnknown* object);
CComPtr<Light> LightFrom(IUnknown* object);

}  // namespace rm
