/*
 * Fills a rectangle with one-pixel rows whose chosen colour channel fades from top to bottom.
 */
#include "effects/Gradient.h"

#include "platform/afx/DC.h"

void FillVerticalGradient(CDC* dc, const RECT* rect, int channel, int level) {
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    for (int i = 0; i < h; ++i) {
        // With h = 100, row 0 gives 255, row 50 gives 129 and row 99 gives 6.
        const int v = 255 - MulDiv(i, 252, h);
        COLORREF color = RGB(0, 0, 0);
        switch (channel) {
        case 0: color = RGB(v, level, level); break;
        case 1: color = RGB(level, v, level); break;
        case 2: color = RGB(level, level, v); break;
        default: break;
        }
        dc->FillSolidRect(0, i, w, 1, color);
    }
}
