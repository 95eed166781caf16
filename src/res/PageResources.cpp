// The control sheet's pages: their dialog templates, the menus of their
// menu buttons, and the tool-tip texts of their controls (string id =
// control id; texts exactly as the pages show them).
#include "platform/afx/Dialog.h"
#include "platform/afx/Menu.h"
#include "platform/afx/SliderCtrl.h"
#include "platform/afx/Strings.h"
#include "res/Resource.h"

#include <iterator>

namespace {

using platform::Language;
using Kind = DialogItem::Kind;
// Given to the group boxes and labels, several to a page, so it cannot identify a single item.
constexpr UINT kStatic = 0xFFFF;

// One table serves the controls of the three pages. A new control's tip needs an entry under that
// control's own id. A \n starts a new line: the IDC_RATE text takes four lines.
constexpr platform::StringEntry kTips[] = {
    {IDC_VOLUME, Language::Neutral, "Adjust Volume."},
    {IDC_BALANCE, Language::Neutral, "Adjust Balance."},
    {IDC_MUTE, Language::Neutral, "Set Mute"},
    {IDC_RATE, Language::Neutral, "Video Plackback Rate.\nNormal 1.0;\nHalf 0.5;\nDouble 2.0."},
    {IDC_NATIVE_SIZE, Language::Neutral, "Fixed Window Size\nfor all Videos. "},
    {IDC_INFO, Language::Neutral, "Get Video Information."},
    {IDC_LOOP, Language::Neutral, "Loop Selection."},
    {IDC_WINDOWLESS, Language::Neutral, "Set Windowless."},
    {IDC_NEW_TITLE, Language::Neutral,
     "Create New Title, Rename and Select It.\nCreate a New Title for Each VCD Disk."},
    {IDC_DELETE_TITLE, Language::Neutral, "Delete a Title."},
    {IDC_TITLES, Language::Neutral, "Title List."},
    {IDC_NAMES, Language::Neutral, "Name List of a Title."},
    {IDC_ADD, Language::Neutral, "Add File, VCD, or URL Names\nto Selected Title."},
    {IDC_DURATION, Language::Neutral, "Duration of Transform Animation"},
    {IDC_PROGRESS, Language::Neutral, "Transform Effect Animation Slider. "},
    {IDC_BACKWARD, Language::Neutral, "Backward Play."},
    {IDC_FORWARD, Language::Neutral, "Forward Play."},
    {IDC_INPUTS_0, Language::Neutral, "None Input for the Transform."},
    {IDC_INPUTS_1, Language::Neutral, "One Input for the Transform."},
    {IDC_INPUTS_2, Language::Neutral, "Two Inputs for the Transform."},
    {IDC_SAVE, Language::Neutral, "Save Current Video Frame."},
    {IDC_SETTINGS, Language::Neutral, "Transform Settings."},
    {IDC_OPEN_INPUT, Language::Neutral, "Open Image A, B or\n3D Frame A, B."},
    {IDC_TRANSFORMS, Language::Neutral, "Transform List"},
    {IDC_BOUNCE, Language::Neutral, "Bounced Playback."},
};

// MF_END marks the last item of its level. The popup is alone on the top level and so carries it
// too; the items after it, up to the next MF_END, are its contents. An item added after "url" must
// take the flag over, or the menu ends before it.
constexpr platform::MenuResourceItem kAddMenu[] = {
    {MF_POPUP | MF_END, 0, "add"},
    {MF_STRING, ID_MENU_FILE, "file"},
    {MF_STRING, ID_MENU_VCD, "vcd"},
    {MF_STRING | MF_END, ID_MENU_URL, "url"},
};

// Laid out like kAddMenu, with "mesh B" closing the popup. The separator carries no command, so
// its id is 0.
constexpr platform::MenuResourceItem kOpenMenu[] = {
    {MF_POPUP | MF_END, 0, "open"},
    {MF_STRING, ID_MENU_IMAGE_A, "image A"},
    {MF_STRING, ID_MENU_IMAGE_B, "image B"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING, ID_MENU_MESH_A, "mesh A"},
    {MF_STRING | MF_END, ID_MENU_MESH_B, "mesh B"},
};

// Gives the pages one size and font. Positions and sizes are in dialog units, which scale with the
// font, so another face or point size changes the pixel size of the pages and their controls.
DialogTemplate PageTemplate(const char* caption, std::vector<DialogItem> items) {
    DialogTemplate t;
    t.caption = caption;
    t.cx = 100;
    t.cy = 128;
    t.pointSize = 8;
    t.face = "MS Sans Serif";
    t.items = std::move(items);
    return t;
}

// Each row gives kind, id, text, x, y, width, height and, for some, a style. The group boxes span
// 0 to 40, 42 to 80 and 82 to 125 vertically, with their controls placed inside. A combo box's
// height includes its dropped list, so IDC_INFO may reach 93 + 90 = 183 on a page 128 high.
DialogTemplate MediaPage() {
    return PageTemplate("media", {
        {Kind::GroupBox, kStatic, "setting", 3, 0, 91, 40},
        {Kind::ComboBox, IDC_LOOP, "", 8, 9, 82, 53, CBS_DROPDOWNLIST},
        {Kind::Static, kStatic, "rate", 8, 25, 13, 10},
        {Kind::Edit, IDC_RATE, "", 23, 24, 17, 12, ES_AUTOHSCROLL},
        {Kind::CheckBox, IDC_TOPMOST, "top", 44, 25, 23, 10},
        {Kind::CheckBox, IDC_NATIVE_SIZE, "org", 68, 25, 22, 9},
        {Kind::GroupBox, kStatic, "audio", 3, 42, 91, 38},
        {Kind::TrackBar, IDC_VOLUME, "", 8, 51, 69, 10, TBS_AUTOTICKS},
        {Kind::Static, kStatic, "vol", 80, 51, 10, 8},
        {Kind::TrackBar, IDC_BALANCE, "", 8, 66, 69, 10, TBS_AUTOTICKS},
        {Kind::Static, kStatic, "bal", 80, 66, 13, 8},
        {Kind::GroupBox, kStatic, "status", 3, 82, 91, 43},
        {Kind::ComboBox, IDC_INFO, "", 8, 93, 82, 90, CBS_DROPDOWN},
        {Kind::CheckBox, IDC_MUTE, "mute", 8, 112, 31, 8},
        {Kind::CheckBox, IDC_WINDOWLESS, " windowless", 39, 112, 51, 8},
    });
}

DialogTemplate PlaylistPage() {
    // LVS_REPORT shows the column that FillList inserts, and LVS_SHOWSELALWAYS keeps the chosen
    // title marked while a button has the focus. Only the titles list adds LVS_SINGLESEL, so the
    // commands find at most one selected row, and LVS_EDITLABELS, which EditLabel needs.
    constexpr DWORD kList = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | LVS_AUTOARRANGE | LVS_ALIGNLEFT;
    return PageTemplate("playlist", {
        {Kind::Static, kStatic, "titles", 4, 2, 15, 8},
        {Kind::ListView, IDC_TITLES, "", 4, 12, 90, 41, kList | LVS_SINGLESEL | LVS_EDITLABELS},
        {Kind::Static, kStatic, "names", 4, 55, 22, 8},
        {Kind::ListView, IDC_NAMES, "", 4, 65, 90, 43, kList},
        {Kind::Button, IDC_NEW_TITLE, "new", 4, 112, 23, 13},
        {Kind::Button, IDC_DELETE_TITLE, "delete", 31, 112, 25, 13},
        {Kind::OwnerDrawButton, IDC_ADD, "add", 60, 112, 34, 13},
    });
}

// LBS_SORT orders the transforms by text, so a row number need not match the order in which they
// were added. ES_NUMBER lets only digits be typed as the duration.
DialogTemplate TransformPage() {
    constexpr DWORD kFlat = BS_FLAT;
    return PageTemplate("transform", {
        {Kind::ListBox, IDC_TRANSFORMS, "", 4, 4, 90, 42, LBS_NOTIFY | LBS_SORT},
        {Kind::TrackBar, IDC_PROGRESS, "", 4, 49, 90, 14, TBS_NOTICKS | TBS_ENABLESELRANGE | TBS_BOTH},
        {Kind::Button, IDC_BACKWARD, "<<", 4, 65, 43, 13, kFlat},
        {Kind::Button, IDC_FORWARD, ">>", 52, 65, 42, 13, kFlat},
        {Kind::GroupBox, kStatic, "", 4, 77, 90, 18},
        {Kind::RadioButton, IDC_INPUTS_0, "  0", 9, 84, 24, 10},
        {Kind::RadioButton, IDC_INPUTS_1, "  1", 39, 84, 22, 10},
        {Kind::RadioButton, IDC_INPUTS_2, "  2", 69, 84, 21, 10},
        {Kind::CheckBox, IDC_BOUNCE, "bounce", 4, 99, 37, 10},
        {Kind::Edit, IDC_DURATION, "", 45, 99, 32, 12, ES_NUMBER | ES_AUTOHSCROLL},
        {Kind::Static, kStatic, "time", 80, 100, 14, 8},
        {Kind::Button, IDC_SETTINGS, "settings", 4, 113, 29, 13, kFlat},
        {Kind::Button, IDC_SAVE, "save", 36, 113, 24, 13, kFlat},
        {Kind::OwnerDrawButton, IDC_OPEN_INPUT, "open", 62, 113, 32, 13, kFlat},
    });
}

}  // namespace

// Has to run before a page is created or its menu opened, as both name their resources by id. The
// constexpr tables have static storage, so pointers to them stay valid after this returns; the
// templates are built here and passed as temporaries.
void RegisterPageResources() {
    platform::RegisterStringTable(kTips, std::size(kTips));
    platform::RegisterMenuResource(IDR_MENU_ADD, kAddMenu, std::size(kAddMenu));
    platform::RegisterMenuResource(IDR_MENU_OPEN, kOpenMenu, std::size(kOpenMenu));
    platform::RegisterDialogTemplate(IDD_PAGE_MEDIA, MediaPage());
    platform::RegisterDialogTemplate(IDD_PAGE_PLAYLIST, PlaylistPage());
    platform::RegisterDialogTemplate(IDD_PAGE_TRANSFORM, TransformPage());
}
