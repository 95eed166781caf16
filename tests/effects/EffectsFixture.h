// The player with its effects view, on the offscreen platform: the control
// sheet stands open while a test says so (the view only asks whether it is),
// images are made by the test, the view's picture is read back.
#pragma once

#include "effects/TavrinView.h"
#include "support/AppFixture.h"

#include <QColor>
#include <QImage>

#include <string>

namespace effects_test {

class EffectsTest : public testing_support::PlayerTest {
protected:
    void TearDown() override;

    // Starts the player on the sound file (no video) unless told otherwise.
    void StartPlayer(const std::vector<std::string>& args = {});
    CTavrinView* View() const;
    // The view's face follows the sheet at its next paint; opening builds
    // the 3-D scene as the sheet does.
    void OpenSheet();
    void CloseSheet();
    // What the view shows now (painted afresh).
    QImage Grab() const;
    // The view's client size.
    QSize ClientSize() const;
    // A PNG in the test's folder; returns its path.
    std::string WriteImage(const std::string& name, const QImage& image) const;
    std::string WriteImage(const std::string& name, QColor color, QSize size = {64, 48}) const;
    // Loads an image into slot index and expects success.
    void LoadImage(int index, const std::string& path);
    // The class id of a registered 2-D transform by its name.
    static CLSID TransformNamed(const std::string& name);
    // Share of the view's pixels equal to color.
    static double Share(const QImage& image, QRgb color);

private:
    int m_sheetToken = 0;
};

}  // namespace effects_test
