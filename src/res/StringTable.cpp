// The player's string table. The block 32816-32831 exists in two
// languages; the Canadian one names only the open command.
#include "platform/afx/Strings.h"
#include "res/Resource.h"

#include <iterator>

namespace {

using platform::Language;

// An entry is found by id and language together: ID_OPEN_FILES stands here twice, once for each
// English, so an id alone does not name one text. A newline splits a text into fields. In a
// command's text the prompt comes first and the tool tip second, so "Play\nPlay (F2)" gives "Play"
// and "Play (F2)". The IDR_MAINFRAME text is a document string of seven fields read by position;
// its second, fourth and fifth are empty, and dropping one of their newlines would shift the
// fields behind it. "%d" takes a number in printf style, while "%1" marks a numbered insert.
constexpr platform::StringEntry kStrings[] = {
    {IDR_MAINFRAME, Language::Neutral, "Tavrin\n\nZemlo\n\n\nTavrin.Document\nZemlo Document"},
    {IDS_TIP_OF_THE_DAY, Language::Neutral, "Ti&p of the Day..."},
    {IDS_HELP_MENU, Language::Neutral, "&Help"},
    {IDS_SUBTITLES_MENU, Language::Neutral, "Su&btitles"},
    {IDS_AUDIO_MENU, Language::Neutral, "&Audio"},
    {IDS_SUBTITLES_OFF_ITEM, Language::Neutral, "&Off"},
    {IDS_TRACK_NUMBER, Language::Neutral, "Track %d"},
    {ID_SUBTITLES_OFF, Language::Neutral, "Hide the subtitles\nSubtitles off"},
    {ID_NEXT_SUBTITLES, Language::Neutral, "Show the next subtitle track, or none after the last\nSubtitles (V)"},
    {ID_NEXT_AUDIO, Language::Neutral, "Play the next sound track\nAudio (B)"},
    {ID_INFORMATION, Language::Neutral, "Display Information\nInformation (Ctrl-I) "},
    {ID_PLAY, Language::Neutral, "Play\nPlay (F2)"},
    {ID_PAUSE, Language::Neutral, "Pause\nPause (F3)"},
    {ID_CONTROL, Language::Neutral, "Open Control\nControl (Ctrl-T)"},
    {ID_SHOW_HELP, Language::Neutral, "Show Help\nHelp?"},
    {ID_EXIT_PLAYER, Language::Neutral, "Exit Pomrel Player\nExit (ESC)"},
    {ID_STOP, Language::Neutral, "Stop\nStop (F4)"},
    {ID_OPEN_URL, Language::Neutral, "Open Internet\nOpen Internet Video(Ctrl-S)"},
    {ID_PLAY_VCD, Language::Neutral, "Play vcd\nPlay vcd (F9)"},
    {ID_VOLUME_UP, Language::Neutral, "Volume up\nVolume up (F6)"},
    {ID_RATE_DOWN, Language::Neutral, "Rate down\nRate down (F7)"},
    {ID_RATE_UP, Language::Neutral, "Rate up\nRate up (F8)"},
    {ID_VOLUME_DOWN, Language::Neutral, "Volume down\nVolume down (F5)"},
    {ID_TOGGLE_PROGRESS_BAR, Language::Neutral, "Hide progress bar\nHide progress bar"},
    {ID_MENU_FILE, Language::Neutral, "file\nfile"},
    {ID_MENU_VCD, Language::Neutral, "vcd\n&vcd"},
    {ID_MENU_URL, Language::Neutral, "url\n&url"},
    {ID_MENU_IMAGE_A, Language::Neutral, "ImageA"},
    {ID_MENU_IMAGE_B, Language::Neutral, "ImageB"},
    // The block 32816-32831, English (United States).
    {ID_MENU_MESH_A, Language::EnglishUS, "MeshA"},
    {ID_MENU_MESH_B, Language::EnglishUS, "MeshB"},
    {ID_OPEN_FILES, Language::EnglishUS, "Open video file\nSelect file/track"},
    {ID_TOGGLE_LOOP, Language::EnglishUS, "Loop\nLoop"},
    {ID_TOGGLE_WINDOWLESS, Language::EnglishUS, "Windowless\nWindowless"},
    // The same block, English (Canada).
    {ID_OPEN_FILES, Language::EnglishCanada, "Open File\nOpen File"},
    {ID_FILE_NEW, Language::Neutral, "Create a new document\nNew"},
    {ID_FILE_OPEN, Language::Neutral, "Open an existing document\nOpen (Ctrl-O)"},
    {ID_FILE_CLOSE_FULLSCREEN, Language::Neutral, "Fullscree\nFullscreen (ESC)"},
    {ID_FILE_PRINT_PREVIEW, Language::Neutral, "Display full pages\nPrint Preview"},
    {ID_EDIT_COPY, Language::Neutral, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_APP_ABOUT, Language::Neutral, "Display program information, version number and copyright\nAbout"},
    {ID_HELP_FINDER, Language::Neutral, "List Help topics\nHelp Topics"},
    {ID_CONTEXT_HELP, Language::Neutral, "Display help for clicked on buttons, menus and windows\nHelp"},
    {IDS_IDLE_MESSAGE, Language::Neutral, "Pomrel Player XP"},
    {IDS_OPENING, Language::Neutral, "Opening \u2026"},
    {ID_SEEK_PANE, Language::Neutral,
     "                                                                       "},
    {IDP_CANT_INIT_GRAPH, Language::Neutral, "Can't init Quartz"},
    {IDP_CANT_RENDER, Language::Neutral,
     "Harnock Pomrel Player can't play this file.\n\n(1) Player may not recognize this file type. \n"
     "(2) This file in the CD-ROM maybe damaged.\n(3) Your CD-ROM/DVD drive can't read vcd files."},
    {IDP_CANT_PLAY, Language::Neutral, "Can't Play"},
    {IDP_CANT_PAUSE, Language::Neutral, "Cant't Pause"},
    {IDP_CANT_STOP, Language::Neutral, "Can't Stop"},
    {IDP_LOAD_SURFACE_ERROR, Language::Neutral, "Load surface returned error %1."},
    {IDP_LOAD_MESH_ERROR, Language::Neutral, "Load mesh returned error %1."},
};

}  // namespace

// Hands the whole table over in one call, with both languages of the doubled block in it; no
// language is chosen here. The table has internal linkage, so other sources reach its texts by way
// of this registration and not by the array's name. It also has static storage and is constant, so
// the pointer passed here stays good until the program ends. The count comes from the array's type
// at compile time: a new entry is registered without a change here, but kStrings must stay a true
// array, since std::size does not accept a plain pointer.
void RegisterPlayerStrings() { platform::RegisterStringTable(kStrings, std::size(kStrings)); }
