// The Sound dialog filled as the Sound command fills it on a first run, with
// a sound file of the user's.
#pragma once

#include "dialogs/sound_dlg.h"

inline void FillAsFirstRun(CSoundDlg& dlg) {
    const CSoundHost::StartValues& start = CSoundHost::kStartValues;
    dlg.m_nSoundClean = start.clean;
    dlg.m_nSoundShit = start.shit;
    dlg.m_nSoundSleepLong = start.sleepLong;
    dlg.m_nSoundWakeup = start.wakeup;
    dlg.m_nSoundYawn = start.yawn;
    dlg.m_strSoundUser = "/home/user/purr.wav";
    dlg.m_bEnableSound = start.enableSound;
    dlg.m_bTestSound = start.testSound;
}
