/*
 * Lists the registered transforms, has the view create the chosen one, and drives its progress by
 * slider or by a timed animation. The first data exchange towards the controls fills the list and
 * selects the remembered row; OnTransformSelected then sets the other controls from what the view
 * reports. A list row leads to its class through an index into m_clsids kept as item data.
 * Progress runs from 0 to 1 in the view and from 0 to 500 on the slider, and SliderPosOf converts
 * back. The animation runs inside the button handlers and calls the page through
 * CTransformPageLink.
 */
#include "controlpanel/TavrinPageTransform.h"

#include "app/EffectMedia.h"
#include "app/TavrinApp.h"
#include "effects/Animation.h"
#include "effects/TavrinView.h"
#include "frame/ControlTips.h"
#include "imaging/Capture.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/Ole.h"
#include "platform/com/Registry.h"
#include "platform/dx/DXTransform.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "playback/TavrinDoc.h"
#include "res/Resource.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// In these filters labels and patterns alternate, separated by a bar, and a double bar ends the
// list.
constexpr const char* kImageFilter =
    "Image Files (*.png;*.jpg;*.bmp;*.gif)|*.png; *.jpg; *.bmp; *.gif|All Files (*.*)|*.*||";
constexpr const char* kMeshFilter = "Geometry Files (*.x)|*.x|All Files (*.*)|*.*||";
constexpr const char* kSaveFilter = "Image Files (*.png)|*.png|All Files (*.*)|*.*||";
// Registry names and values are read into buffers of this size.
constexpr int kNameBytes = 260;
// The place in this array is the number of inputs the button stands for; m_inputButtons keeps the
// same order.
constexpr UINT kInputButtons[] = {IDC_INPUTS_0, IDC_INPUTS_1, IDC_INPUTS_2};

CTavrinView* View() {
    CTavrinApp* app = TavrinApp();
    return app ? app->m_pView : nullptr;
}

CTavrinDoc* Doc() {
    CTavrinApp* app = TavrinApp();
    return app ? app->m_pDoc : nullptr;
}

// The slider position of a progress, truncated. A progress made from a
// position (position x 0.002) is a float a little off the exact value, so a
// product just short of the integer still counts as that integer: else a
// step to 251 came back as 250 at the key's release.
int SliderPosOf(float progress) {
    // The slack is a thousandth of a step and follows the sign: 250.99999 becomes 251 and -0.9999
    // becomes -1, while 250.9 still gives 250.
    constexpr double kRoundingSlack = 1e-3;
    const double steps = static_cast<double>(progress) * CTavrinPageTransform::kProgressSteps;
    return static_cast<int>(steps + (steps < 0 ? -kRoundingSlack : kRoundingSlack));
}

// The user's message for a failed load, with the cause in its detail line.
void ShowLoadFailure(UINT messageId, HRESULT hr, int line) {
    // The line is the caller's, so the detail tells an image failure from a mesh failure although
    // both are shown here.
    char detail[128];
    std::snprintf(detail, sizeof detail, "0x%08x  Line: %d  File: %s", static_cast<unsigned>(hr), line,
                  "TavrinPageTransform");
    std::string message;
    AfxFormatString1(message, messageId, detail);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTavrinPageTransform, CPropertyPage)
    ON_CONTROL(LBN_SELCHANGE, IDC_TRANSFORMS, OnTransformSelected)
    ON_BN_CLICKED(IDC_BACKWARD, OnBackward)
    ON_BN_CLICKED(IDC_FORWARD, OnForward)
    ON_BN_CLICKED(IDC_INPUTS_0, OnNoInput)
    ON_BN_CLICKED(IDC_INPUTS_1, OnOneInput)
    ON_BN_CLICKED(IDC_INPUTS_2, OnTwoInputs)
    ON_BN_CLICKED(IDC_SAVE, OnSave)
    ON_BN_CLICKED(IDC_SETTINGS, OnSettings)
    ON_BN_CLICKED(IDC_OPEN_INPUT, OnOpen)
    ON_BN_CLICKED(IDC_BOUNCE, OnBounce)
END_MESSAGE_MAP()

