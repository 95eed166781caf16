// Resource and command identifiers of the player.
#pragma once

#include "platform/Types.h"

// Resources.
inline constexpr UINT IDR_MAINFRAME = 128;      // frame, accelerators, main tool bar, document string
inline constexpr UINT IDB_TRANSPORT = 130;      // transport bar button images
inline constexpr UINT IDD_URL = 100;            // "Open Internet Video " dialog
inline constexpr UINT IDD_PAGE_MEDIA = 102;     // the control sheet's "media" page
inline constexpr UINT IDD_PAGE_PLAYLIST = 103;  // the control sheet's "playlist" page
inline constexpr UINT IDD_PAGE_TRANSFORM = 104; // the control sheet's "transform" page
inline constexpr UINT IDR_MENU_ADD = 162;       // "add" pop-up of the playlist page
inline constexpr UINT IDR_MENU_OPEN = 164;      // "open" pop-up of the transform page

// Controls of the control sheet's pages; a control's tool tip is the string
// with its id.
inline constexpr UINT IDC_VOLUME = 1009;
inline constexpr UINT IDC_BALANCE = 1012;
inline constexpr UINT IDC_MUTE = 1013;
inline constexpr UINT IDC_DURATION = 1027;
inline constexpr UINT IDC_RATE = 1048;
inline constexpr UINT IDC_NATIVE_SIZE = 1062;
inline constexpr UINT IDC_INFO = 1068;
inline constexpr UINT IDC_NEW_TITLE = 1076;
inline constexpr UINT IDC_DELETE_TITLE = 1077;
inline constexpr UINT IDC_LOOP = 1078;
inline constexpr UINT IDC_WINDOWLESS = 1080;
inline constexpr UINT IDC_TITLES = 1081;
inline constexpr UINT IDC_NAMES = 1082;
inline constexpr UINT IDC_ADD = 1085;
inline constexpr UINT IDC_PROGRESS = 1087;
inline constexpr UINT IDC_BACKWARD = 1088;
inline constexpr UINT IDC_FORWARD = 1089;
inline constexpr UINT IDC_INPUTS_0 = 1090;
inline constexpr UINT IDC_INPUTS_1 = 1091;
inline constexpr UINT IDC_INPUTS_2 = 1092;
inline constexpr UINT IDC_SAVE = 1094;
inline constexpr UINT IDC_SETTINGS = 1095;
inline constexpr UINT IDC_OPEN_INPUT = 1096;
inline constexpr UINT IDC_TRANSFORMS = 1097;
inline constexpr UINT IDC_BOUNCE = 1106;
inline constexpr UINT IDC_TOPMOST = 1107;
inline constexpr UINT IDS_TIP_COMMAND = 108;
inline constexpr UINT IDS_TIP_OF_THE_DAY = 109;
inline constexpr UINT IDS_HELP_MENU = 113;
// The message pane while a medium opens (the program's own text).
inline constexpr UINT IDS_OPENING = 114;
// The window menu's pop-ups of the medium's tracks.
inline constexpr UINT IDS_SUBTITLES_MENU = 115;
inline constexpr UINT IDS_AUDIO_MENU = 116;
inline constexpr UINT IDS_SUBTITLES_OFF_ITEM = 117;
// A track without a language or a title tag: "Track %d".
inline constexpr UINT IDS_TRACK_NUMBER = 118;

// Commands of the player.
inline constexpr UINT ID_FILE_SAVE_NOTHING = 32773;
inline constexpr UINT ID_INFORMATION = 32774;
inline constexpr UINT ID_PLAY = 32775;
inline constexpr UINT ID_PAUSE = 32777;
inline constexpr UINT ID_CONTROL = 32778;
inline constexpr UINT ID_SHOW_HELP = 32779;
inline constexpr UINT ID_EXIT_PLAYER = 32780;
inline constexpr UINT ID_STOP = 32781;
inline constexpr UINT ID_VOLUME_UP_ALT = 32784;
inline constexpr UINT ID_VOLUME_DOWN_ALT = 32785;
inline constexpr UINT ID_STEP_FRAME = 32787;
inline constexpr UINT ID_OPEN_URL = 32788;
inline constexpr UINT ID_PLAY_VCD = 32790;
inline constexpr UINT ID_VOLUME_UP = 32791;
inline constexpr UINT ID_RATE_DOWN = 32793;
inline constexpr UINT ID_RATE_UP = 32794;
inline constexpr UINT ID_VOLUME_DOWN = 32795;
inline constexpr UINT ID_OPEN_VCD = 32802;
inline constexpr UINT ID_TOGGLE_PROGRESS_BAR = 32806;
inline constexpr UINT ID_MENU_FILE = 32811;
inline constexpr UINT ID_MENU_VCD = 32812;
inline constexpr UINT ID_MENU_URL = 32813;
inline constexpr UINT ID_MENU_IMAGE_A = 32814;
inline constexpr UINT ID_MENU_IMAGE_B = 32815;
inline constexpr UINT ID_MENU_MESH_A = 32816;
inline constexpr UINT ID_MENU_MESH_B = 32817;
inline constexpr UINT ID_OPEN_FILES = 32818;
inline constexpr UINT ID_TOGGLE_LOOP = 32819;
inline constexpr UINT ID_TOGGLE_WINDOWLESS = 32821;
// The window menu's track items (not in the block of 32816-32831, which
// the string table holds in two languages): subtitles off, the n-th
// subtitle track, the n-th sound track of the open medium.
inline constexpr UINT ID_SUBTITLES_OFF = 32832;
inline constexpr UINT ID_SUBTITLE_TRACK_FIRST = 32833;
inline constexpr UINT ID_SUBTITLE_TRACK_LAST = 32847;
inline constexpr UINT ID_AUDIO_TRACK_FIRST = 32848;
inline constexpr UINT ID_AUDIO_TRACK_LAST = 32863;
// Keys V and B: the next subtitle track (after the last, none), the next
// sound track.
inline constexpr UINT ID_NEXT_SUBTITLES = 32864;
inline constexpr UINT ID_NEXT_AUDIO = 32865;

// Framework commands the player uses.
inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_CLOSE_FULLSCREEN = 57605;  // Esc
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_HELP_FINDER = 57667;
inline constexpr UINT ID_CONTEXT_HELP = 57669;
inline constexpr UINT ID_HELP_INDEX = 57671;
inline constexpr UINT ID_PREV_PANE = 57681;
inline constexpr UINT ID_SEEK_PANE = 59143;
inline constexpr UINT ID_VBAR = 61471;

// String-table messages.
inline constexpr UINT IDS_IDLE_MESSAGE = 57345;
inline constexpr UINT IDP_CANT_INIT_GRAPH = 61204;
inline constexpr UINT IDP_CANT_RENDER = 61205;
inline constexpr UINT IDP_CANT_PLAY = 61206;
inline constexpr UINT IDP_CANT_PAUSE = 61207;
inline constexpr UINT IDP_CANT_STOP = 61208;
inline constexpr UINT IDP_LOAD_SURFACE_ERROR = 61467;
inline constexpr UINT IDP_LOAD_MESH_ERROR = 61468;

// Makes the player's strings, accelerators and images known to the platform.
void RegisterPlayerResources();
