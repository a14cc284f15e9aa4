#pragma once
// What the desktop shell does with a window beyond Qt's own flags: keep it out
// of the taskbar, so that a clock that lives in the notification area does not
// also take a taskbar button, or put it back where there is no such area.

class QWidget;

namespace platform {

// Asks the window manager not to list the (shown) window in the taskbar, or,
// with `skip` false, to list it again. Call after every show: some window
// managers forget the request when a window is mapped again. Does nothing where
// the desktop offers no such request.
void setSkipTaskbar(QWidget *window, bool skip = true);

// Asks the window manager to offer no resizing, minimising, maximising or
// closing of the shown window (no close box), and no moving either unless
// `movable`. Call after every show. Does nothing where the desktop has no such
// request.
void setDialogFunctions(QWidget *window, bool movable);

} // namespace platform
