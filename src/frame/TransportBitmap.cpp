// The transport bar's button images, drawn as simple shapes on a 16 x 15
// grid each, in the order of the bar's buttons: open, disc, control, play,
// pause, stop, progress bar, loop, windowless, volume up, volume down, exit.
#include "frame/BarResources.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kImageW = 16;
constexpr int kImageH = 15;
// Must match both the number of functions in MakeTransportBitmap's table and the number of buttons
// on the bar.
constexpr int kImages = 12;

// The strip starts out filled with this value, so drawing with it erases what an earlier shape
// left.
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kInk = 0xFF202020;
constexpr std::uint32_t kGrey = 0xFF808080;
constexpr std::uint32_t kSilver = 0xFFC8C8D0;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kYellow = 0xFFF2C640;
constexpr std::uint32_t kAmber = 0xFFB8860B;
constexpr std::uint32_t kGreen = 0xFF1F9D3A;
constexpr std::uint32_t kBlue = 0xFF2A5DC8;
constexpr std::uint32_t kRed = 0xFFD02828;

// One image of the strip; coordinates are the image's own.
class Cell {
public:
    Cell(platform::BitmapResource& strip, int index) : m_strip(strip), m_x0(index * kImageW) {}

    // Clips to the image's own grid; without this a shape that runs over the edge would draw into
    // the neighbouring image or outside the pixel array.
    void Put(int x, int y, std::uint32_t c) {
        if (x < 0 || x >= kImageW || y < 0 || y >= kImageH) return;
        // The images lie side by side in one row-major array 192 pixels wide: point (4, 2) of
        // image 3 is at 2 * 192 + 48 + 4 = 436.
        m_strip.pixels[static_cast<std::size_t>(y * m_strip.width + m_x0 + x)] = c;
    }
    // Inclusive corners.
    void Box(int x0, int y0, int x1, int y1, std::uint32_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, std::uint32_t c) {
        Box(x0, y0, x1, y0, c);
        Box(x0, y1, x1, y1, c);
        Box(x0, y0, x0, y1, c);
        Box(x1, y0, x1, y1, c);
    }
    // Pixels whose centre lies between radii r0 and r1 of (cx, cy).
    void Ring(double cx, double cy, double r0, double r1, std::uint32_t c) {
        for (int y = 0; y < kImageH; ++y)
            for (int x = 0; x < kImageW; ++x) {
                // The 0.5 moves from a pixel's corner to its centre. With r0 = 0 the ring becomes
                // a filled disc.
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d >= r0 && d <= r1) Put(x, y, c);
            }
    }
    // A triangle pointing right: its left edge from (x0, y0) to (x0, y1).
    void ArrowRight(int x0, int y0, int y1, int length, std::uint32_t c) {
        const double mid = (y0 + y1) / 2.0;
        const double half = (y1 - y0) / 2.0;
        for (int i = 0; i < length; ++i) {
            // The half height shrinks evenly with each column. For DrawPlay (rows 2 to 12, length
            // 9) it is 5 in the first column, which fills all eleven rows, and about 0.56 in the
            // last, which leaves only row 7. The 0.01 below keeps rounding from dropping an edge
            // row.
            const double h = half * (1.0 - static_cast<double>(i) / length);
            for (int y = y0; y <= y1; ++y)
                if (std::abs(y - mid) <= h + 0.01) Put(x0 + i, y, c);
        }
    }
    // A two-pixel-wide line.
    void Line(int x0, int y0, int x1, int y1, std::uint32_t c) {
        // Stepping along the longer axis leaves no gaps. When both ends are the same point, steps
        // is 0, and the divisor of 1 below lets that point still be drawn.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
            const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
            Put(x, y, c);
            Put(x + 1, y, c);
        }
    }
    void Speaker() {
        Box(2, 5, 4, 9, kInk);
        // The cone widens by one row at each end per column, from rows 4 to 10 in column 5 to rows
        // 1 to 13 in column 8.
        for (int i = 0; i < 4; ++i) Box(5 + i, 5 - i - 1, 5 + i, 9 + i + 1, kInk);
    }

