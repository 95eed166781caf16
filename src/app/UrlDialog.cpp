/*
 * Builds the layout of a two-field dialog in code and moves both fields between the edit boxes and
 * the string members. Constructing the dialog registers the layout under IDD, so it is known
 * before the dialog is shown.
 */
#include "app/UrlDialog.h"

#include "platform/afx/MessageBox.h"

namespace {
constexpr UINT kUnaddressed = 0xFFFF;

void RegisterUrlTemplate() {
    // Later dialogs find the flag set and reuse the template registered by the first one.
    static bool done = false;
    if (done) return;
    done = true;
    using Kind = DialogItem::Kind;
    DialogTemplate t;
    t.caption = "Open Internet Video ";
    t.cx = 219;
    t.cy = 73;
    t.pointSize = 8;
    t.face = "MS Sans Serif";
    t.items = {
        {Kind::Static, kUnaddressed, "Name", 11, 10, 20, 8},
        {Kind::Edit, CUrlDialog::IDC_NAME, "", 36, 7, 172, 12},
        {Kind::Static, kUnaddressed - 1, "URL", 11, 28, 15, 8},
        {Kind::Edit, CUrlDialog::IDC_URL, "", 36, 27, 172, 12},
        {Kind::DefaultButton, IDOK, "OK", 113, 51, 44, 14},
        {Kind::Button, IDCANCEL, "Cancel", 161, 51, 44, 14},
    };
    platform::RegisterDialogTemplate(CUrlDialog::IDD, std::move(t));
}
}  // namespace

CUrlDialog::CUrlDialog(CWnd* parent) : CDialog(IDD, parent) { RegisterUrlTemplate(); }

void CUrlDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NAME, m_strName);
    DDX_Text(dx, IDC_URL, m_strUrl);
}
