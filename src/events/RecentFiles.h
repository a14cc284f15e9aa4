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
// Takes path (exact match) off the list, moving the entries below it up, and
// brings the menu up to date. Nothing happens when it is not listed.
void RemoveRecentFile(ICalendarWindow &window, const QString &path);

// The stored count of entries, as the list uses it: a count outside 0..4 is taken
// as the nearest of them; one that is not a number counts the entries that are
// listed, so a damaged count never loses them. `stored` is the text as stored,
// `usable` false when it was not a plain count in range.
struct RecentFileCount {
    int count = 0;
    QString stored;
    bool usable = true;
};
RecentFileCount fRecentFileCount();
// Stores `count` as the number of entries (start-up writes back the count it
// used in place of a damaged one).
void SaveRecentFileCount(int count);
// Entry i (1..4) of the list, or empty when the list has fewer entries.
QString fRecentFileEntry(int i);
