#pragma once
// What the calendar commands need of the main window: the recent-file menu items
// (item 1 shows the current calendar file, which the calendar document holds),
// the separator after them, the window caption, the Save As command and a parent
// for dialogs. The main window implements this; tests use a fake.

#include <QString>

class QWidget;

class ICalendarWindow {
public:
    virtual ~ICalendarWindow() = default;

    // mnuRecentFile(index), index 1..4. Captions are only ever shown, never read
    // back as data.
    virtual void setRecentFileCaption(int index, const QString &caption) = 0;
    virtual bool recentFileVisible(int index) const = 0;
    virtual void setRecentFileVisible(int index, bool visible) = 0;

    // mnusepFileList, the separator after the recent-file items.
    virtual bool recentFileSeparatorVisible() const = 0;
    virtual void setRecentFileSeparatorVisible(bool visible) = 0;

    // The window's own caption (title bar).
    virtual void setWindowCaption(const QString &caption) = 0;

    // Tells the user on the message line what happened to the calendar without
    // a question (it was read again after another program changed it).
    virtual void showCalendarNote(const QString &text) = 0;

    // The window's Save As command (mnuSaveAs_Click); the window's handler calls
    // SaveCalAs(*this).
    virtual void mnuSaveAs_Click() = 0;

    // Owner of the Open and Save As dialogs; may be null.
    virtual QWidget *dialogParent() = 0;
};
