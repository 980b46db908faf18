// Command, menu, icon and timer ids the windows and the application share.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr UINT ID_CAT_SETTINGS = 32771;
inline constexpr UINT ID_CAT_SOUND = 32772;
inline constexpr UINT ID_CAT_TRACK = 32773;
inline constexpr UINT ID_CAT_COLOR = 32775;
inline constexpr UINT ID_CAT_BACKGROUND = 32779;
inline constexpr UINT ID_TRAY_OPEN = 32780;
inline constexpr UINT ID_TRAY_AUTOSTART = 32781;      // "Start with the desktop"
inline constexpr UINT ID_CAT_DESKTOP_HELPER = 32782;  // GNOME Shell's extension
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;

inline constexpr UINT IDR_MAINFRAME = 128;  // menu bar and window icon
inline constexpr UINT IDR_CAT_MENU = 172;   // the cat window's context menu
inline constexpr UINT IDR_TRAY = 246;       // the notification icon and its menu
inline constexpr UINT IDI_TRAY = 129;       // the icon shown in the tray, and its tip

inline constexpr UINT kCatTimerId = 99;

// Dialog templates and the About picture.
inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDD_SETTINGS = 163;
inline constexpr UINT IDD_SOUND = 168;
inline constexpr UINT IDD_COLOR = 240;
inline constexpr UINT IDD_BACKGROUND = 241;
inline constexpr UINT IDD_DIRECTORIES = 245;
inline constexpr UINT IDD_DESKTOP_HELPER = 250;
inline constexpr UINT IDB_ABOUT = 171;  // the trail of running cats

// Strings of the dialogs.
inline constexpr UINT IDS_MIAO1 = 61204;
inline constexpr UINT IDS_MIAO2 = 61205;
inline constexpr UINT IDS_MIAO3 = 61206;
inline constexpr UINT IDS_USER_DEFINED = 61207;
inline constexpr UINT IDS_NO_SOUND = 61208;
inline constexpr UINT IDS_SELECT_BACKGROUND = 61209;

// The desktop helper's dialog (GNOME Shell's extension).
inline constexpr int IDC_HELPER_STATE = 1201;
inline constexpr int IDC_HELPER_TURN_ON = 1202;
inline constexpr int IDC_HELPER_EXTENSIONS = 1203;

// Settings dialog controls.
inline constexpr int IDC_FREQ_SLIDER = 1000;
inline constexpr int IDC_FREQ_EDIT = 1001;
inline constexpr int IDC_DIST_SLIDER = 1002;
inline constexpr int IDC_DIST_EDIT = 1003;
inline constexpr int IDC_EXTRA_SPIN = 1004;
inline constexpr int IDC_EXTRA_EDIT = 1005;
inline constexpr int IDC_SIZE_SLIDER = 1006;
inline constexpr int IDC_SIZE_LABEL = 1016;
inline constexpr int IDC_BACKGROUND_IMAGE = 1026;
inline constexpr int IDC_OUTLINE_CAT = 1027;
inline constexpr int IDC_KEEP_ON_TOP = 1046;
inline constexpr int IDC_SET_DEFAULT = 3;

// Sound dialog controls.
inline constexpr int IDC_SOUND_CLEAN = 1008;
inline constexpr int IDC_SOUND_WAKEUP = 1009;
inline constexpr int IDC_SOUND_SLEEPLONG = 1010;
inline constexpr int IDC_SOUND_YAWN = 1011;
inline constexpr int IDC_SOUND_SHIT = 1012;
inline constexpr int IDC_SOUND_USER = 1013;
inline constexpr int IDC_BROWSE = 1014;
inline constexpr int IDC_ENABLE_SOUND = 1015;
inline constexpr int IDC_TEST_SOUND = 1025;

// Color dialog controls.
inline constexpr int IDC_PREVIEW = 1034;
inline constexpr int IDC_COLOR_OUTLINE = 1036;
inline constexpr int IDC_COLOR_BODY = 1037;
inline constexpr int IDC_COLOR_1 = 1038;
inline constexpr int IDC_COLOR_2 = 1039;
inline constexpr int IDC_COLOR_3 = 1040;
inline constexpr int IDC_LABEL_OUTLINE = 1041;
inline constexpr int IDC_LABEL_BODY = 1042;
inline constexpr int IDC_LABEL_1 = 1043;
inline constexpr int IDC_LABEL_2 = 1044;
inline constexpr int IDC_LABEL_3 = 1045;

// About box lines filled in from the build.
inline constexpr int IDC_ABOUT_VERSION = 1101;
inline constexpr int IDC_ABOUT_PLATFORM1 = 1102;
inline constexpr int IDC_ABOUT_PLATFORM2 = 1103;
inline constexpr int IDC_ABOUT_DATE = 1104;

// Background dialog and directory chooser controls.
inline constexpr int IDC_PICTURE_LIST = 1056;
inline constexpr int IDC_DIRECTORY = 1053;
inline constexpr int IDC_CHANGE_EVERY_START = 1064;
inline constexpr int IDC_DIR_PATH = 1088;
inline constexpr int IDC_DIR_LIST = 1121;
inline constexpr int IDC_DRIVES = 1137;
inline constexpr int IDC_FILE_NAME = 1152;
inline constexpr int IDC_FILE_LIST = 1120;
inline constexpr int IDC_PICTURES_LABEL = 1154;