CTavrinPageTransform::CTavrinPageTransform() : CPropertyPage(IDD_PAGE_TRANSFORM) {
    // The count is not taken: the list is filled anew for each page object.
    if (const CTavrinDoc* doc = Doc()) {
        // These indices must match the order in which the destructor writes the values; index 1,
        // the count, is the one left out.
        m_nSelectedRow = doc->m_nTransformValues[0];
        m_nStateA = doc->m_nTransformValues[2];
        m_b3DChosen = doc->m_nTransformValues[3];
        m_bBounce = doc->m_nTransformValues[4];
        m_nStateB = doc->m_nTransformValues[5];
    }
    m_pMainFrame = AfxGetMainWnd();
}

CTavrinPageTransform::~CTavrinPageTransform() {
    CTavrinDoc* doc = Doc();
    if (!doc) return;
    // The order is the storage layout the constructor reads: row, count, state A, 3-D chosen,
    // bounce, state B. A value added or moved here has to change there too.
    const int values[6] = {m_nSelectedRow, m_nTransformCount, m_nStateA, m_b3DChosen, m_bBounce, m_nStateB};
    std::copy(std::begin(values), std::end(values), doc->m_nTransformValues);
}

void CTavrinPageTransform::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_TRANSFORMS, m_transformList);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
    DDX_Control(dx, IDC_BOUNCE, m_bounceBox);
    for (int n = 0; n < 3; ++n) DDX_Control(dx, static_cast<int>(kInputButtons[n]), m_inputButtons[n]);
    // Exchange runs in both directions and can run again, so the flag limits the filling to the
    // first pass towards the controls. The list, slider, bounce box and input buttons must be
    // attached above this point, because FillTransformList ends in OnTransformSelected, which uses
    // them all.
    if (!dx->m_bSaveAndValidate && !m_bListFilled) {
        m_progress.SetRange(0, kProgressSteps, FALSE);
        SetDurationText("1.0");
        FillTransformList(View());
        m_bListFilled = TRUE;
    }
    DDX_Control(dx, IDC_OPEN_INPUT, m_openButton);
    DDX_Check(dx, IDC_BOUNCE, m_bBounce);
}

BOOL CTavrinPageTransform::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    InstallControlTips(this, m_tooltip);
    return TRUE;
}

BOOL CTavrinPageTransform::PreTranslateMessage(MSG* msg) {
    RelayControlTips(m_tooltip, msg);
    return CPropertyPage::PreTranslateMessage(msg);
}

void CTavrinPageTransform::FillTransformList(CTavrinView* view) {
    CComPtr<ICatInformation> manager;
    const HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_ICatInformation, reinterpret_cast<void**>(&manager));
    // The calls in this chain do the work: the 2-D classes are added inside the second condition,
    // and the 3-D ones follow only if that enumeration succeeded.
    if (FAILED(hr)) {
        LOG_WARNING("transforms", "no categories manager: 0x%08x", static_cast<unsigned>(hr));
    } else if (SUCCEEDED(AddCategoryTransforms(manager, CATID_DXImageTransform, m_transformList)) && view &&
               view->m_cpD3DRM) {
        AddCategoryTransforms(manager, CATID_DX3DTransform, m_transformList);
    }
    // Release also clears the pointer, so the destructor does not release the manager a second
    // time.
    manager.Release();
    LOG_DEBUG("transforms", "%d transforms found, %d listed, row %d remembered", m_nTransformCount,
              m_transformList.GetCount(), m_nSelectedRow);
    platform::PostEventF("transforms", "%d listed, row %d remembered", m_transformList.GetCount(), m_nSelectedRow);
    for (int row = 0; row < m_transformList.GetCount(); ++row) {
        LOG_DEBUG("transforms", "listed row %d: \"%s\"", row, m_transformList.GetText(row).c_str());
        platform::PostEventF("listed", "%d %s", row, m_transformList.GetText(row).c_str());
    }
    // Setting the selection from code sends no LBN_SELCHANGE, so the handler is called by hand. If
    // the remembered row no longer exists nothing is selected, and the handler deals with that.
    m_transformList.SetCurSel(m_nSelectedRow);
    OnTransformSelected();
}