private:
    platform::BitmapResource& m_strip;
    int m_x0;
};

void DrawOpen(Cell c) {
    c.Box(2, 2, 6, 4, kAmber);
    c.Box(1, 4, 14, 12, kAmber);
    // Drawn last and one pixel smaller on each side, so the amber box beneath shows as an outline.
    c.Box(2, 5, 13, 11, kYellow);
}

void DrawDisc(Cell c) {
    c.Ring(8, 7.5, 0, 7, kSilver);
    c.Ring(8, 7.5, 6.2, 7, kGrey);
    c.Ring(8, 7.5, 3.2, 4.6, kBlue);
    // The hole has to come after the silver disc, which would otherwise fill it again.
    c.Ring(8, 7.5, 0, 1.6, kClear);
}

void DrawControl(Cell c) {
    for (int x : {3, 7, 11}) c.Box(x, 1, x + 1, 13, kGrey);
    c.Box(2, 8, 5, 10, kBlue);
    c.Box(6, 3, 9, 5, kBlue);
    c.Box(10, 6, 13, 8, kBlue);
}

void DrawPlay(Cell c) { c.ArrowRight(4, 2, 12, 9, kGreen); }

void DrawPause(Cell c) {
    c.Box(4, 2, 6, 12, kBlue);
    c.Box(9, 2, 11, 12, kBlue);
}

void DrawStop(Cell c) { c.Box(3, 3, 11, 11, kRed); }

void DrawProgressBar(Cell c) {
    c.Frame(1, 6, 14, 9, kInk);
    c.Box(2, 7, 7, 8, kGreen);
    // The knob goes over the bar and hides the end of the green part.
    c.Box(7, 3, 9, 12, kBlue);
}

void DrawLoop(Cell c) {
    c.Ring(7.5, 8, 3.6, 5.6, kGreen);
    // A gap at the top right with the arrow head entering it.
    c.Box(9, 1, 14, 6, kClear);
    // The arrow head overlaps the cleared box, so it must be drawn after it.
    c.ArrowRight(8, 0, 6, 5, kGreen);
}

void DrawWindowless(Cell c) {
    c.Box(1, 2, 14, 12, kWhite);
    c.Frame(1, 2, 14, 12, kInk);
    // Covers the top of the ink frame, so this has to follow it.
    c.Box(1, 2, 14, 4, kBlue);
    c.Box(12, 3, 13, 3, kWhite);
}

void DrawVolumeUp(Cell c) {
    c.Speaker();
    c.Box(10, 7, 14, 8, kGreen);
    // This upright turns the bar into a plus; DrawVolumeDown leaves it out and gets a minus.
    c.Box(11, 5, 12, 10, kGreen);
}

void DrawVolumeDown(Cell c) {
    c.Speaker();
    c.Box(10, 7, 14, 8, kRed);
}

void DrawExit(Cell c) {
    c.Line(2, 2, 12, 12, kRed);
    c.Line(12, 2, 2, 12, kRed);
}

}  // namespace

platform::BitmapResource MakeTransportBitmap() {
    platform::BitmapResource strip;
    strip.width = kImageW * kImages;
    strip.height = kImageH;
    strip.pixels.assign(static_cast<std::size_t>(strip.width * strip.height), kClear);
    // A button takes its image by position, so this order must stay that of kTransportButtons in
    // the main frame.
    void (*const draw[kImages])(Cell) = {DrawOpen,        DrawDisc,   DrawControl,    DrawPlay,
                                         DrawPause,       DrawStop,   DrawProgressBar, DrawLoop,
                                         DrawWindowless,  DrawVolumeUp, DrawVolumeDown, DrawExit};
    // Each Cell is passed by value but holds a reference to strip, so the copies all draw into the
    // same pixels.
    for (int i = 0; i < kImages; ++i) draw[i](Cell(strip, i));
    return strip;
}
