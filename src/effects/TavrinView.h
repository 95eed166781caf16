// The view: shows nothing over a playing video (the graph's video window
// does), the welcome screen without video, and while the control sheet is
// open the effects display: the output of the current transform on its
// inputs, or a status text. It owns the effects renderer.
#pragma once

#include "effects/Navigation.h"
#include "platform/afx/View.h"
#include "platform/dx/DXTransform.h"
#include "platform/rm/D3DRM.h"

class CTavrinDoc;

// Set at start; cleared when the 3-D scene is first built. While it is set
// the default loading also loads image B and the meshes.
extern BOOL g_bFirstOpening;

class CTavrinView : public CView {
public:
    CTavrinView();
    ~CTavrinView() override;

    CTavrinDoc* GetDocument() const;
    void OnDraw(CDC* dc) override;

    // Devices (ViewDevices.cpp).
    HRESULT InitDirectDraw();
    HRESULT InitTransformFactory();
    HRESULT CreateOutputImage(int cx, int cy);
    HRESULT CreateOutput3D(int cx, int cy);

    // Failures painted in the view (ViewPaint.cpp).
    void ReportError(HRESULT hr, const char* text, CDC* dc);

    // Inputs (ViewInputs.cpp).
    HRESULT LoadImageInput(int index, const wchar_t* path);
    HRESULT ConvertInput(int index);
    HRESULT LoadMeshInput(int index, const char* path);
    int LoadDefaultInputs();

    // Choosing and running a transform (ViewTransform.cpp).
    HRESULT SelectTransform(const CLSID* clsid);
    HRESULT SetupTransform(float progress);
    HRESULT RefreshOutput();
    void InvalidateOutput();
    HRESULT SetProgress(float progress, const RECT* dirty);
    HRESULT SetInputCount(unsigned count);
    HRESULT Execute2D(IDirectDrawSurface** out, bool changed, const RECT* clip);
    HRESULT GetOutputBounds(DXBNDS* bounds, DXVEC* placement);
    bool GetDirtyRect(RECT* rect);

    // The 3-D scene (ViewScene.cpp).
    HRESULT BuildScene();
    HRESULT Render3D(IDirectDrawSurface** out, bool changed);
    HRESULT SetFlatShading(BOOL flat);

    // The renderer. Interface members release in reverse order of declaration.
    CComPtr<IDirectDrawFactory> m_cpDDFactory;
    CComPtr<IDXTransformFactory> m_cpTransFact;
    CComPtr<IDXSurfaceFactory> m_cpSurfFact;
    CComPtr<IDirectDraw> m_cpDD;
    CComPtr<IDirectDrawSurface> m_cpPrimarySurface;
    CComPtr<IDirectDrawClipper> m_cpClipper;
    CComPtr<IDirect3DRM3> m_cpD3DRM;  // empty: 3-D features are off
    CComPtr<IDirect3DRMDevice3> m_cpDevice;
    CComPtr<IDirect3DRMFrame3> m_cpScene;
    CComPtr<IDirect3DRMFrame3> m_cpLightPivot;
    CComPtr<IDirect3DRMFrame3> m_cpLightFrame;
    CComPtr<IDirect3DRMFrame3> m_cpCamera;
    CComPtr<IDirect3DRMFrame3> m_cpMeshFrame;
    CComPtr<IDirect3DRMLight> m_cpLight;
    CComPtr<IDirect3DRMViewport2> m_cpViewport;
    CComPtr<IDirectDrawSurface> m_cpOut3DSurf;
    CComPtr<IDirect3DRMMeshBuilder3> m_cpOutMesh;
    CComPtr<IDXSurface> m_cpOutImage;
    CComPtr<IDXTransform> m_cpTransform;
    CComPtr<IDXEffect> m_cpEffect;
    CComPtr<IDXTScaleOutput> m_cpScaleOutput;
    CComPtr<ISpecifyPropertyPages> m_cpPropPages;
    CComPtr<IDXSurface> m_cpInputImage[2];
    CComPtr<IDXSurface> m_cpInputSurface[2];
    CComPtr<IDirect3DRMMeshBuilder3> m_cpInputMesh[2];
    BOOL m_bRefillOutput = FALSE;
    CComPtr<IDXTransform> m_cpGradient;
    int m_nOutWidth = 0;
    int m_nOutHeight = 0;
    float m_fProgress = 0;
    POINT m_ptLast{0, 0};
    ULONG m_dwGenId = 0;
    BOOL m_bInputRequired[2] = {FALSE, FALSE};
    BOOL m_bOutputIs3D = FALSE;
    BOOL m_bInputIsMesh[2] = {FALSE, FALSE};
    BOOL m_bRotating = FALSE;
    BOOL m_bDollying = FALSE;
    BOOL m_bPanning = FALSE;
    BOOL m_bInitializing = FALSE;
    // An animation's frames go by thousands a second: the event stream is
    // told of its runs, not of each frame painted.
    BOOL m_bAnimationRunning = FALSE;
    const char* m_pszMessage = nullptr;
    unsigned m_nRequiredInputs = 0;
    unsigned m_nInputCount = 0;
    unsigned m_nMaxInputs = 0;
    unsigned m_nShownInputCount = 0;

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); }
    // Copy (57634): the view's picture onto the clipboard, when an open
    // video can give its current image.
    void OnEditCopy();

private:
    // The retained-mode object of InitDirectDraw; no object (S_OK) on a
    // machine without retained mode.
    HRESULT CreateRetainedMode();
    void PaintWelcome(CDC* dc);
    // The graph's video window, hidden while the effects display is shown.
    void ShowVideoWindow(BOOL show);
    // The effects display: what the transform shows, or a status text.
    void PaintEffects(CDC* dc, const RECT& paint);
    // Recreates the outputs at the client size when it changed; S_OK when
    // nothing was to be done.
    HRESULT ResizeOutput(int width, int height);
    // Copies the transform's output onto the paint context.
    void ShowOutput(CDC* dc, IDirectDrawSurface* out, const RECT& paint);
    // Repaints the output's background: all of it, or only area.
    HRESULT RefillBackground(const RECT* area);
    // Forces an execution of the current transform at the next paint.
    void ForceExecution();
    // The transform's interface ids say what an input or the output takes.
    HRESULT ReadInOutInfo();
    // The 3-D target on a culling hardware device; false leaves the
    // members to be emptied for the software device.
    bool CreateHardwareDevice(int cx, int cy);
    HRESULT CreateSoftwareDevice(int cx, int cy);
    // The viewport on the device, through the current camera.
    HRESULT CreateViewport(int cx, int cy);
    // Runs a changed 3-D transform into the output mesh and checks its box
    // against the bounds the transform reports.
    HRESULT ExecuteMesh();
    // One frame of the scene into the 3-D target.
    HRESULT RenderScene();
    // Moves the frame the mouse drags by one step of navigation.
    void MoveFrame(IDirect3DRMFrame3* frame, const NavStep& step);
};
