// Pictures put on a real X window from shared memory, read back from the
// server: where each goes, what fills the rest, and that a canvas may be
// drawn over as soon as it has been put. Runs on a virtual display.
#include "platform/media/ShmOutput.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

using platform::media::OutputPlace;
using platform::media::PutResult;
using platform::media::ShmOutput;

// The alpha byte is ff because QImage::pixel() reports RGB32 pixels as opaque, so these compare
// equal to what is read back.
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kPicture = 0xff3080c0;
constexpr QRgb kCorner = 0xffe0e020;
constexpr QRgb kOther = 0xff20c040;

// XCB hands out replies from malloc, so they go back with free, not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

// Windows are made and read over the test's own connection, while the output is told only their
// ids, as a player would do.
class ShmOutputCheck : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_output = ShmOutput::Open(&why);
        ASSERT_TRUE(m_output) << why;
        m_c = xcb_connect(nullptr, nullptr);
        // xcb_connect never returns null; a failed connection shows only here, and still has to be
        // disconnected.
        ASSERT_FALSE(xcb_connection_has_error(m_c));
    }
    // Runs after a failed SetUp too, when the connection may not have been made. Closing it also
    // destroys the windows the test left behind.
    void TearDown() override {
        if (m_c) xcb_disconnect(m_c);
    }

    // A mapped window at the top left of the screen, painted white.
    xcb_window_t NewWindow(const QSize& size) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const xcb_window_t window = xcb_generate_id(m_c);
        // The values must stand in the order of their mask bits: background first, then
        // override-redirect, which keeps a window manager from moving or framing the window.
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, uint16_t(size.width()),
                          uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, window);
        // Another connection may name the window only once the server has made it; requests on
        // separate connections have no order between them.
        Sync();
        return window;
    }

    // A new window that the output puts pictures on.
    xcb_window_t Shown(const QSize& size) {
        const xcb_window_t window = NewWindow(size);
        EXPECT_TRUE(Place(window, size, true));
        return window;
    }

    // A successful placing must leave no reason behind. A refusal is not a failure here: the
    // caller judges the returned value.
    bool Place(xcb_window_t window, const QSize& size, bool exposed) {
        std::string why;
        const bool placed = m_output->Reconfigure(OutputPlace{window, size, QPoint(), exposed}, &why);
        EXPECT_TRUE(why.empty() || !placed) << why;
        return placed;
    }

    PutResult Put(const QImage& image, double aspect, std::uint64_t serial) {
        std::string why;
        const PutResult result = m_output->Put(platform::media::Picture{image, aspect, serial}, &why);
        // A reason comes with Failed and with nothing else, so a skipped picture must leave it
        // empty.
        EXPECT_EQ(result == PutResult::Failed, !why.empty()) << why;
        return result;
    }

    QImage Canvas(const QSize& size) {
        std::string why;
        QImage canvas = m_output->NewCanvas(size, &why);
        EXPECT_FALSE(canvas.isNull()) << why;
        return canvas;
    }

    // Until the server has done all we asked of it.
    void Sync() {
        // The server answers a connection's requests in order, so this reply means that all
        // earlier ones on m_c are done. The focus itself is of no interest.
        std::unique_ptr<xcb_get_input_focus_reply_t, FreeReply> reply(
            xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

    QImage Read(xcb_window_t window, const QSize& size) {
        std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(
            xcb_get_image_reply(m_c,
                                xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(size.width()),
                                              uint16_t(size.height()), ~0u),
                                nullptr));
        // No reply, as for a window that is gone, gives a null image.
        if (!reply) return {};
        // This wraps the reply's bytes without copying, at four bytes a pixel: 800 a row for a
        // width of 200.
        QImage image(xcb_get_image_data(reply.get()), size.width(), size.height(), size.width() * 4,
                     QImage::Format_RGB32);
        // The deep copy is needed because the reply is freed on return.
        return image.copy();
    }

    // A picture of one colour with a 4x4 block of another at its top left,
    // in shared memory or not.
    QImage Pattern(const QSize& size, bool shared) {
        QImage picture = shared ? Canvas(size) : QImage(size, QImage::Format_RGB32);
        picture.fill(kPicture);
        // Needs a picture of at least 4x4, and comes after the fill, which would wipe it out.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture.setPixel(x, y, kCorner);
        return picture;
    }

    std::shared_ptr<ShmOutput> m_output;
    xcb_connection_t* m_c = nullptr;
};

