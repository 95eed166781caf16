// Frames per second and triangles per second of the engine on the scenes of
// the comparison, drawn through the retained-mode interface the workbench
// uses (clear, render, update per frame), one thread.
//
//   rm_bench [--export DIR] [--frames-seconds S] [--scene NAME] [MESH.x ...]
//
// Each mesh file given becomes a scene too. --export writes every scene (and
// the last 640x480 picture of each) into DIR for the OpenGL side.
#include "BenchScenes.h"

#include "platform/dx/DXTransform.h"
#include "platform/rm/D3DRM.h"
#include "platform/rm/MeshBuilder.h"

#include <ctime>
#include <cstdlib>
#include <cstring>

namespace {

// CPU time of the whole process (all its threads): the machine is shared,
// and wall time would count other people's work.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Loads a mesh file through the engine's own mesh builder and flattens it into plain arrays. The
// scene gets no texture: textureSize stays 0, so AddVertex drops the texture coordinates. A file
// that cannot be loaded ends the program.
bench3d::SceneData FromMesh(const std::string& path) {
    bench3d::SceneData s;
    CComPtr<IDirect3DRM> base;
    Direct3DRMCreate(&base);
    CComPtr<IDirect3DRM3> rm;
    base->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&rm));
    CComPtr<IDirect3DRMMeshBuilder3> mb;
    rm->CreateMeshBuilder(&mb);
    if (FAILED(mb->Load(path.c_str(), nullptr, 0, nullptr, nullptr))) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        std::exit(1);
    }
    CComPtr<rm::MeshBuilder> m = rm::MeshFrom(mb);
    const rm::MeshData& d = m->Data();
    const auto& vn = m->VertexNormals();
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // path. The extension stays, so meshes/cube.x is called cube.x for --scene too.
    s.name = path.substr(path.find_last_of('/') + 1);
    // One vertex per corner, so that face normals from the file stay exact.
    for (std::size_t f = 0; f < d.FaceCount(); ++f) {
        const std::uint32_t first = static_cast<std::uint32_t>(s.positions.size() / 3);
        // The corners of face f lie between two neighbouring entries of faceStart, so the entry
        // after the last face is read as well.
        for (std::uint32_t c = d.faceStart[f]; c < d.faceStart[f + 1]; ++c) {
            const rm::Corner k = d.corners[c];
            const rm::Vec3 p = d.positions[k.vertex];
            // A corner without a normal of its own takes the one the builder worked out for its
            // vertex.
            const rm::Vec3 n = k.normal == rm::kNoNormal ? vn[k.vertex] : d.normals[k.normal];
            bench3d::AddVertex(s, p.x, p.y, p.z, n.x, n.y, n.z);
        }
        // Splits the face into a fan around its first corner: five corners starting at 10 give
        // (10, 11, 12), (10, 12, 13) and (10, 13, 14). Faces of fewer than three corners give
        // nothing; comparing i + 1, rather than subtracting from the unsigned size, keeps a size
        // of 0 from wrapping.
        for (std::uint32_t i = 1; i + 1 < d.FaceSize(f); ++i) s.triangles.insert(s.triangles.end(), {first, first + i, first + i + 1});
    }
    // The up vector keeps its default and is not at right angles to this direction; ModelBasis
    // removes the part along the facing for the OpenGL side.
    s.facing[0] = 0.3f, s.facing[1] = -0.4f, s.facing[2] = 0.85f;
    return s;
}

// One scene set up for drawing at one picture size: the constructor builds the frames, the mesh,
// the target surface and the viewport, and Frame then draws the same picture again and again.
struct Engine {
    CComPtr<IDirect3DRM3> rm;
    CComPtr<IDirectDraw> dd;
    CComPtr<IDirectDrawSurface> surface;
    CComPtr<IDirect3DRMDevice3> device;
    CComPtr<IDirect3DRMViewport2> viewport;
    CComPtr<IDirect3DRMFrame3> scene, camera, lightFrame, meshFrame;
    CComPtr<IDirect3DRMLight> light;
    CComPtr<IDirect3DRMMeshBuilder3> mesh;