// Works on from m_nTransformCount, so categories share one table: if the first call fetched 40
// classes, they hold places 0 to 39 and the next call starts at 40.
HRESULT CTavrinPageTransform::AddCategoryTransforms(ICatInformation* manager, const CATID& category,
                                                    CListBox& list) {
    CComPtr<IEnumGUID> classes;
    const HRESULT hr = manager->EnumClassesOfCategories(1, &category, 0, nullptr, &classes);
    if (FAILED(hr)) {
        LOG_WARNING("transforms", "category %s not enumerated: 0x%08x", StringFromGUID(category).c_str(),
                    static_cast<unsigned>(hr));
        return hr;
    }
    const int first = m_nTransformCount;
    ULONG fetched = 0;
    // With 40 places taken, 216 are left; classes beyond the table's end are not fetched. A short
    // fetch is normal, so the count in fetched matters and not the result of Next.
    const ULONG room = static_cast<ULONG>(kMaxTransforms - first);
    if (room > 0) classes->Next(room, &m_clsids[first], &fetched);
    classes.Release();

    HKEY classKey = nullptr;
    if (RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &classKey) == ERROR_SUCCESS) {
        for (int i = first; i < first + static_cast<int>(fetched); ++i) {
            OLECHAR wide[kNameBytes];
            StringFromGUID2(m_clsids[i], wide, kNameBytes);
            const std::string key = MultiByteFromWide(wide);
            char name[kNameBytes];
            // The call overwrites size with the length it read, so it must be reset to the full
            // buffer for each class.
            LONG size = sizeof name;
            // A class without a readable name keeps its place in the table
            // but is not offered.
            if (RegQueryValue(classKey, key.c_str(), name, &size) != ERROR_SUCCESS) continue;
            const int row = list.AddString(name);
            // Row and table index differ as soon as a class is skipped: if entry 1 has no name,
            // entry 2 may stand in row 1. The item data keeps the true index.
            list.SetItemData(row, static_cast<DWORD_PTR>(i));
        }
        RegCloseKey(classKey);
    }
    // Nameless classes are counted too, since they occupy places and later indices must stay below
    // the count.
    m_nTransformCount += static_cast<int>(fetched);
    return hr;
}

// Runs for the user's choice and once after the list is filled. The view is asked first, because
// its answer decides which controls are enabled, which input count is checked and where the slider
// stands.
void CTavrinPageTransform::OnTransformSelected() {
    CTavrinView* view = View();
    if (!view) return;
    m_nSelectedRow = m_transformList.GetCurSel();
    // Stays null when no row is selected or the index is outside the filled part of the table; the
    // view is still called with it.
    const CLSID* clsid = nullptr;
    if (m_nSelectedRow != LB_ERR) {
        const DWORD_PTR index = m_transformList.GetItemData(m_nSelectedRow);
        // An item data error comes back as -1, which is the largest value when unsigned, so this
        // test rejects it as well.
        if (index < static_cast<DWORD_PTR>(m_nTransformCount)) clsid = &m_clsids[index];
    }
    const bool ok = SUCCEEDED(view->SelectTransform(clsid));
    // Only a transform with an effect has progress to move; for others the slider and both
    // animation buttons are disabled.
    const bool animated = ok && view->m_cpEffect;
    for (UINT id : {IDC_FORWARD, IDC_BACKWARD, IDC_PROGRESS})
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(animated);

    if (ok && view->m_bOutputIs3D) {
        // Set here but not cleared when a 2-D transform is chosen afterwards.
        m_b3DChosen = TRUE;
        view->SetFlatShading(TRUE);
    }
    if (animated) m_bounceBox.SetCheck(m_bBounce ? BST_CHECKED : BST_UNCHECKED);

    const unsigned required = view->m_nRequiredInputs;
    const unsigned inputs = view->m_nMaxInputs;
    // A button is enabled when its count lies between the required and the greatest number of
    // inputs. Required 1 and at most 2 gives off, on, on; required 0 and at most 1 gives on, on,
    // off. All three are off after a failure.
    const BOOL enable[3] = {ok && required == 0, ok && inputs >= 1 && required <= 1, ok && inputs == 2 && required <= 2};
    for (int n = 0; n < 3; ++n) m_inputButtons[n].EnableWindow(enable[n]);
    if (ok) CheckInputCount(view->m_nShownInputCount);

    SetSliderPos(SliderPosOf(view->m_fProgress));
    const std::string name = m_transformList.GetText(m_nSelectedRow);
    const char* made = ok ? "created" : "failed";
    const char* moving = animated ? "animated" : "not animated";
    LOG_DEBUG("transforms", "row %d \"%s\" chosen: %s, %s", m_nSelectedRow, name.c_str(), made, moving);
    platform::PostEventF("chosen", "%d %s: %s, %s", m_nSelectedRow, name.c_str(), made, moving);
}

