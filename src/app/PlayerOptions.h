// Player options: how the player presents itself and plays its first medium.
// Filled once from the control file at start-up; never written back.
#pragma once

#include "app/Modes.h"
#include "platform/Types.h"

class CPlayerOptions {
public:
    BOOL m_bMute = FALSE;
    BOOL m_bAutoExit = FALSE;
    BOOL m_bKeyboard = TRUE;
    BOOL m_bVBar = TRUE;
    BOOL m_bStatusBar = TRUE;
    BOOL m_bFixed = TRUE;
    int m_nVBarX = 100;
    int m_nVBarY = 200;
    WindowMode m_nWindowMode = WindowMode::Normal;
    int m_nWidth = 640;
    int m_nHeight = 480;
    int m_nOrgX = 0;
    int m_nOrgY = 0;
    LoopMode m_nLoop = LoopMode::None;
    double m_dRate = 1.0;
    long m_nVolume = 0;
    long m_nBalance = 0;
};
