// What the open medium reports about itself, as the media page shows it.
#pragma once

#include "platform/afx/CmdTarget.h"

class CStatus : public CCmdTarget {
public:
    double m_dCurrentPosition = 0;
    double m_dStopTime = 0;
    double m_dPrerollTime = 0;
    double m_dDuration = 0;
    long m_nBitErrorRate = 0;
    long m_nBitRate = 0;
    double m_dAvgTimePerFrame = 0;
    long m_nVideoHeight = 0;
    long m_nVideoWidth = 0;
};
