#pragma once
// What the timekeeping code (scheduler, chimes, countdown, stopwatch) needs of
// the main window, and what the chime code needs of an editor window. The
// windows implement these; tests use small doubles.

#include <QString>

class QWidget;

class ITimekeepingWindow {
public:
    virtual ~ITimekeepingWindow() = default;

    // Shown on the desktop (false while minimised to the notification area).
    virtual bool isMainWindowVisible() const = 0;
    virtual bool isMinimized() const = 0;

    // The "Alarm Message" line (lblMessage).
    virtual void setMessageCaption(const QString &text) = 0;
    virtual QString messageCaption() const = 0;

    // The four displays: 0 current time, 1 time to count, 2 time remaining,
    // 3 stopwatch.
    virtual void setDisplayCaption(int index, const QString &text) = 0;
    virtual QString displayCaption(int index) const = 0;

    // The window caption, and the main window's SetCaptionTime.
    virtual QString windowCaption() const = 0;
    virtual void setCaptionTime() = 0;

    enum Control {
        CmdStartCtDn, CmdPauseCtDn, CmdQuitCtDn,
        MnuStartCtDn, MnuPauseCtDn, MnuContinueCtDn, MnuQuitCtDn,
        CmdStartSWatch, CmdStopSWatch, CmdClearSWatch,
        MnuStartSWatch, MnuStopSWatch, MnuClearSWatch,
    };
    virtual void setControlEnabled(Control c, bool enabled) = 0;
    virtual bool controlEnabled(Control c) const = 0;
    // Gives the control the focus when it is visible.
    virtual void focusControl(Control c) = 0;
};

// An alarm or appointment editor, as EstablishChime sees it.
class IChimeEditorWindow {
public:
    virtual ~IChimeEditorWindow() = default;
    // optChime(0) to optChime(4): the four standard chimes and "Custom".
    virtual bool chimeOptionValue(int option) const = 0;
    // tbxChime(row).
    virtual void setChimeText(int row, const QString &text) = 0;
    // Owner of the file dialog.
    virtual QWidget *dialogOwner() = 0;
};