TEST_F(ShmOutputCheck, EachPictureGoesWhereTheViewShowsIt) {
    // Targets follow from centring: 196x98 leaves (200-196)/2 = 2 and (100-98)/2 = 1, and a height
    // of 102 starts at (100-102)/2 = -1. Aspect is the shown width over height, so 100x100 at 2.0
    // fills the view.
    const struct {
        const char* what;
        QSize picture;
        bool shared;
        double aspect;
        QRect target;  // in a 200x100 window
        bool scaled;
    } cases[] = {
        {"the view's size", {200, 100}, true, 2.0, {0, 0, 200, 100}, false},
        {"near the view's size, centred", {196, 98}, true, 2.0, {2, 1, 196, 98}, false},
        {"square in a wide view, bars at the sides", {100, 100}, true, 1.0, {50, 0, 100, 100}, false},
        {"larger than the view, cut at the top and bottom", {200, 102}, true, 200.0 / 102, {0, -1, 200, 102}, false},
        {"not in shared memory", {200, 100}, false, 2.0, {0, 0, 200, 100}, false},
        {"at half the size, scaled", {100, 50}, true, 2.0, {0, 0, 200, 100}, true},
        {"non-square pixels, stretched", {100, 100}, true, 2.0, {0, 0, 200, 100}, true},
    };
    const QSize size(200, 100);
    std::uint64_t serial = 0;
    // The output lives through all cases, so the serial keeps rising; a fresh white window each
    // time makes any bar left unpainted show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const xcb_window_t window = Shown(size);
        ASSERT_EQ(Put(Pattern(c.picture, c.shared), c.aspect, ++serial), PutResult::Shown);
        const QImage shown = Read(window, size);
        ASSERT_FALSE(shown.isNull());
        const QRect inside = c.target.intersected(QRect(QPoint(), size));
        EXPECT_EQ(shown.pixel(inside.center()), kPicture);
        // Scaling blends the block's edges, so look inside it: doubled in width alone it covers
        // 8x4, and (2, 2) is clear of the rim.
        const QPoint corner = c.target.topLeft() + (c.scaled ? QPoint(2, 2) : QPoint(0, 0));
        // With the target at (0, -1) the corner is cut off and not checked, but (4, 3) below still
        // is.
        if (inside.contains(corner)) {
            EXPECT_EQ(shown.pixel(corner), kCorner);
        }
        if (inside.contains(corner + QPoint(4, 4)) && !c.scaled) {
            EXPECT_EQ(shown.pixel(corner + QPoint(4, 4)), kPicture);
        }
        // Every pixel outside the picture is black.
        int bars = 0;
        // Counts the pixels that are not black, to report once rather than for each pixel.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (!inside.contains(x, y)) bars += shown.pixel(x, y) == kBlack ? 0 : 1;
        EXPECT_EQ(bars, 0) << "pixels round the picture that are not black";
        xcb_destroy_window(m_c, window);
    }
}

TEST_F(ShmOutputCheck, ACanvasMayBeDrawnOverOnceItIsPut) {
    const QSize size(160, 120);
    const xcb_window_t window = Shown(size);
    QImage canvas = Pattern(size, true);
    ASSERT_EQ(Put(canvas, 0.0, 1), PutResult::Shown);
    // Were the server still to read the canvas after Put returned, this colour could reach the
    // window.
    canvas.fill(kOther);
    EXPECT_EQ(Read(window, size).pixel(80, 60), kPicture);
}

TEST_F(ShmOutputCheck, NothingIsPutOutOfTurnOrOnAHiddenWindow) {
    const QSize size(160, 120);
    const xcb_window_t window = Shown(size);
    ASSERT_EQ(Put(Pattern(size, true), 0.0, 5), PutResult::Shown);

    QImage other = Canvas(size);
    other.fill(kOther);
    // Serial 4 comes after 5 was shown, so the window must keep its picture.
    EXPECT_EQ(Put(other, 0.0, 4), PutResult::Skipped) << "an older picture";
    EXPECT_EQ(Read(window, size).pixel(80, 60), kPicture);

    Place(window, size, false);
    EXPECT_EQ(Put(other, 0.0, 6), PutResult::Skipped) << "a hidden window";
    EXPECT_EQ(Read(window, size).pixel(80, 60), kPicture);

    Place(window, size, true);
    // Being skipped while hidden did not use up serial 6.
    EXPECT_EQ(Put(other, 0.0, 6), PutResult::Shown) << "the same picture again, exposed";
    EXPECT_EQ(Read(window, size).pixel(80, 60), kOther);

    // Skipped, yet the window is cleared to black rather than left with the last picture.
    EXPECT_EQ(Put(QImage(), 0.0, 7), PutResult::Skipped) << "no picture";
    EXPECT_EQ(Read(window, size).pixel(80, 60), kBlack);
}

TEST_F(ShmOutputCheck, AWindowThatIsGoneIsNoError) {
    const QSize size(64, 48);
    // The window is placed first and destroyed afterwards, and the sync makes sure it is gone
    // before the put.
    xcb_destroy_window(m_c, Shown(size));
    Sync();
    EXPECT_EQ(Put(Pattern(size, true), 0.0, 1), PutResult::Skipped);
    // The output still works on the next window.
    const xcb_window_t next = NewWindow(size);
    ASSERT_TRUE(Place(next, size, true));
    EXPECT_EQ(Put(Pattern(size, true), 0.0, 2), PutResult::Shown);
    EXPECT_EQ(Read(next, size).pixel(32, 24), kPicture);
}

}  // namespace
