// Dialogs made from templates in dialog units, with data exchange between
// their controls and the dialog object's members. Modal dialogs can be
// answered by tests (Seams::modalDialog) instead of the user.
#pragma once

#include "platform/afx/Wnd.h"
#include "platform/sys/Seams.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DialogItem {
    enum class Kind {
        Static, Edit, Button, DefaultButton,
        // The controls of property pages (DialogControls.cpp).
        GroupBox, CheckBox, RadioButton, OwnerDrawButton, ComboBox, ListView, TrackBar, ListBox
    };
    Kind kind = Kind::Static;
    UINT id = 0;  // 0xFFFF for statics nobody addresses
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;  // the kind's own styles: ES_*, BS_*, CBS_*, LVS_*, TBS_*, LBS_*
};

// Styles of template controls.
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NUMBER = 0x2000;
inline constexpr DWORD BS_FLAT = 0x8000;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_ALIGNLEFT = 0x0800;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;

struct DialogTemplate {
    std::string caption;
    int cx = 0, cy = 0;  // dialog units
    int pointSize = 8;
    std::string face;
    std::vector<DialogItem> items;
};

class CDialog;

// One exchange between the controls and the members: to the members when
// saving, to the controls otherwise.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    // The control exchanged last: a validation that fails gives it the focus.
    UINT m_idLastControl = 0;

    // Ends the exchange as failed (UpdateData then returns FALSE); the
    // user has been told why.
    struct Failure {};
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* dx, int id, std::string& value);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // IDOK or IDCANCEL (or what EndDialog was given); -1 without a template.
    virtual std::intptr_t DoModal();
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx) {}
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);

    std::string GetDlgItemText(UINT id) const;
    void SetDlgItemText(UINT id, const std::string& text);


protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult = -1;
    struct Controls;
    std::unique_ptr<Controls> m_controls;
};

namespace platform {

void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogTemplate(UINT id);

// Dialog units to pixels for the template's font: x by a quarter of the
// average character width, y by an eighth of the character height.
SIZE DialogBaseUnits(const DialogTemplate& dialogTemplate);
RECT DialogUnitsToPixels(const DialogTemplate& dialogTemplate, int x, int y, int cx, int cy);

// What a test sees of a modal dialog that is up (Seams::modalDialog): its
// template, its controls' texts.
class ModalDialogView {
public:
    virtual ~ModalDialogView() = default;
    virtual UINT TemplateId() const = 0;
    virtual std::string Caption() const = 0;
    virtual SIZE ClientSize() const = 0;
    virtual std::string GetItemText(UINT id) const = 0;
    virtual void SetItemText(UINT id, const std::string& text) = 0;
};

}  // namespace platform
