/*
 * Checks a live property sheet's tool tips and menu button, and whether a page converted from
 * dialog units fits the sheet. The sheet tests start the player, usually set the page number in
 * the document, then do their work in the callback given to OpenSheet, because the pages and
 * controls are reached through the sheet it passes. Each callback returns IDCANCEL, as these tests
 * look at the controls and not at what the sheet leaves behind. The menu test answers the popup
 * through a scoped seam and inspects the recorded requests. The size test needs no sheet, only a
 * display resolution set beforehand.
 */
#include "SheetFixture.h"

#include "platform/afx/DC.h"

#include <QFontMetrics>
#include <QImage>
#include <QToolTip>
#include <QPainter>
#include <QWidget>

namespace controlpanel_tests {
namespace {

struct TipCase {
    int page;
    int id;
    const char* tip;  // shown lines, joined by line breaks
};

class TipTest : public SheetTest, public ::testing::WithParamInterface<TipCase> {};

// The page has to be active before its control is looked up, so its number goes into the document
// before the sheet opens. Each page owns its tool tip control, and page 0 is the playlist.
TEST_P(TipTest, ControlShowsTheStringOfItsId) {
    const TipCase& c = GetParam();
    StartOn();
    Doc()->m_nActivePage = c.page;
    OpenSheet([&](CTavrinSheet& sheet) {
        CPropertyPage* page = sheet.GetPage(c.page);
        CToolTipCtrl& tips = c.page == 0 ? sheet.m_pagePlaylist.m_tooltip : sheet.m_pageMedia.m_tooltip;
        EXPECT_EQ(tips.GetTipText(page->GetDlgItem(c.id)), c.tip);
        return IDCANCEL;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TipTest,
    ::testing::Values(TipCase{1, IDC_RATE, "Video Plackback Rate.\nNormal 1.0;\nHalf 0.5;\nDouble 2.0."},
                      TipCase{1, IDC_NATIVE_SIZE, "Fixed Window Size\nfor all Videos. "},
                      TipCase{1, IDC_VOLUME, "Adjust Volume."},
                      TipCase{1, IDC_TOPMOST, ""},  // registered, no text of its own
                      TipCase{0, IDC_DELETE_TITLE, "Delete a Title."},
                      TipCase{0, IDC_ADD, "Add File, VCD, or URL Names\nto Selected Title."}));

TEST_F(SheetTest, LongTipsWrapAtTheMaximumWidthKeepingTheirBreaks) {
    StartOn();
    Doc()->m_nActivePage = 0;
    OpenSheet([&](CTavrinSheet& sheet) {
        CTavrinPagePlaylist& page = sheet.m_pagePlaylist;
        const QString tip = QString::fromStdString(page.m_tooltip.GetTipText(page.GetDlgItem(IDC_NEW_TITLE)));
        const QStringList lines = tip.split('\n');
        EXPECT_GT(lines.size(), 2);
        for (const QString& line : lines) EXPECT_LE(QFontMetrics(QToolTip::font()).horizontalAdvance(line), 200);
        // Wrapping may only turn a space into a break. A space kept beside a break would show up
        // here as a double space, and a lost one as two joined words.
        EXPECT_EQ(QString(tip).replace('\n', ' '),
                  "Create New Title, Rename and Select It. Create a New Title for Each VCD Disk.");
        return IDCANCEL;
    });
}

TEST_F(SheetTest, EveryAddressedControlIsATool) {
    StartOn();
    OpenSheet([&](CTavrinSheet& sheet) {
        // 1009 1012 1013 1048 1062 1068 1078 1080 1107; labels and groups are not.
        EXPECT_EQ(sheet.m_pageMedia.m_tooltip.GetToolCount(), 9);
        sheet.SetActivePage(0);
        EXPECT_EQ(sheet.m_pagePlaylist.m_tooltip.GetToolCount(), 5);
        return IDCANCEL;
    });
}

TEST_F(SheetTest, ADeactivatedTipComesBackWithTheNextMessage) {
    StartOn();
    OpenSheet([&](CTavrinSheet& sheet) {
        CTavrinPageMedia& page = sheet.m_pageMedia;
        page.m_tooltip.Activate(FALSE);
        // GetTipText reports what would be shown now, so a deactivated control gives an empty text
        // even for a registered tool. The tip returns without an Activate(TRUE) here: passing any
        // message such as the mouse move through PreTranslateMessage is what the page relies on.
        EXPECT_EQ(page.m_tooltip.GetTipText(page.GetDlgItem(IDC_MUTE)), "");
        MSG msg;
        msg.message = WM_MOUSEMOVE;
        page.PreTranslateMessage(&msg);
        EXPECT_EQ(page.m_tooltip.GetTipText(page.GetDlgItem(IDC_MUTE)), "Set Mute");
        return IDCANCEL;
    });
}

struct MenuCase {
    UINT menu;
    std::vector<std::pair<UINT, std::string>> items;
};

TEST_F(SheetTest, MenuButtonOpensBesideItselfAndReturnsTheChoice) {
    StartOn();
    Doc()->m_nActivePage = 0;
    OpenSheet([&](CTavrinSheet& sheet) {
        CMenuButton& button = sheet.m_pagePlaylist.m_addButton;
        CRect rect;
        button.GetWindowRect(&rect);
        std::vector<platform::PopupMenuRequest> shown;
        // The request is recorded before the answer is chosen, so the size is 1 during the first
        // popup. That one answers ID_MENU_VCD and all later ones 0, the answer of a menu closed
        // without a choice.
        const platform::ScopedSeams seams({.popupMenu = [&](const platform::PopupMenuRequest& r) {
            shown.push_back(r);
            return shown.size() == 1 ? ID_MENU_VCD : 0u;
        }});
        for (const MenuCase& c : {MenuCase{IDR_MENU_ADD, {{ID_MENU_FILE, "file"}, {ID_MENU_VCD, "vcd"}, {ID_MENU_URL, "url"}}},
                                  MenuCase{IDR_MENU_OPEN,
                                           {{ID_MENU_IMAGE_A, "image A"}, {ID_MENU_IMAGE_B, "image B"}, {0, ""},
                                            {ID_MENU_MESH_A, "mesh A"}, {ID_MENU_MESH_B, "mesh B"}}}}) {
            const UINT chosen = button.TrackMenu(c.menu);
            EXPECT_EQ(chosen, c.menu == IDR_MENU_ADD ? ID_MENU_VCD : 0u);
            EXPECT_EQ(shown.back().items, c.items);
            EXPECT_EQ(shown.back().flags, TPM_RETURNCMD | TPM_NONOTIFY);
        }
        // With text the menu opens at the top-right corner, without below.
        EXPECT_EQ(shown[0].x, rect.right);
        EXPECT_EQ(shown[0].y, rect.top);
        // The rectangle taken at the start still holds, since a new text does not move the button.
        // Without text the popup is expected at the bottom-left corner instead.
        button.SetWindowText("");
        button.TrackMenu(IDR_MENU_ADD);
        EXPECT_EQ(shown.back().x, rect.left);
        EXPECT_EQ(shown.back().y, rect.bottom);
        return IDCANCEL;
    });
}

// The arrow's pixels, painted through WM_DRAWITEM, in a button of `text`.
QImage PaintButton(CMenuButton& button, const char* text, bool enabled) {
    // Text and enabled state come first because painting reads both: the text decides the arrow's
    // place, the state its colour. The image is filled because a new QImage holds undefined
    // pixels.
    button.SetWindowText(text);
    button.EnableWindow(enabled);
    QWidget* w = button.Impl()->widget();
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    w->render(&image);
    return image;
}

TEST_F(SheetTest, MenuButtonDrawsItsArrowWhereItsTextSaysAndGreyWhenDisabled) {
    StartOn();
    Doc()->m_nActivePage = 0;
    OpenSheet([&](CTavrinSheet& sheet) {
        CMenuButton& button = sheet.m_pagePlaylist.m_addButton;
        QWidget* w = button.Impl()->widget();
        // The arrow is seven rows high, so starting three above the middle centres it: in a button
        // 20 high it covers rows 7 to 13, around row 10.
        const int y = w->height() / 2 - 3;
        // A COLORREF keeps red in its lowest byte, the reverse of Qt's order, so the channels are
        // taken out one by one.
        const QColor text(GetRValue(GetSysColor(COLOR_BTNTEXT)), GetGValue(GetSysColor(COLOR_BTNTEXT)),
                          GetBValue(GetSysColor(COLOR_BTNTEXT)));
        const QColor grey(GetRValue(GetSysColor(COLOR_GRAYTEXT)), GetGValue(GetSysColor(COLOR_GRAYTEXT)),
                          GetBValue(GetSysColor(COLOR_GRAYTEXT)));
        struct Case {
            const char* text;
            bool enabled;
            int x;
            QColor colour;
        };
        // In a button 40 wide the arrow's four columns start at x = 30 beside a text, and at x =
        // 18 when there is none.
        for (const Case& c : {Case{"add", true, w->width() - 10, text}, Case{"", true, w->width() / 2 - 2, text},
                              Case{"add", false, w->width() - 10, grey}}) {
            const QImage image = PaintButton(button, c.text, c.enabled);
            // Columns of 7, 5, 3 and 1 pixels, each ending above its last point.
            for (int column = 0; column < 4; ++column) {
                for (int row = 0; row < 7; ++row) {
                    // Column 1 covers rows 1 to 5 and column 3 only row 3, the tip pointing right.
                    // The comparison works both ways: a pixel outside the arrow must not have its
                    // colour.
                    const bool inside = row >= column && row < 7 - column;
                    const QColor at = image.pixelColor(c.x + column, y + row);
                    EXPECT_EQ(at == c.colour, inside) << c.text << " column " << column << " row " << row;
                }
            }
        }
        return IDCANCEL;
    });
}

struct DpiCase {
    int dpi;
    int sheetWidth;
    int sheetHeight;
};

class BaseUnitTest : public ::testing::TestWithParam<DpiCase> {
protected:
    // The display answers are global, so they are reset even after a failed check, or later tests
    // would run at this resolution.
    void TearDown() override { platform::SetDisplayAnswers(0, 0); }
};

TEST_P(BaseUnitTest, PagesOfTheTemplateFitTheSheet) {
    platform::SetDisplayAnswers(GetParam().dpi, 0);
    DialogTemplate page;
    page.cx = 100;
    page.cy = 128;
    page.face = "MS Sans Serif";
    const SIZE base = platform::DialogBaseUnits(page);
    const RECT pixels = platform::DialogUnitsToPixels(page, 0, 0, 100, 128);
    std::printf("template font at %d dpi: base units %dx%d, page %dx%d pixels\n", GetParam().dpi,
                static_cast<int>(base.cx), static_cast<int>(base.cy), static_cast<int>(pixels.right),
                static_cast<int>(pixels.bottom));
    // The sheet's frame and the tab strip come on top of the page.
    EXPECT_LE(pixels.right + 12, GetParam().sheetWidth);
    // A dialog unit is a quarter of the base width and an eighth of the base height, so the page
    // is 25 base widths by 16 base heights. At 96 dpi, 174 - 12 leaves 162 pixels across, enough
    // for a base width of 6 (150) but not 7 (175).
    EXPECT_LE(pixels.bottom + 60, GetParam().sheetHeight);
}

INSTANTIATE_TEST_SUITE_P(Screens, BaseUnitTest, ::testing::Values(DpiCase{96, 174, 307}, DpiCase{120, 226, 352}));

}  // namespace
}  // namespace controlpanel_tests
