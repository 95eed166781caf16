// The command line: an optional medium and an optional control file after
// the switch c.
#pragma once

#include "platform/afx/WinApp.h"

#include <string>

class CPlayerCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL isFlag, BOOL isLast) override;

    BOOL m_bControlFile = FALSE;
    std::string m_strControlFile;
};
