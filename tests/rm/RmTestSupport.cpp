/*
 * Builds the objects that the retained-mode tests draw with, and turns what was drawn into pixels
 * that can be compared. A Scene wires frames, light, mesh, surface, device and viewport together
 * once; a test then fills its mesh, and Render draws and hands the surface to Pixels, whose rows
 * ExpectGolden can check against a stored PNG. The shape and checker helpers supply input with
 * known geometry and colours. Helpers that return a value report failures with EXPECT, so a failed
 * step is recorded but does not end the test.
 */
#include "RmTestSupport.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rmtest {

// The value is cast to unsigned so that failure codes print as eight hex digits: E_INVALIDARG
// gives "0x80070057 " followed by its text.
std::string Hr(HRESULT hr) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%08X ", static_cast<unsigned>(hr));
    return text + std::string(DXResultText(hr));
}

CComPtr<IDirect3DRM3> RetainedMode(bool rightHanded) {
    CComPtr<IDirect3DRM> base;
    EXPECT_EQ(Direct3DRMCreate(&base), S_OK);
    CComPtr<IDirect3DRM3> rm;
    EXPECT_EQ(base.QueryInterface(IID_IDirect3DRM3, &rm), S_OK);
    if (rm && rightHanded) {
        DWORD options = 0;
        rm->GetOptions(&options);
        // The two handedness flags exclude each other, so the left one is cleared before the right
        // one is set; the remaining options keep their values.
        EXPECT_EQ(rm->SetOptions((options & ~D3DRMOPTIONS_LEFTHANDED) | D3DRMOPTIONS_RIGHTHANDED), S_OK);
    }
    return rm;
}

CComPtr<IDirectDraw> DirectDraw() {
    CComPtr<IDirectDrawFactory> factory;
    EXPECT_EQ(DXCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC, IID_IDirectDrawFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    CComPtr<IDirectDraw> dd;
    EXPECT_EQ(factory->CreateDirectDraw(nullptr, nullptr, DDSCL_NORMAL, 0, nullptr, &dd), S_OK);
    return dd;
}

CComPtr<IDirectDrawSurface> RenderSurface(IDirectDraw* dd, int width, int height) {
    DDSURFACEDESC desc;
    // The flags say which fields of the description are valid; a size or caps value without its
    // flag would be ignored.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    // The 3-D device capability is what lets CreateDeviceFromSurface use this surface as a render
    // target.
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE;
    CComPtr<IDirectDrawSurface> s;
    const HRESULT hr = dd->CreateSurface(&desc, &s, nullptr);
    EXPECT_EQ(hr, S_OK) << Hr(hr);
    return s;
}

// Returns premultiplied pixels row by row from the top, so the pixel at (x, y) is at y * w + x. It
// accepts any object that answers for IDXSurface.
std::vector<std::uint32_t> Pixels(IUnknown* surface) {
    CComPtr<IDXSurface> s;
    EXPECT_EQ(surface->QueryInterface(IID_IDXSurface, reinterpret_cast<void**>(&s)), S_OK);
    DXBNDS b;
    s->GetBounds(&b);
    const LONG w = DXBoundsWidth(b), h = DXBoundsHeight(b);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    CComPtr<IDXARGBReadPtr> ptr;
    EXPECT_EQ(s->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READ, IID_IDXARGBReadPtr,
                             reinterpret_cast<void**>(&ptr), nullptr),
              S_OK);
    // If the lock failed, the caller still gets a buffer of the full size, filled with zeros.
    if (!ptr) return out;
    for (LONG y = 0; y < h; ++y) {
        ptr->MoveToXY(0, static_cast<ULONG>(y));
        ptr->UnpackPremult(out.data() + static_cast<std::size_t>(y) * w, static_cast<ULONG>(w), FALSE);
    }
    return out;
}