void CTavrinPageTransform::OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
    CWnd* source = ScrollSource(scrollBar);
    CTavrinView* view = View();
    // Scroll messages of other controls on the page are dropped here.
    if (!view || !source || source->GetDlgCtrlID() != static_cast<int>(IDC_PROGRESS)) return;
    // Only the thumb codes carry a position; key and page codes move on from the view's progress.
    // From 0.5, step 250, a page down gives 260 and sends 0.52. A code not listed, such as the end
    // of tracking, sends the same step again, so the conversion must return the step that was set.
    int step = SliderPosOf(view->m_fProgress);
    switch (code) {
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK: step = static_cast<int>(pos); break;
    case TB_LINEDOWN: step += 1; break;
    case TB_LINEUP: step -= 1; break;
    case TB_PAGEDOWN: step += 10; break;
    case TB_PAGEUP: step -= 10; break;
    default: break;
    }
    m_progress.SetPos(step);
    LOG_DEBUG("transforms", "slider code %u: position %d", code, step);
    // Not held to the range: the view keeps its effect's progress then.
    view->SetProgress(static_cast<float>(step * 0.002), nullptr);
    InvalidateActiveView();
}

void CTavrinPageTransform::InvalidateActiveView() {
    // If the main window is not a frame the cast gives null and nothing is repainted.
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainFrame);
    if (CView* active = frame ? frame->GetActiveView() : nullptr) active->Invalidate();
}

void CTavrinPageTransform::TellAnimationOver(const CTavrinView& view) {
    LOG_DEBUG("transforms", "animation over: slider at %d, progress %.3f", m_progress.GetPos(), view.m_fProgress);
    platform::PostEventF("animation", "over: slider at %d, progress %.3f", m_progress.GetPos(), view.m_fProgress);
}

void CTavrinPageTransform::OnBackward() {
    CTavrinView* view = View();
    if (!view) return;
    // A focused button is clicked by the space key, which is also the key that stops the
    // animation. With the focus on the slider, that press does not start another run.
    m_progress.SetFocus();
    // Returns only when the animation is over, bounces included. Animate takes a start above 0.5
    // as backward, so 1.0 runs down to 0.
    Animate(*this, *view, 1.0f);
    TellAnimationOver(*view);
}

void CTavrinPageTransform::OnForward() {
    CTavrinView* view = View();
    if (!view) return;
    m_progress.SetFocus();
    // A start of 0.0 is not above 0.5, so this runs forward.
    Animate(*this, *view, 0.0f);
    TellAnimationOver(*view);
}

void CTavrinPageTransform::ChooseInputCount(unsigned count) {
    CTavrinView* view = View();
    if (!view) return;
    CheckInputCount(count);
    view->SetInputCount(count);
}

void CTavrinPageTransform::OnNoInput() { ChooseInputCount(0); }
void CTavrinPageTransform::OnOneInput() { ChooseInputCount(1); }
void CTavrinPageTransform::OnTwoInputs() { ChooseInputCount(2); }

// Keeps the member in step with the box: the member is what a new selection restores and the
// destructor stores, while Animate asks the box itself.
void CTavrinPageTransform::OnBounce() { m_bBounce = m_bounceBox.GetCheck() == BST_CHECKED; }

void CTavrinPageTransform::OnOpen() {
    switch (m_openButton.TrackMenu(IDR_MENU_OPEN)) {
    case ID_MENU_IMAGE_A: OpenImageFile(0); break;
    case ID_MENU_IMAGE_B: OpenImageFile(1); break;
    case ID_MENU_MESH_A: OpenMeshFile(0); break;
    case ID_MENU_MESH_B: OpenMeshFile(1); break;
    default: break;
    }
}

// Index 0 is input A and 1 is input B, which is also how the log message forms its letter. On
// failure the view is not repainted from here.
void CTavrinPageTransform::OpenImageFile(int index) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kImageFilter, this);
    dialog.m_ofn.lpstrInitialDir = ProgramMediaPath("Image");
    CTavrinView* view = View();
    if (dialog.DoModal() != IDOK || !view) return;
    // The whole path: a shortened one could name another file.
    const std::wstring path = WideFromMultiByte(dialog.GetPathName());
    const HRESULT hr = view->LoadImageInput(index, path.c_str());
    if (FAILED(hr)) {
        LOG_WARNING("transforms", "image %c not loaded from %s: 0x%08x", 'A' + index, dialog.GetPathName().c_str(),
                    static_cast<unsigned>(hr));
        ShowLoadFailure(IDP_LOAD_SURFACE_ERROR, hr, __LINE__);
        return;
    }
    // Invalidate only marks the area; UpdateWindow paints it before the handler returns.
    view->Invalidate();
    view->UpdateWindow();
}

