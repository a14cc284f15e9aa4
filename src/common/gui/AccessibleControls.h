#pragma once
// What assistive technology is told beyond the widgets' own: a Press action
// for controls that open a window when clicked but are no buttons (a row's
// time box, an appointment's date), next to the control's own role, name and
// text; and alerts, announced at once whatever has the focus.

#include <QAccessible>
#include <functional>

class QWidget;

// Gives `control` a Press action that runs `press`; `role` is what a screen
// reader calls the control. A text box keeps its text for the reader.
void SetPressAction(QWidget *control, QAccessible::Role role, std::function<void()> press);

// Has assistive technology announce `object` (a warning, a message that has
// just appeared) at once, as an alert.
void AnnounceAlert(QObject *object);
// Also told of every alert when set (for a test, which has no accessibility
// bus to listen on).
extern std::function<void(QObject *)> gfnAlertWatcher;