// Order matters here: frames need their parent, the device needs the surface, and the viewport
// needs both the device and the camera. The mesh is attached while empty, so tests can fill it
// later without touching the frames.
Scene::Scene(int w, int h) : width(w), height(h) {
    rm = RetainedMode(true);
    dd = DirectDraw();
    EXPECT_EQ(rm->CreateFrame(nullptr, &scene), S_OK);
    EXPECT_EQ(scene->SetSceneBackgroundRGB(0, 0, 0.15f), S_OK);
    EXPECT_EQ(rm->CreateFrame(scene, &camera), S_OK);
    EXPECT_EQ(rm->CreateFrame(scene, &lightPivot), S_OK);
    EXPECT_EQ(rm->CreateFrame(lightPivot, &lightFrame), S_OK);
    EXPECT_EQ(rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &light), S_OK);
    EXPECT_EQ(lightFrame->AddLight(light), S_OK);
    EXPECT_EQ(light->SetUmbra(0.5f), S_OK);
    EXPECT_EQ(light->SetPenumbra(0.9f), S_OK);
    // The light sits 4 units from the pivot and looks back at it, so turning lightPivot swings the
    // light around the mesh. The camera starts from the same place and direction, looking down
    // negative z as a right-handed scene requires.
    EXPECT_EQ(lightFrame->SetPosition(lightPivot, 0, 0, 4), S_OK);
    EXPECT_EQ(lightFrame->SetOrientation(lightPivot, 0, 0, -1, 0, 1, 0), S_OK);
    EXPECT_EQ(camera->SetPosition(scene, 0, 0, 4), S_OK);
    EXPECT_EQ(camera->SetOrientation(scene, 0, 0, -1, 0, 1, 0), S_OK);
    EXPECT_EQ(rm->CreateFrame(scene, &meshFrame), S_OK);
    EXPECT_EQ(rm->CreateMeshBuilder(&mesh), S_OK);
    EXPECT_EQ(meshFrame->AddVisual(mesh), S_OK);
    EXPECT_EQ(mesh->SetPerspective(TRUE), S_OK);

    surface = RenderSurface(dd, w, h);
    EXPECT_EQ(rm->CreateDeviceFromSurface(&IID_IDirect3DRGBDevice, dd, surface, 0, &device), S_OK);
    EXPECT_EQ(device->SetRenderMode(D3DRMRENDERMODE_SORTEDTRANSPARENCY), S_OK);
    EXPECT_EQ(device->SetQuality(D3DRMRENDER_GOURAUD), S_OK);
    EXPECT_EQ(rm->CreateViewport(device, camera, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), &viewport), S_OK);
    EXPECT_EQ(viewport->SetProjection(D3DRMPROJECT_PERSPECTIVE), S_OK);
    EXPECT_EQ(viewport->SetUniformScaling(FALSE), S_OK);
}

// ForceUpdate marks the full viewport as changed, so Update carries over the whole image and not
// just the parts that were drawn. Pixels are read last, after Update has finished the frame.
std::vector<std::uint32_t> Scene::Render() {
    EXPECT_EQ(viewport->ForceUpdate(0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height)), S_OK);
    EXPECT_EQ(viewport->Clear(D3DRMCLEAR_ALL), S_OK);
    EXPECT_EQ(viewport->Render(scene), S_OK);
    EXPECT_EQ(device->Update(), S_OK);
    return Pixels(surface);
}

// Lays a ring around the y axis. Vertex (i, j) gets index base + i * sides + j, with base being
// the count already present, so the torus can join a mesh that has other shapes.
void AddTorus(IDirect3DRMMeshBuilder3* mesh, float major, float minor, int segments, int sides) {
    const float pi = 3.14159265f;
    const int base = mesh->GetVertexCount();
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const float a = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
            const float b = 2 * pi * static_cast<float>(j) / static_cast<float>(sides);
            const float r = major + minor * std::cos(b);
            mesh->AddVertex(r * std::cos(a), minor * std::sin(b), r * std::sin(a));
        }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            // The modulo closes both seams by reusing vertices: with 18 segments and 9 sides,
            // at(18, 9) is base + 0 again, and no duplicate vertices arise.
            auto at = [&](int u, int v) { return static_cast<DWORD>(base + (u % segments) * sides + (v % sides)); };
            // The corners run counter-clockwise seen from outside in right-handed coordinates, the
            // same winding as the cube faces; reversing them would turn the normals inward.
            const DWORD quad[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
            EXPECT_GE(mesh->AddFace(4, quad, nullptr), 0);
        }
}

// h is half the edge length. Each face gets four vertices of its own, 24 in total, because a
// shared corner could hold only one texture coordinate. Lower corners have v = 1, so an image
// stands upright on the sides.
void AddCube(IDirect3DRMMeshBuilder3* mesh, float h) {
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const float faces[6][4][3] = {
        {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}},     {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}},
        {{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}},     {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}},
        {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}},     {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}},
    };
    for (const auto& f : faces) {
        DWORD idx[4];
        for (int k = 0; k < 4; ++k) {
            idx[k] = static_cast<DWORD>(mesh->AddVertex(f[k][0], f[k][1], f[k][2]));
            EXPECT_EQ(mesh->SetTextureCoordinates(idx[k], uv[k][0], uv[k][1]), S_OK);
        }
        EXPECT_GE(mesh->AddFace(4, idx, nullptr), 0);
    }
}

