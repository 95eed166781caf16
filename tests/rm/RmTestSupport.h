// Shared helpers of the 3-D engine's tests: the Retained Mode object, a scene
// built the way the effects view builds it, meshes made through the building
// interface, pixels and reference pictures.
#pragma once

#include "platform/dx/DXTransform.h"
#include "platform/rm/D3DRM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rmtest {

std::string Hr(HRESULT hr);

CComPtr<IDirect3DRM3> RetainedMode(bool rightHanded = true);
CComPtr<IDirectDraw> DirectDraw();
// An off-screen system-memory surface a device may render into.
CComPtr<IDirectDrawSurface> RenderSurface(IDirectDraw* dd, int width, int height);
// Premultiplied pixels of an engine surface, row by row.
std::vector<std::uint32_t> Pixels(IUnknown* surface);

// The effects view's scene: background (0, 0, 0.15), camera at (0, 0, 4)
// looking down -z, a white directional light from the camera's side with a
// pivot, a mesh frame holding one output mesh; a software device with sorted
// transparency at Gouraud quality and a perspective viewport with
// non-uniform scaling.
struct Scene {
    CComPtr<IDirect3DRM3> rm;
    CComPtr<IDirectDraw> dd;
    CComPtr<IDirectDrawSurface> surface;
    CComPtr<IDirect3DRMDevice3> device;
    CComPtr<IDirect3DRMViewport2> viewport;
    CComPtr<IDirect3DRMFrame3> scene, camera, lightPivot, lightFrame, meshFrame;
    CComPtr<IDirect3DRMLight> light;
    CComPtr<IDirect3DRMMeshBuilder3> mesh;
    int width = 0, height = 0;

    explicit Scene(int w = 64, int h = 48);
    // Clear, render, update; the picture.
    std::vector<std::uint32_t> Render();
};

// Meshes through the building interface, wound so that (v1 - v0) x (v2 - v0)
// points outward, as the default meshes are.
void AddTorus(IDirect3DRMMeshBuilder3* mesh, float major, float minor, int segments, int sides);
void AddCube(IDirect3DRMMeshBuilder3* mesh, float half);
// One triangle with the given points.
void AddTriangle(IDirect3DRMMeshBuilder3* mesh, D3DVECTOR a, D3DVECTOR b, D3DVECTOR c);
// A surface with a checker of two colours in cells of the given size.
CComPtr<IDXSurface> Checker(int width, int height, int cell, std::uint32_t a, std::uint32_t b);

// Compares with the reference picture of that name (or writes it when
// POMREL_REGENERATE_GOLDEN is set); one step per channel is allowed.
void ExpectGolden(const std::string& name, const std::vector<std::uint32_t>& pixels, int width, int height);

}  // namespace rmtest
