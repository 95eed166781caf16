// The "transform" page of the control sheet: the list of registered
// transforms, the progress slider and the animation buttons, the number of
// inputs, the transform's own settings, saving what the view shows, and
// opening the view's image and mesh inputs. The view does the rendering;
// every handler does nothing without a view. The page's choices live in the
// document between openings of the sheet.
#pragma once

#include "effects/TransformPageLink.h"
#include "frame/MenuButton.h"
#include "platform/afx/Button.h"
#include "platform/afx/ListBox.h"
#include "platform/afx/PropertyPage.h"
#include "platform/afx/SliderCtrl.h"
#include "platform/afx/ToolTipCtrl.h"
#include "platform/com/Com.h"

class CTavrinView;
struct ICatInformation;

class CTavrinPageTransform : public CPropertyPage, public CTransformPageLink {
public:
    static constexpr int kMaxTransforms = 256;
    static constexpr int kProgressSteps = 500;

    CTavrinPageTransform();
    ~CTavrinPageTransform() override;

    int m_nTransformCount = 0;
    int m_nSelectedRow = 0;
    int m_nStateA = 0;
    int m_nStateB = 0;
    BOOL m_b3DChosen = FALSE;
    BOOL m_bBounce = FALSE;
    CToolTipCtrl m_tooltip;
    CMenuButton m_openButton;
    CWnd* m_pMainFrame = nullptr;
    CLSID m_clsids[kMaxTransforms];
    BOOL m_bListFilled = FALSE;
    CListBox m_transformList;
    CSliderCtrl m_progress;
    CButton m_bounceBox;
    CButton m_inputButtons[3];  // "  0", "  1", "  2"

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Lists the 2-D transforms, then the 3-D ones when the view has a 3-D
    // engine, and chooses the remembered row.
    void FillTransformList(CTavrinView* view);
    // Appends the classes of category to m_clsids and lists those that
    // have a name; the enumeration's result.
    HRESULT AddCategoryTransforms(ICatInformation* manager, const CATID& category, CListBox& list);
    void OnTransformSelected();
    void OpenImageFile(int index);
    void OpenMeshFile(int index);

    // What the view and the animation ask of the page.
    std::string GetDurationText() const override;
    using CTransformPageLink::SetDurationText;
    void SetDurationText(const char* text) override;
    void SetSliderPos(int position) override;
    BOOL IsBounceChecked() const override;
    void CheckInputCount(unsigned count) override;
    void PaintNow() override;

protected:
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar) override;
    void OnBackward();
    void OnForward();
    void OnNoInput();
    void OnOneInput();
    void OnTwoInputs();
    void OnBounce();
    void OnSave();
    void OnSettings();
    void OnOpen();

private:
    void ChooseInputCount(unsigned count);
    void InvalidateActiveView();
    // Where an animation left the slider and the view, for the log and a
    // watcher.
    void TellAnimationOver(const CTavrinView& view);
};
