/*
 * Drives a started player for the effects tests and turns what its view paints into images that
 * can be compared. StartPlayer() comes first, since the other view helpers use the view without
 * checking it. OpenSheet() and CloseSheet() only switch the document's sheet pointer and request a
 * repaint; Grab() then does the painting. An ASSERT that fails inside a helper leaves that helper
 * only, and the calling test runs on.
 */
#include "EffectsFixture.h"

#include "platform/afx/QtHandles.h"
#include "platform/sys/Text.h"
#include "support/TransformCatalog.h"

#include <QWidget>

using testing_support::MediaDir;

namespace effects_test {

void EffectsTest::TearDown() {
    // The pointer does not lead to a real sheet, so it is cleared before the player is taken down.
    if (Doc()) Doc()->m_pSheet = nullptr;
    g_bFirstOpening = TRUE;
    PlayerTest::TearDown();
}

void EffectsTest::StartPlayer(const std::vector<std::string>& args) {
    ASSERT_TRUE(Start(args.empty() ? std::vector<std::string>{(MediaDir() / "clip.wav").string()} : args));
    ASSERT_NE(View(), nullptr);
}

CTavrinView* EffectsTest::View() const { return m_app ? m_app->m_pView : nullptr; }

void EffectsTest::OpenSheet() {
    // Every opening of the sheet builds the 3-D scene before the view shows the effects display.
    ASSERT_EQ(View()->BuildScene(), S_OK);
    // Only the address of the token counts, as a non-null sign that a sheet is open; nothing may
    // be read through it.
    Doc()->m_pSheet = reinterpret_cast<CTavrinSheet*>(&m_sheetToken);
    View()->Invalidate(FALSE);
}

void EffectsTest::CloseSheet() {
    Doc()->m_pSheet = nullptr;
    View()->Invalidate(FALSE);
}

QImage EffectsTest::Grab() const {
    return platform::WidgetFromHandle(View()->GetSafeHwnd())->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QSize EffectsTest::ClientSize() const {
    CRect client;
    View()->GetClientRect(&client);
    return {client.Width(), client.Height()};
}

std::string EffectsTest::WriteImage(const std::string& name, const QImage& image) const {
    const std::string path = (m_dir / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    return path;
}

std::string EffectsTest::WriteImage(const std::string& name, QColor color, QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return WriteImage(name, image);
}

void EffectsTest::LoadImage(int index, const std::string& path) {
    const HRESULT hr = View()->LoadImageInput(index, WideFromMultiByte(path).c_str());
    ASSERT_EQ(hr, S_OK) << path;
}

CLSID EffectsTest::TransformNamed(const std::string& name) {
    const auto catalog = TransformsOfCategory(CATID_DXImageTransform);
    EXPECT_FALSE(catalog.empty()) << "the category manager lists no 2-D transform";
    for (const auto& [id, shown] : catalog) {
        if (shown == name) return id;
    }
    // ASSERT macros need a void function, so the failure is recorded and a null id returned.
    ADD_FAILURE() << "no transform named " << name;
    return GUID_NULL;
}

double EffectsTest::Share(const QImage& image, QRgb color) {
    long same = 0;
    // Alpha is forced to opaque on both sides, so only red, green and blue are compared.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) same += (image.pixel(x, y) | 0xFF000000u) == (color | 0xFF000000u);
    // A null image would otherwise divide zero by zero.
    return image.isNull() ? 0.0 : static_cast<double>(same) / (image.width() * image.height());
}

}  // namespace effects_test
