#include "app/PlayerCommandLineInfo.h"

#include <cstring>

void CPlayerCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL isLast) {
    if (isFlag && std::strcmp(param, "c") == 0) {
        m_bControlFile = TRUE;
    } else if (isFlag) {
        ParseParamFlag(param);
    } else if (m_bControlFile) {
        // The switch is never cleared: each later plain word replaces the name.
        m_strControlFile = param;
    } else {
        ParseParamNotFlag(param);
        m_files.emplace_back(param);
    }
    ParseLast(isLast);
}