    Engine(const bench3d::SceneData& s, int w, int h) {
        CComPtr<IDirect3DRM> base;
        Direct3DRMCreate(&base);
        base->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&rm));
        // The scenes are right-handed. ModelBasis gives the OpenGL side the mesh axes that go with
        // this option, so the two have to change together.
        rm->SetOptions(D3DRMOPTIONS_RIGHTHANDED);
        CComPtr<IDirectDrawFactory> factory;
        DXCreateInstance(CLSID_DirectDrawFactory, nullptr, CLSCTX_INPROC, IID_IDirectDrawFactory,
                         reinterpret_cast<void**>(&factory));
        factory->CreateDirectDraw(nullptr, nullptr, DDSCL_NORMAL, 0, nullptr, &dd);
        rm->CreateFrame(nullptr, &scene);
        // The same background as the clear colour in MesaBench.cpp, so that the pictures can be
        // compared.
        scene->SetSceneBackgroundRGB(0, 0, 0.15f);
        rm->CreateFrame(scene, &camera);
        camera->SetPosition(scene, 0, 0, bench3d::kCameraZ);
        camera->SetOrientation(scene, 0, 0, -1, 0, 1, 0);
        rm->CreateFrame(scene, &lightFrame);
        rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &light);
        lightFrame->AddLight(light);
        // A directional light shines the way its frame faces, here along -z. OpenGL is given the
        // opposite vector because it asks for the direction towards the light.
        lightFrame->SetOrientation(scene, 0, 0, -1, 0, 1, 0);
        rm->CreateFrame(scene, &meshFrame);
        meshFrame->SetOrientation(scene, s.facing[0], s.facing[1], s.facing[2], s.up[0], s.up[1], s.up[2]);
        rm->CreateMeshBuilder(&mesh);
        meshFrame->AddVisual(mesh);
        // Positions and normals are added in step, so number i means the same vertex in both
        // lists. This is what lets AddFace below take one index array for both.
        for (std::size_t i = 0; i < s.positions.size() / 3; ++i) {
            mesh->AddVertex(s.positions[3 * i], s.positions[3 * i + 1], s.positions[3 * i + 2]);
            mesh->AddNormal(s.normals[3 * i], s.normals[3 * i + 1], s.normals[3 * i + 2]);
            if (!s.uv.empty()) mesh->SetTextureCoordinates(static_cast<DWORD>(i), s.uv[2 * i], s.uv[2 * i + 1]);
        }
        for (std::size_t t = 0; t < s.TriangleCount(); ++t) {
            const DWORD idx[3] = {s.triangles[3 * t], s.triangles[3 * t + 1], s.triangles[3 * t + 2]};
            mesh->AddFace(3, idx, idx);
        }
        if (s.textureSize) {
            CComPtr<rm::Texture> tex;
            rm::Texture::FromPixels(s.textureSize, s.textureSize, s.texture.data(), &tex);
            mesh->SetTexture(tex);
        }
        DDSURFACEDESC desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(w);
        desc.dwHeight = static_cast<DWORD>(h);
        // DirectDraw wants the 3DDEVICE capability on a surface that is to be a 3-D render target;
        // system memory keeps the pixels where the processor draws and reads them.
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_3DDEVICE;
        dd->CreateSurface(&desc, &surface, nullptr);
        rm->CreateDeviceFromSurface(&IID_IDirect3DRGBDevice, dd, surface, 0, &device);
        device->SetRenderMode(D3DRMRENDERMODE_SORTEDTRANSPARENCY);
        device->SetQuality(D3DRMRENDER_GOURAUD);
        rm->CreateViewport(device, camera, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), &viewport);
        viewport->SetProjection(D3DRMPROJECT_PERSPECTIVE);
        // Uniform scaling would keep the picture's proportions. Without it the field is stretched
        // over the whole viewport, as the equal glFrustum extents do on the OpenGL side. The field
        // and the near and far planes are not set here, so changing kField, kFront or kBack alters
        // only the OpenGL picture.
        viewport->SetUniformScaling(FALSE);
    }

    // The sequence for one picture: mark the whole viewport as changed, so that Update covers all
    // of it, clear colour and depth left by the last frame, render, then present. The sizes must
    // be those given to the constructor.
    void Frame(int w, int h) {
        viewport->ForceUpdate(0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h));
        viewport->Clear(D3DRMCLEAR_ALL);
        viewport->Render(scene);
        device->Update();
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string exportDir, only;
    double seconds = 1.0;
    // These two are named gouraud20k (2 * 100 * 100 triangles) and textured200 (2 * 10 * 10), the
    // names --scene compares exactly.
    std::vector<bench3d::SceneData> scenes = {bench3d::Torus(100, 100), bench3d::TexturedPlane(10)};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--export") && i + 1 < argc) exportDir = argv[++i];
        else if (!std::strcmp(argv[i], "--frames-seconds") && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) only = argv[++i];
        else scenes.push_back(FromMesh(argv[i]));
    }
    RMRegisterTransforms();
    for (const auto& s : scenes) {
        if (!only.empty() && s.name != only) continue;
        if (!exportDir.empty()) bench3d::SaveScene(s, exportDir + "/" + s.name + ".scene");
        for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 720}}) {
            // A new engine for each size; building it and the three frames that follow stay
            // outside the measured time.
            Engine e(s, w, h);
            for (int i = 0; i < 3; ++i) e.Frame(w, h);
            int frames = 0;
            const double start = CpuSeconds();
            double elapsed = 0;
            // The same stopping rule as in MesaBench.cpp, so that the figures of both programs
            // mean the same.
            while (frames < 10 || elapsed < seconds) {
                e.Frame(w, h);
                ++frames;
                elapsed = CpuSeconds() - start;
            }
            const double fps = frames / elapsed;
            std::printf("ours %-14s %4dx%-4d %9.1f fps %12.0f tris/s\n", s.name.c_str(), w, h, fps,
                        fps * static_cast<double>(s.TriangleCount()));
            // Done after the timing, so reading the pixels back does not count. The surface holds
            // the last frame drawn.
            if (!exportDir.empty() && w == 640) {
                CComPtr<IDXSurface> dxs;
                e.surface->QueryInterface(IID_IDXSurface, reinterpret_cast<void**>(&dxs));
                CComPtr<IDXARGBReadPtr> read;
                // A null rectangle locks the whole surface. The lock is held by the read pointer,
                // which is released at the end of this block, before the surface pointer.
                dxs->LockSurface(nullptr, DXLOCK_INFINITE, DXLOCKF_READ, IID_IDXARGBReadPtr,
                                 reinterpret_cast<void**>(&read), nullptr);
                std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
                for (int y = 0; y < h; ++y) {
                    read->MoveToXY(0, static_cast<ULONG>(y));
                    // FALSE leaves the read position where it is, so each row starts with its own
                    // MoveToXY. Rows come from the top down, hence no flipping in SavePpm.
                    read->UnpackPremult(px.data() + static_cast<std::size_t>(y) * w, static_cast<ULONG>(w), FALSE);
                }
                bench3d::SavePpm(exportDir + "/" + s.name + "-ours.ppm", px.data(), w, h, false);
            }
        }
    }
    return 0;
}
