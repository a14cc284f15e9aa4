#pragma once
// What the calendar commands need of the main window: the recent-file menu items
// (whose first caption is the path of the current calendar file), the separator
// after them, the window caption, the Save As command and a parent for dialogs.
// The main window implements this; tests use a fake.

#include <QString>

class QWidget;

class ICalendarWindow {
public:
    virtual ~ICalendarWindow() = default;

    // mnuRecentFile(index), index 1..4.
    virtual QString recentFileCaption(int index) const = 0;
    virtual void setRecentFileCaption(int index, const QString &caption) = 0;
    virtual bool recentFileVisible(int index) const = 0;
    virtual void setRecentFileVisible(int index, bool visible) = 0;

    // mnusepFileList, the separator after the recent-file items.
    virtual bool recentFileSeparatorVisible() const = 0;
    virtual void setRecentFileSeparatorVisible(bool visible) = 0;

    // The window's own caption (title bar).
    virtual void setWindowCaption(const QString &caption) = 0;

    // The window's Save As command (mnuSaveAs_Click); the window's handler calls
    // SaveCalAs(*this).
    virtual void mnuSaveAs_Click() = 0;

    // Owner of the Open and Save As dialogs; may be null.
    virtual QWidget *dialogParent() = 0;
};
