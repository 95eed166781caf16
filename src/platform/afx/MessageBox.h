// Modal message boxes. Every message the product shows goes through here, so
// tests can answer them without a user (Seams::messageBox).
#pragma once

#include "platform/Types.h"
#include "platform/sys/Seams.h"

#include <functional>
#include <string>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows text with caption; owner may be null. Returns the button pressed.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// The application's message box: caption is the application's title.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpContext = 0);
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpContext = 0);
// Text from the string table.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpContext = UINT(-1));
// Tells the user without waiting for an answer: a message box over the main
// window that stays up while the program goes on (no modal loop, so
// playback, graph events and an unattended run carry on behind it).
void AfxNoticeBox(const std::string& text, UINT type = MB_OK | MB_ICONEXCLAMATION);

namespace platform {
struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = MB_OK;
    bool modeless = false;  // a notice: nobody waits for the answer
};
// The caption AfxMessageBox uses.
void SetApplicationTitle(const std::string& title);
}  // namespace platform
