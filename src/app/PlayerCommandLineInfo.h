// The command line: an optional medium and an optional control file after
// the switch c.
#pragma once

#include "platform/afx/WinApp.h"

#include <string>
#include <vector>

class CPlayerCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL isFlag, BOOL isLast) override;

    BOOL m_bControlFile = FALSE;
    std::string m_strControlFile;
    // Every file named, in order (the first is also m_strFileName): the
    // desktop hands over a selection of several files this way.
    std::vector<std::string> m_files;
};