void CTavrinPageTransform::OpenMeshFile(int index) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kMeshFilter, this);
    dialog.m_ofn.lpstrInitialDir = ProgramMediaPath("Geometry");
    CTavrinView* view = View();
    if (dialog.DoModal() != IDOK || !view) return;
    // Unlike the image path this one is passed on as narrow text. The string must outlive the
    // load, since only its character pointer is handed over.
    const std::string path = dialog.GetPathName();
    const HRESULT hr = view->LoadMeshInput(index, path.c_str());
    if (FAILED(hr)) {
        LOG_WARNING("transforms", "mesh %c not loaded from %s: 0x%08x", 'A' + index, path.c_str(),
                    static_cast<unsigned>(hr));
        ShowLoadFailure(IDP_LOAD_MESH_ERROR, hr, __LINE__);
        return;
    }
    view->Invalidate();
    view->UpdateWindow();
}

void CTavrinPageTransform::OnSave() {
    CFileDialog dialog(FALSE, "png", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSaveFilter, this);
    dialog.m_ofn.lpstrInitialDir = ProgramMediaPath("Image");
    CTavrinView* view = View();
    if (dialog.DoModal() != IDOK || !view) return;
    // The picture is executed and drawn now, so the capture holds it.
    view->InvalidateOutput();
    view->UpdateWindow();
    const std::string path = dialog.GetPathName();
    if (!CaptureWindowToPng(view, path)) LOG_WARNING("transforms", "the view could not be captured into %s", path.c_str());
    else LOG_INFO("transforms", "view saved as %s", path.c_str());
}

void CTavrinPageTransform::OnSettings() {
    CTavrinView* view = View();
    // The pointer is null when the transform offers no property pages, and the button then does
    // nothing.
    if (!view || !view->m_cpPropPages) return;
    CAUUID pages;
    if (const HRESULT hr = view->m_cpPropPages->GetPages(&pages); FAILED(hr)) {
        LOG_WARNING("transforms", "no property pages: 0x%08x", static_cast<unsigned>(hr));
        return;
    }
    // A borrowed pointer: the view's own reference keeps the transform alive while the frame is
    // open.
    IUnknown* object = view->m_cpTransform;
    const HRESULT hr = OleCreatePropertyFrame(GetSafeHwnd(), 0, 0, L"Testing", 1, &object, pages.cElems, pages.pElems,
                                              GetUserDefaultLCID(), 0, nullptr);
    if (FAILED(hr)) LOG_WARNING("transforms", "property frame not shown: 0x%08x", static_cast<unsigned>(hr));
    // GetPages allocates the array and the caller owns it, so it is freed whether or not the frame
    // could be shown. The return above needs no free, because a failed call hands over no array.
    CoTaskMemFree(pages.pElems);
    // The frame is modal, so any settings applied in it are in place by now and the output has to
    // be made again.
    view->InvalidateOutput();
}

std::string CTavrinPageTransform::GetDurationText() const { return GetDlgItemTextA(IDC_DURATION); }

void CTavrinPageTransform::SetDurationText(const char* text) { SetDlgItemTextA(IDC_DURATION, text ? text : ""); }

// Moving the slider from code sends no scroll message, so the animation can call this for each
// frame without OnHScroll setting the progress a second time.
void CTavrinPageTransform::SetSliderPos(int position) { m_progress.SetPos(position); }

BOOL CTavrinPageTransform::IsBounceChecked() const { return m_bounceBox.GetCheck() == BST_CHECKED; }

// Paints only what is already marked invalid, child controls included. Animate keeps the message
// loop waiting, so without this call the moved slider would not be redrawn between frames.
void CTavrinPageTransform::PaintNow() { RedrawWindow(RDW_UPDATENOW | RDW_ALLCHILDREN); }

void CTavrinPageTransform::CheckInputCount(unsigned count) {
    // Setting all three keeps at most one checked; a count above 2 leaves them all unchecked.
    for (unsigned n = 0; n < 3; ++n) m_inputButtons[n].SetCheck(n == count ? BST_CHECKED : BST_UNCHECKED);
}
