/*
 * Creates each editor on the first call to alarms() or appointments(); the guarded pointers read
 * null once an editor is destroyed, so the next call creates a new one.
 */
#include "EventEditors.h"

#include "stdFSetAlarms.h"
#include "stdFSetAppts.h"

EventEditors::EventEditors(EditorHost host, QWidget *mainWindow)
    : QObject(mainWindow), mHost(std::move(host)), mMainWindow(mainWindow)
{
}

EventEditors::~EventEditors() = default;

stdFSetAlarms *EventEditors::alarms()
{
    if (!mAlarms)
        mAlarms = new stdFSetAlarms(*this, mMainWindow);
    return mAlarms;
}

stdFSetAppts *EventEditors::appointments()
{
    if (!mAppts)
        mAppts = new stdFSetAppts(*this, mMainWindow);
    return mAppts;
}

// Never creates the editor, unlike alarms().
stdFSetAlarms *EventEditors::loadedAlarms() const
{
    return mAlarms;
}

stdFSetAppts *EventEditors::loadedAppointments() const
{
    return mAppts;
}
