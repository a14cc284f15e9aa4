#pragma once
// What one run of the program holds in one place: made in main() (by test
// fixtures in tests) and handed to the main window, which hands it on to the
// windows it opens. The domain code gets the parts it works on by reference.

#include "common/CommonRun.h"
#include "events/CalendarDocument.h"
#include "timekeeping/ChimeReadiness.h"
#include "timekeeping/TimekeepingState.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class Session {
public:
    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // ---- The error reporter, the loaded windows and the shutdown flags ----
    // (slReportCount, gbMsgBoxShowing, sLoadedForms, sbExiting, ...): the
    // general services work on this run while the session lives.
    CommonRun common;
    CommonRunScope commonScope{common};

    // ---- The open calendar ----
    CalendarDocument calendar;

    // ---- What the scheduler, the chimes and the countdown keep between ticks ----
    TimekeepingState timekeeping;
    // Whether a chime may come soon, so the sound device is loaded ahead.
    ChimeReadiness chimeReadiness{calendar, timekeeping};

    // ---- The window registry ----
    bool gbLoading = false;         // the main window's start-up is running
    QPointer<QWidget> goMainForm;   // the main window, once it is loaded
    QPointer<QWidget> goActiveForm; // the window last activated
    QPointer<QWidget> goCallerForm; // the window that asked for another
    QPointer<QWidget> goFormToShow; // the window the deferred modal show is to show

    // How a window is shown modally (returns when it is hidden or unloaded);
    // empty: the main window's own modal show. Tests record the call here.
    std::function<void(QWidget *)> modalShow;
};
