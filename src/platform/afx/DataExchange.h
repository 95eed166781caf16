// Data exchange between a dialog's (or page's) controls and its members,
// and the validation of what the user typed. When saving, a value that
// does not parse or is out of range is reported to the user in a message
// box, the control gets the focus, and the exchange fails (UpdateData
// returns FALSE).
#pragma once

#include "platform/afx/Dialog.h"

#include <string>

// Binds control to the dialog's control id, once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// A check box's state.
void DDX_Check(CDataExchange* dx, int id, BOOL& value);
void DDX_Check(CDataExchange* dx, int id, bool& value);
// A control's text as a number.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
// After DDX_Text: value must lie in [minimum, maximum].
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);

// The framework's own texts for failed validations.
inline constexpr const char* kParseRealMessage = "Please enter a number.";
inline constexpr const char* kParseIntMessage = "Please enter an integer.";
// %1 and %2 stand for the bounds.
inline constexpr const char* kRealRangeMessage = "Please enter a number between %1 and %2.";

// Replaces %1 in format with the argument, as the framework does.
void AfxFormatString1(std::string& result, UINT formatId, const char* argument);
std::string AfxFormatStrings(const std::string& format, const std::string& arg1, const std::string& arg2 = {});
