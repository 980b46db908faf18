// Command, menu, icon and timer ids the windows and the application share.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr UINT ID_CAT_SETTINGS = 32771;
inline constexpr UINT ID_CAT_SOUND = 32772;
inline constexpr UINT ID_CAT_TRACK = 32773;
inline constexpr UINT ID_CAT_COLOR = 32775;
inline constexpr UINT ID_CAT_BACKGROUND = 32779;
inline constexpr UINT ID_TRAY_OPEN = 32780;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;

inline constexpr UINT IDR_MAINFRAME = 128;  // menu bar and window icon
inline constexpr UINT IDR_CAT_MENU = 172;   // the cat window's context menu
inline constexpr UINT IDR_TRAY = 246;       // the notification icon and its menu
inline constexpr UINT IDI_TRAY = 129;       // the icon shown in the tray, and its tip

inline constexpr UINT kCatTimerId = 99;
