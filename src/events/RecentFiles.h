#pragma once
// The recent-file list: up to four calendar paths in the settings store
// (section "RecentFiles", keys "Number" and "1".."4", the most recent first),
// mirrored in the window's items mnuRecentFile(1)..(4) and the separator
// mnusepFileList. Item 1 is the current calendar file.

#include <QString>

class ICalendarWindow;

inline constexpr int kRecentFileSlots = 4;

// Puts path at the top of the list (moving it up when listed already, the
// oldest of four dropping out), then brings the menu up to date. An empty path
// only refreshes the menu. Paths are compared exactly, letter case included.
void UpdateRecentFileList(ICalendarWindow &window, const QString &path);
