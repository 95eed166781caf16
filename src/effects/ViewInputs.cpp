// The inputs of a transform: images fitted to the view and brought to the
// working pixel format, meshes, and the default inputs loaded when the
// control sheet opens.
#include "effects/DefaultInputs.h"
#include "effects/FailureRecord.h"
#include "effects/TavrinView.h"
#include "platform/afx/MessageBox.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

// Fills the transform's input slots, index 0 for A and 1 for B. An image is loaded, stretched into
// a surface of the client's size and kept in m_cpInputImage; ConvertInput then derives
// m_cpInputSurface from it in DDPF_PMARGB32. A mesh goes straight into m_cpInputMesh. A single
// input loaded this way ends in SetupTransform at the current progress and a repaint. Images need
// m_cpSurfFact and m_cpDD created beforehand; without m_cpD3DRM the mesh steps give up.
BOOL g_bFirstOpening = TRUE;

namespace {

// The stretching blit is repeated while it fails, a bounded number of times:
// a blit that can never succeed must not hang the program.
constexpr int kBlitAttempts = 10;

// A mesh taken as an input, for the log and for a watcher.
void TellMesh(int index, const char* path, int faces) {
    LOG_INFO("effects", "mesh %c: %s, %d faces", 'A' + index, path, faces);
    platform::PostEventF("input", "mesh %c %s: %d faces", 'A' + index, path, faces);
}

// Every top-level object of a `.x` file: meshes are merged into the mesh
// builder that arg points to; anything else (a frame) is not taken, and the
// user is told once for each such object.
void CollectMeshes(IDirect3DRMObject* object, REFIID, void* arg) {
    auto* into = static_cast<IDirect3DRMMeshBuilder3*>(arg);
    CComPtr<IDirect3DRMMeshBuilder3> mesh;
    if (SUCCEEDED(object->QueryInterface(IID_IDirect3DRMMeshBuilder3, reinterpret_cast<void**>(&mesh)))) {
        into->AddMeshBuilder(mesh, 0);
    } else {
        LOG_WARNING("effects", "a top-level object of a .x file is not a mesh");
        MessageBoxA(nullptr, "Non-Meshbuilder X file object found. Not supported by this tool.",
                    "X file read error.", MB_OK | MB_ICONINFORMATION);
    }
    // Gives back the reference that came with object, whichever branch ran; the one QueryInterface
    // added belongs to mesh and goes with it.
    object->Release();
}

}  // namespace

HRESULT CTavrinView::LoadImageInput(int index, const wchar_t* path) {
    if (!m_cpSurfFact) {
        AfxMessageBox("Surface Factory is empty.");
        return E_FAIL;
    }
    if (!path || index < 0 || index > 1) {
        AfxMessageBox("Invalidate path");
        return E_INVALIDARG;
    }
    HRESULT hr = S_OK;
    // One pass that ends at the first failure; the slot changes only at the end.
    do {
        CComPtr<IDXSurface> loaded;
        hr = m_cpSurfFact->LoadImage(path, nullptr, nullptr, &DDPF_PMARGB32, IID_IDXSurface,
                                     reinterpret_cast<void**>(&loaded));
        if (FAILED(hr)) {
            RECORD_VIEW_FAILURE("Failed LoadImage().");
            break;
        }
        CRect client;
        GetClientRect(&client);
        CComPtr<IDirectDrawSurface> original;
        hr = loaded->GetDirectDrawSurface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&original));
        if (FAILED(hr)) {
            RECORD_VIEW_FAILURE("Failed Get DDSurface");
            break;
        }
        DDSURFACEDESC desc;
        // GetSurfaceDesc needs dwSize filled in before the call. The rest of the description comes
        // from the loaded image, so the new surface differs from it only in width and height.
        desc.dwSize = 108;
        original->GetSurfaceDesc(&desc);
        desc.dwWidth = static_cast<DWORD>(client.Width());
        desc.dwHeight = static_cast<DWORD>(client.Height());
        CComPtr<IDirectDrawSurface> fitted;
        hr = m_cpDD->CreateSurface(&desc, &fitted, nullptr);
        if (FAILED(hr)) {
            RECORD_VIEW_FAILURE("Couldn't create off screen surface");
            break;
        }
        for (int attempt = 0; attempt < kBlitAttempts; ++attempt) {
            // Null rectangles map the whole image onto the whole surface, so proportions are not
            // kept: 640x480 in an 800x400 view is scaled by 1.25 across and 0.83 down. hr keeps
            // the result of the last attempt, which the check after the loop relies on.
            hr = fitted->Blt(nullptr, original, nullptr, DDBLT_WAIT, nullptr);
            if (SUCCEEDED(hr)) break;
        }
        if (FAILED(hr)) {
            RECORD_VIEW_FAILURE("Stretching Blt() failed.");
            break;
        }
        CComPtr<IDXSurface> wrapped;
        hr = m_cpSurfFact->CreateFromDDSurface(fitted, nullptr, 0, nullptr, IID_IDXSurface,
                                               reinterpret_cast<void**>(&wrapped));
        if (FAILED(hr)) {
            RECORD_VIEW_FAILURE("Error to create image surface!");
            break;
        }
        loaded.Release();
        m_cpInputImage[index] = wrapped;
        const std::string name = MultiByteFromWide(path);
        LOG_INFO("effects", "input %c: %s at %dx%d", 'A' + index, name.c_str(), client.Width(), client.Height());
        platform::PostEventF("input", "image %c %s", 'A' + index, name.c_str());
        ConvertInput(index);
    } while (false);
    Invalidate(FALSE);
    // With neither a text nor a context, ReportError only writes the failure record to the log;
    // nothing is painted here.
    if (FAILED(hr)) ReportError(hr, nullptr, nullptr);
    return hr;
}

