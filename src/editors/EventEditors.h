#pragma once
// The alarm and appointment editors of the program, made on first use, and
// what they need of the program around them.

#include <QObject>
#include <QPointer>
#include <functional>

class CalendarDocument;
class ChimeReadiness;
class ICalendarWindow;
struct TimekeepingState;
class QWidget;
class stdFSetAlarms;
class stdFSetAppts;
class stdFSetDate;
class stdFSetTime;

// What the editors need of the program around them. The main window fills it
// from its session.
struct EditorHost {
    EditorHost(CalendarDocument &calendarDocument, TimekeepingState &timekeepingState,
               ChimeReadiness &readiness)
        : document(calendarDocument), timekeeping(timekeepingState), chimeReadiness(readiness)
    {
    }

    // The open calendar, whose rows the editors show and store.
    CalendarDocument &document;
    // What has sounded: a row stored anew sounds again.
    TimekeepingState &timekeeping;
    // Hears when an editor's test play is chosen.
    ChimeReadiness &chimeReadiness;
    // The main window, whose current calendar SaveEvent stores into.
    ICalendarWindow *calendar = nullptr;
    // goCallerForm: the window that asked for another (owned by the main window).
    QPointer<QWidget> *goCallerForm = nullptr;
    // Shows a window modally; returns when it is hidden or unloaded.
    std::function<void(QWidget *)> showModal;
    // The Set Time and Set Date windows, loaded on use over the editor that
    // asks; null while there is none.
    std::function<stdFSetTime *(QWidget *editor)> setTimeWindow;
    std::function<stdFSetDate *(QWidget *editor)> setDateWindow;
};

// Owns the two editors (loaded on first use, hidden rather than unloaded) so
// that each can reach the other.
class EventEditors : public QObject {
    Q_OBJECT
public:
    EventEditors(EditorHost host, QWidget *mainWindow);
    ~EventEditors() override;

    stdFSetAlarms *alarms();
    stdFSetAppts *appointments();
    // The editors if they are loaded, else null.
    stdFSetAlarms *loadedAlarms() const;
    stdFSetAppts *loadedAppointments() const;
    const EditorHost &host() const { return mHost; }

private:
    EditorHost mHost;
    QWidget *mMainWindow;
    QPointer<stdFSetAlarms> mAlarms;
    QPointer<stdFSetAppts> mAppts;
};
