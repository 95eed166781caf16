// Device contexts: what the product paints with. A context made during a
// paint draws into the window; one taken with GetDC outside a paint answers
// questions about the device (GetDeviceCaps) and schedules a repaint for
// what it is asked to draw.
#pragma once

#include "platform/DrawTextFormat.h"
#include "platform/afx/Wnd.h"

#include <cstdint>
#include <string>

namespace platform {
class Painter;  // the paint in progress (Painter.h)
}

// GetDeviceCaps indices.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int RC_PALETTE = 0x0100;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Font creation values.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// Raster operation of BitBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// a * b / c rounded to the nearest integer, computed without overflow;
// -1 when c is 0.
int MulDiv(int a, int b, int c);

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    virtual BOOL DeleteObject() { return TRUE; }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    BOOL DeleteObject() override;

    bool m_bCreated = false;
    int m_nHeight = 0;
    int m_nWeight = FW_NORMAL;
    bool m_bItalic = false;
    bool m_bUnderline = false;
    BYTE m_nPitchAndFamily = 0;
    std::string m_strFace;
};

class CBitmap;
class CPalette;

// A device context handle, as a draw-item record carries it.
struct HDC__;
using HDC = HDC__*;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL DeleteObject() override;

    bool m_bCreated = false;
    int m_nStyle = PS_SOLID;
    int m_nWidth = 0;  // 0: one pixel whatever the mapping
    COLORREF m_color = RGB(0, 0, 0);
};

// System colours (GetSysColor).
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
COLORREF GetSysColor(int index);

// DrawFrameControl kinds and states.
inline constexpr UINT DFC_BUTTON = 4;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
inline constexpr UINT DFCS_INACTIVE = 0x0100;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr UINT DFCS_FLAT = 0x4000;

class CDC {
public:
    // A context for wnd; painter is the paint in progress, if any.
    explicit CDC(CWnd* wnd = nullptr, platform::Painter* painter = nullptr);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillSolidRect(const RECT* rect, COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    CFont* SelectObject(CFont* font);
    int DrawText(const char* text, int count, RECT* rect, UINT format);
    int DrawText(const std::string& text, RECT* rect, UINT format) {
        return DrawText(text.c_str(), static_cast<int>(text.size()), rect, format);
    }
    int GetDeviceCaps(int index) const;

    // Line drawing with the selected pen (DCDraw.cpp). LineTo paints up to,
    // not including, the end point, and makes it the current position.
    CPen* SelectObject(CPen* pen);
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL DrawFrameControl(RECT* rect, UINT type, UINT state);
    void DrawFocusRect(const RECT* rect);
    HDC GetSafeHdc() { return reinterpret_cast<HDC>(this); }
    static CDC* FromHandle(HDC dc) { return reinterpret_cast<CDC*>(dc); }

    // Memory contexts (MemoryDC.cpp): a context that draws into the bitmap
    // selected into it. A window's context as the source of BitBlt gives
    // what the window shows, its child windows included.
    BOOL CreateCompatibleDC(CDC* dc);
    CBitmap* SelectObject(CBitmap* bitmap);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    CPalette* GetSelectedPalette() const { return m_pPalette; }
    CBitmap* GetSelectedBitmap() const { return m_pBitmap; }
    bool IsMemoryDC() const { return m_bMemory; }
    bool CoversWholeWindow() const { return m_bWholeWindow; }

    CWnd* GetWindow() const { return m_pWnd; }

protected:
    CWnd* m_pWnd = nullptr;
    platform::Painter* m_painter = nullptr;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    CFont* m_pFont = nullptr;
    bool m_bMemory = false;        // made by CreateCompatibleDC
    bool m_bWholeWindow = false;   // a window context (CWindowDC)
    CBitmap* m_pBitmap = nullptr;  // selected into a memory context
    CPalette* m_pPalette = nullptr;
    CPen* m_pPen = nullptr;
    CPoint m_current;
};

// The context of a paint in progress for wnd (valid inside OnPaint).
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    RECT m_rcPaint{};
};

namespace platform {
// Answers for the logical pixels per inch and the colour depth of the
// display, for tests that need the other branch; 0 restores the real answer.
void SetDisplayAnswers(int logPixelsX, int bitsPerPixel);
}  // namespace platform