// Works from the fitted image kept in the slot, so it can run again without reading the file. A
// bad index or an empty slot gives S_FALSE, which SUCCEEDED accepts, and leaves the transform as
// it was.
HRESULT CTavrinView::ConvertInput(int index) {
    if (index < 0 || index > 1 || !m_cpInputImage[index]) return S_FALSE;
    GUID format;
    m_cpInputImage[index]->GetPixelFormat(&format, nullptr);
    if (format == DDPF_PMARGB32) {
        // Both slots then refer to one surface, so drawing into either would change the other.
        m_cpInputSurface[index] = m_cpInputImage[index];
    } else {
        // Emptied first, so that a picture from an earlier input cannot stay here when the
        // conversion fails.
        m_cpInputSurface[index].Release();
        const HRESULT hr = m_cpSurfFact->CopySurfaceToNewFormat(m_cpInputImage[index], nullptr, nullptr,
                                                                &DDPF_PMARGB32, &m_cpInputSurface[index]);
        if (FAILED(hr)) {
            LOG_WARNING("effects", "input %c could not be converted (hr 0x%08x)", 'A' + index,
                        static_cast<unsigned>(hr));
            MessageBoxA(GetSafeHwnd(), "Specified format could not be created.  Unexpeced error.",
                        "Unable to convert input to format", MB_OK);
        }
    }
    const HRESULT hr = SetupTransform(m_fProgress);
    Invalidate(FALSE);
    return hr;
}

// Builds into a local mesh and assigns the slot only after success, so a failed load keeps the
// previous mesh.
HRESULT CTavrinView::LoadMeshInput(int index, const char* path) {
    // Meshes need the retained-mode object; without it none can be loaded.
    if (!m_cpD3DRM) return E_FAIL;
    if (!path || index < 0 || index > 1) return E_INVALIDARG;
    CComPtr<IDirect3DRMMeshBuilder3> mesh;
    HRESULT hr = m_cpD3DRM->CreateMeshBuilder(&mesh);
    if (FAILED(hr)) {
        RECORD_VIEW_FAILURE("CreateMeshBuilder() failed.");
    } else {
        // CollectMeshes gets the bare pointer as its arg and takes no reference; the local mesh
        // keeps the builder alive throughout the call.
        hr = m_cpD3DRM->Load(path, nullptr, nullptr, 0, D3DRMLOAD_FROMFILE, CollectMeshes, mesh.p(), nullptr, nullptr,
                             nullptr);
        if (FAILED(hr)) RECORD_VIEW_FAILURE("new mesh Load() failed.");
    }
    if (SUCCEEDED(hr)) {
        m_cpInputMesh[index] = mesh;
        TellMesh(index, path, mesh->GetFaceCount());
        SetupTransform(m_fProgress);
    }
    Invalidate(FALSE);
    if (FAILED(hr)) ReportError(hr, nullptr, nullptr);
    return hr;
}

// Image A is loaded on each call, image B and the meshes only while g_bFirstOpening is set, so
// later calls leave those slots alone. Failures are told in message boxes and the result is 0 on
// every path.
int CTavrinView::LoadDefaultInputs() {
    const DefaultInputPaths paths = FindDefaultInputs();
    if (FAILED(LoadImageInput(0, WideFromMultiByte(paths.imageA).c_str()))) AfxMessageBox("Can't load default image A.");
    if (!g_bFirstOpening) return 0;
    if (FAILED(LoadImageInput(1, WideFromMultiByte(paths.imageB).c_str()))) AfxMessageBox("Can't load default image B.");
    if (!m_cpD3DRM) return 0;
    const std::string* meshPaths[2] = {&paths.meshA, &paths.meshB};
    const char* failures[2] = {"Can't load default mesh A.", "Can't load default mesh B."};
    for (int i = 0; i < 2; ++i) {
        // Unlike LoadMeshInput, this empties the slot before loading, so a failure leaves no mesh
        // in it. The builder reads the file itself, without CollectMeshes, and SetupTransform is
        // not called for these meshes.
        m_cpInputMesh[i].Release();
        if (FAILED(m_cpD3DRM->CreateMeshBuilder(&m_cpInputMesh[i]))) continue;
        if (FAILED(m_cpInputMesh[i]->Load(meshPaths[i]->c_str(), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr))) {
            AfxMessageBox(failures[i]);
            m_cpInputMesh[i].Release();
            continue;
        }
        TellMesh(i, meshPaths[i]->c_str(), m_cpInputMesh[i]->GetFaceCount());
    }
    return 0;
}
