// The open- and save-file dialogs (multi-select, filters, a default
// extension), answerable by tests.
#pragma once

#include "platform/Types.h"
#include "platform/sys/Seams.h"

#include <functional>
#include <string>
#include <vector>

class CWnd;

inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

class CFileDialog {
public:
    // filter: pairs "Text|*.a;*.b|" ending with "||", as the framework takes them.
    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog();

    // IDOK when the user chose, IDCANCEL otherwise.
    virtual int DoModal();

    std::string GetPathName() const;
    // The chosen files, listed as the earlier dialogs listed a selection made
    // from top to bottom (the focused file first): the last file shown
    // first, then the others in the order shown.
    const std::vector<std::string>& GetSelection() const { return m_selection; }

    struct OpenFileName {
        DWORD Flags = 0;
        std::string lpstrFilter;
        DWORD nFilterIndex = 1;
        std::string lpstrInitialDir;
        std::string lpstrTitle;
        std::size_t nMaxFile = 260;
    } m_ofn;

private:
    BOOL m_bOpen;
    std::string m_strDefExt;
    std::vector<std::string> m_selection;
};

namespace platform {
struct FileDialogRequest {
    bool open = true;
    bool multiSelect = false;
    std::string filter;
    std::string initialDir;
    std::string title;
    // Added (after a dot) to a name chosen to save under that has none.
    std::string defaultExt;
};
}  // namespace platform
