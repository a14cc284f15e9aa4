#pragma once
// What the timekeeping code (scheduler, chimes, countdown, stopwatch) needs of
// the main window, and what the chime code needs of an editor window. The
// windows implement these; tests use small doubles.

#include <QString>

class QWidget;

// Where the countdown stands. The main window maps each state to its countdown
// buttons and menu items.
enum class CountdownState {
    Cleared, // at start-up and after Clear: display 2 shows the time to count
    Running,
    Paused,
    Finished, // ran down to zero
};

// Where the stopwatch stands; the main window maps it to its stopwatch controls.
enum class StopwatchState {
    Cleared, // at start-up and after Clear
    Running,
    Stopped,
};

class ITimekeepingWindow {
public:
    virtual ~ITimekeepingWindow() = default;

    // Shown on the desktop (false while minimised to the notification area).
    virtual bool isMainWindowVisible() const = 0;
    virtual bool isMinimized() const = 0;

    // The "Alarm Message" line (lblMessage).
    virtual void setMessageCaption(const QString &text) = 0;

    // The four displays: 0 current time, 1 time to count, 2 time remaining,
    // 3 stopwatch. They only show what their owners hold.
    virtual void setDisplayCaption(int index, const QString &text) = 0;

    // Minimised, the window caption shows the time of day without seconds:
    // written anew when the minute it shows is not the current one.
    virtual void keepCaptionMinute() = 0;

    // The countdown or the stopwatch changed its state.
    virtual void showCountdownState(CountdownState s) = 0;
    virtual void showStopwatchState(StopwatchState s) = 0;

    enum Control {
        CmdPauseCtDn,
        CmdStopSWatch
    };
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
