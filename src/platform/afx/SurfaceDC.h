// A device context over a surface's painter (IDirectDrawSurface::GetDC), so
// that what a surface holds can be copied into a window's context with
// CDC::BitBlt. It lives between the surface's GetDC and ReleaseDC.
#pragma once

#include "platform/afx/DC.h"
#include "platform/dx/DDraw.h"

class CSurfaceDC : public CDC {
public:
    explicit CSurfaceDC(IDXSurfaceDC* surfaceDC) : m_pSurfaceDC(surfaceDC) {}
    IDXSurfaceDC* GetSurfaceDC() const { return m_pSurfaceDC; }

private:
    IDXSurfaceDC* m_pSurfaceDC;
};
