#pragma once
// What assistive technology is told beyond the widgets' own: a Press action
// for controls that open a window when clicked but are no buttons (a row's
// time box, an appointment's date), next to the control's own role, name and
// text; and alerts, announced at once whatever has the focus.

#include <QAccessible>
#include <QObject>
#include <functional>

class QWidget;

// Gives `control` a Press action that runs `press`; `role` is what a screen
// reader calls the control. A text box keeps its text for the reader.
void SetPressAction(QWidget *control, QAccessible::Role role, std::function<void()> press);

// Has assistive technology announce controls (a warning, a message that has
// just appeared) at once, as alerts. A window that shows such messages owns
// one; `alerted` tells of each alert as it goes out, for whoever wants to
// know (a test, which has no accessibility bus to listen on).
class Announcer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Announces `object` at once, as an alert; nothing for null.
    void announceAlert(QObject *object);

signals:
    void alerted(QObject *object);
};
