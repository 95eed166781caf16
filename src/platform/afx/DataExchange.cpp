/*
 * Carries values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives. The check box and number exchanges note their control id in the CDataExchange first,
 * because the range check receives no id and relies on the last one noted; it must therefore
 * directly follow the exchange of its value. A bad entry shows a message box and then calls Fail,
 * whose exception leaves DoDataExchange and is caught in CDialog::UpdateData. Exchanges listed
 * after the failing one do not run.
 */
#include "platform/afx/DataExchange.h"

#include "platform/afx/WndImpl.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/Strings.h"

#include <QAbstractButton>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

// The throw happens even if the control can't be found; only the focus change is skipped then.
void CDataExchange::Fail() {
    if (CWnd* control = m_pDlgWnd->GetDlgItem(static_cast<int>(m_idLastControl))) control->SetFocus();
    throw Failure{};
}

namespace {

std::string FormatDouble(double value) {
    char text[64];
    // Fifteen significant digits hide binary rounding noise, and %g drops trailing zeros: 0.1
    // shows as 0.1 and 2.0 as 2.
    std::snprintf(text, sizeof text, "%.*g", DBL_DIG, value);
    return text;
}

// The whole text, blanks around it aside, is one number.
bool ParseDouble(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    // strtod skips leading blanks itself; an unmoved end means there was no number, as with an
    // empty text. "12 " passes, "12x" fails at the check below, and value is written only on
    // success.
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    value = parsed;
    return true;
}

bool ParseInt(const std::string& text, int& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long parsed = std::strtol(begin, &end, 10);
    // Where long has 64 bits, 3000000000 parses and is turned down here, before the cast to int
    // could change it.
    if (end == begin || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    value = static_cast<int>(parsed);
    return true;
}

// Null when the control is missing, has no window behind it or is not a button; DDX_Check then
// leaves both sides alone.
QAbstractButton* CheckBox(CDataExchange* dx, int id) {
    dx->m_idLastControl = static_cast<UINT>(id);
    CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
    return control && control->Impl() ? qobject_cast<QAbstractButton*>(control->Impl()->widget()) : nullptr;
}

}  // namespace

std::string AfxFormatStrings(const std::string& format, const std::string& arg1, const std::string& arg2) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // One pass over format, so markers inside an argument are not expanded: "%1 to %2" with
        // "%2" and "5" gives "%2 to 5". A lone % or one before another character is copied as it
        // stands.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == '1' || format[i + 1] == '2')) {
            out += format[i + 1] == '1' ? arg1 : arg2;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void AfxFormatString1(std::string& result, UINT formatId, const char* argument) {
    result = AfxFormatStrings(LoadResourceString(formatId), argument ? argument : "");
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // DoDataExchange runs on every UpdateData, so a control that is already bound has to be passed
    // over.
    if (control.GetSafeHwnd()) return;
    control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Check(CDataExchange* dx, int id, BOOL& value) {
    QAbstractButton* box = CheckBox(dx, id);
    if (!box) return;
    if (dx->m_bSaveAndValidate) {
        value = box->isChecked();
    } else {
        box->setChecked(value != FALSE);
    }
}

void DDX_Check(CDataExchange* dx, int id, bool& value) {
    // Starting from the current value keeps it unchanged when no check box is found.
    BOOL flag = value;
    DDX_Check(dx, id, flag);
    value = flag != FALSE;
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    dx->m_idLastControl = static_cast<UINT>(id);
    if (!dx->m_bSaveAndValidate) {
        dx->m_pDlgWnd->SetDlgItemText(static_cast<UINT>(id), std::to_string(value));
        return;
    }
    // The member keeps its old value if the text does not parse.
    if (!ParseInt(dx->m_pDlgWnd->GetDlgItemText(static_cast<UINT>(id)), value)) {
        AfxMessageBox(kParseIntMessage, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    dx->m_idLastControl = static_cast<UINT>(id);
    if (!dx->m_bSaveAndValidate) {
        dx->m_pDlgWnd->SetDlgItemText(static_cast<UINT>(id), FormatDouble(value));
        return;
    }
    if (!ParseDouble(dx->m_pDlgWnd->GetDlgItemText(static_cast<UINT>(id)), value)) {
        AfxMessageBox(kParseRealMessage, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum) {
    // Both bounds are allowed. A NaN, which strtod accepts as input, fails both comparisons and so
    // is reported as out of range.
    if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
    AfxMessageBox(AfxFormatStrings(kRealRangeMessage, FormatDouble(minimum), FormatDouble(maximum)),
                  MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}