void AddTriangle(IDirect3DRMMeshBuilder3* mesh, D3DVECTOR a, D3DVECTOR b, D3DVECTOR c) {
    // A braced list is evaluated from left to right, so the vertices are added in the order a, b,
    // c and the caller decides the winding.
    const DWORD idx[3] = {static_cast<DWORD>(mesh->AddVertex(a.x, a.y, a.z)),
                          static_cast<DWORD>(mesh->AddVertex(b.x, b.y, b.z)),
                          static_cast<DWORD>(mesh->AddVertex(c.x, c.y, c.z))};
    EXPECT_GE(mesh->AddFace(3, idx, nullptr), 0);
}

// The cell at the top left has colour a. Both colours are written as premultiplied values, so
// translucent ones must be passed that way. cell must not be 0, as it is a divisor; a width that
// is no multiple of it leaves a narrower last column, 1 pixel for width 16 and cell 3.
CComPtr<IDXSurface> Checker(int width, int height, int cell, std::uint32_t a, std::uint32_t b) {
    CComPtr<IDXTransformFactory> factory;
    EXPECT_EQ(DXCreateInstance(CLSID_DXTransformFactory, nullptr, CLSCTX_INPROC, IID_IDXTransformFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    CComPtr<IDXSurfaceFactory> surfaces;
    factory.QueryInterface(IID_IDXSurfaceFactory, &surfaces);
    const DXBNDS bounds = DXDiscreteBounds(width, height);
    CComPtr<IDXSurface> s;
    EXPECT_EQ(surfaces->CreateSurface(nullptr, nullptr, &DDPF_PMARGB32, &bounds, 0, nullptr, IID_IDXSurface,
                                      reinterpret_cast<void**>(&s)),
              S_OK);
    CComPtr<IDXARGBReadWritePtr> ptr;
    EXPECT_EQ(s->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READWRITE, IID_IDXARGBReadWritePtr,
                             reinterpret_cast<void**>(&ptr), nullptr),
              S_OK);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[x] = ((x / cell + y / cell) % 2) ? b : a;
        ptr->MoveToXY(0, static_cast<ULONG>(y));
        ptr->PackPremultAndMove(row.data(), static_cast<ULONG>(width));
    }
    return s;
}

void ExpectGolden(const std::string& name, const std::vector<std::uint32_t>& px, int w, int h) {
    // Must stop here on a wrong size, because the copying and comparing below index px by w and h
    // without further checks.
    ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h);
    const QString path = QDir(POMREL_RM_GOLDEN_DIR).filePath(QString::fromStdString(name + ".png"));
    const char* regen = std::getenv("POMREL_REGENERATE_GOLDEN");
    // Unset, empty and "0" all mean compare. Otherwise the image is written as the new reference
    // and the test ends without comparing anything.
    if (regen && *regen && std::string(regen) != "0") {
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        // Copied row by row, since the image decides where its rows start in memory.
        for (int y = 0; y < h; ++y) std::memcpy(img.scanLine(y), px.data() + static_cast<std::size_t>(y) * w, w * 4);
        ASSERT_TRUE(img.save(path, "PNG")) << path.toStdString();
        return;
    }
    QImage ref(path);
    ASSERT_FALSE(ref.isNull()) << "missing reference " << path.toStdString()
                               << " (run with POMREL_REGENERATE_GOLDEN=1 to make it)";
    // A loaded PNG may come in another pixel format, so it is converted to the premultiplied
    // layout of px before raw values are compared.
    ref = ref.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(ref.width(), w);
    ASSERT_EQ(ref.height(), h);
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t want = reinterpret_cast<const std::uint32_t*>(ref.constScanLine(y))[x];
            const std::uint32_t got = px[static_cast<std::size_t>(y) * w + x];
            // Takes the four 8-bit channels separately, so a carry between them cannot distort the
            // difference. The strict comparison keeps the first pixel that reached the worst
            // value.
            for (int s = 0; s < 32; s += 8) {
                const int d = std::abs(static_cast<int>((want >> s) & 255) - static_cast<int>((got >> s) & 255));
                if (d > worst) worst = d, wx = x, wy = y;
            }
        }
    // One step per channel is tolerated: 0x80 against 0x81 passes, against 0x82 fails.
    EXPECT_LE(worst, 1) << name << ": off by " << worst << " at (" << wx << "," << wy << ")";
}

}  // namespace rmtest
