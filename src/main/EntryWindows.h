#pragma once
// The entry windows the main window opens itself (Set Countdown), made on
// first use and wired to the main window's countdown and window references.

class stdFAlarm;

void InstallEntryWindows(stdFAlarm &main);
