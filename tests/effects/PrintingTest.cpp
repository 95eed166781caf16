// The framework's standard printing of the view: a PDF chosen in the
// printer dialog holds the welcome screen as OnDraw paints it; direct print
// asks nothing; the preview shows the page; page set-up keeps its choice.
#include "EffectsFixture.h"
#include "platform/afx/Printing.h"
#include "res/Resource.h"

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace effects_test;

namespace {

// The first page of a PDF file at 96 dots per inch.
QImage ReadPdf(const std::filesystem::path& pdf) {
    const std::filesystem::path stem = pdf.parent_path() / "page";
    const std::string command = "pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" + stem.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return QImage(QString::fromStdString(stem.string() + ".png")).convertToFormat(QImage::Format_RGB32);
}

bool Near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Where the welcome screen starts on the page: the first pixel of its top colour.
QPoint FindTopLeft(const QImage& page) {
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (Near(page.pixel(x, y), qRgb(96, 96, 255))) return {x, y};
    return {-1, -1};
}

class PrintingTest : public EffectsTest {
protected:
    void TearDown() override {
        m_printer.reset();
        EffectsTest::TearDown();
    }
    // Answers the printer dialog with OK and a PDF file; counts the asks.
    std::filesystem::path AnswerWithPdf(const char* name, bool setupOnly = false) {
        const std::filesystem::path pdf = m_dir / name;
        m_printer.emplace(platform::Seams{.printDialog = [this, pdf, setupOnly](platform::PrintDialogRequest& r) {
            ++m_asked;
            EXPECT_EQ(r.setupOnly, setupOnly);
            r.outputFile = pdf.string();
            return true;
        }});
        return pdf;
    }
    int m_asked = 0;
    // The printer dialog's answer, replaced by the next one.
    std::optional<platform::ScopedSeams> m_printer;
};

}  // namespace

TEST_F(PrintingTest, PrintingWithoutAMediumPutsTheWelcomeScreenOnThePage) {
    StartPlayer();
    const std::filesystem::path pdf = AnswerWithPdf("welcome.pdf");
    Command(ID_FILE_PRINT);
    EXPECT_EQ(m_asked, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const QImage page = ReadPdf(pdf);
    ASSERT_FALSE(page.isNull()) << "pdftoppm could not read the page";
    const QPoint origin = FindTopLeft(page);
    ASSERT_GE(origin.x(), 0) << "no welcome screen on the page";
    const QSize view = ClientSize();
    // The gradient runs down the view's height; the text is white on it.
    const int x = origin.x() + 3;
    EXPECT_TRUE(Near(page.pixel(x, origin.y() + view.height() / 2), qRgb(96, 96, 255 - 126), 4));
    EXPECT_LT(qBlue(page.pixel(x, origin.y() + view.height() - 2)), 16);
    int white = 0;
    for (int y = origin.y(); y < origin.y() + view.height() / 2; ++y)
        for (int px = origin.x(); px < origin.x() + view.width(); ++px) white += Near(page.pixel(px, y), qRgb(255, 255, 255), 30);
    EXPECT_GT(white, 50) << "the title text";
}

TEST_F(PrintingTest, CancelPrintsNothingAndDirectPrintAsksNothing) {
    StartPlayer();
    m_printer.emplace(platform::Seams{.printDialog = [this](platform::PrintDialogRequest&) {
        ++m_asked;
        return false;
    }});
    Command(ID_FILE_PRINT);
    EXPECT_EQ(m_asked, 1);
    // Page set-up chooses where the application's printer prints; direct
    // printing uses it without a dialog.
    const std::filesystem::path pdf = AnswerWithPdf("direct.pdf", true);
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(m_asked, 2);
    ASSERT_FALSE(std::filesystem::exists(pdf));
    Command(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(m_asked, 2) << "no dialog";
    EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(PrintingTest, ThePreviewShowsOnePage) {
    StartPlayer();
    int shown = -1;
    const platform::ScopedSeams seams({.printPreview = [&](int pages) { shown = pages; }});
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(shown, 1);
}
