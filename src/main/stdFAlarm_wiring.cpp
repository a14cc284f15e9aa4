// The main window's calls into the calendar, timekeeping and options code:
// each handler here is a one-line hand-over, so the window stays thin.
#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "dialogs/stdFSetCtDn.h"
#include "dialogs/stdFSetDate.h"
#include "dialogs/stdFSetTime.h"
#include "editors/EventEditors.h"
#include "editors/stdFSetAlarms.h"
#include "editors/stdFSetAppts.h"
#include "sysinfo/SettingChange.h"
#include "sysinfo/stdFAbout.h"
#include "sysinfo/stdFSysInfo.h"
#include "events/stdBAlarmOrCal.h"
#include "stdFAlarm.h"
#include "timekeeping/ChimeReadiness.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"

#include <QCheckBox>

// ---- Calendar files ----

void stdFAlarm::ActivateCalendarFiles()
{
    // The calendar code is told whether OpenCalendarFile has already opened a file, and it chooses
    // what activation does from that flag.
    ActivateCalendar(mSession.calendar, *this, mbCalOpened);
}

void stdFAlarm::AskToSaveCalendar()
{
    // The save prompt is given the calendar's current path, so it is about the file that is open
    // now.
    VerifySave(mSession.calendar, *this, mSession.calendar.currentPath());
}

void stdFAlarm::OpenCalendarFile(const QString &path)
{
    // The file is the open calendar from now on: the first activation only
    // refreshes the recent-file menu.
    mbCalOpened = true;
    OpenCalPath(mSession.calendar, *this, path);
    // At start-up a file that could not be read leaves no table: the most
    // recent calendar (or a new one) is opened instead, as without the file.
    if (mSession.calendar.gtEvents().empty()) {
        // Clearing the flag first makes the next call act as a plain start-up activation, as if no
        // file had been named.
        mbCalOpened = false;
        ActivateCalendarFiles();
    }
}

void stdFAlarm::mnuNew_Click()
{
    NewCal(mSession.calendar, *this);
}
void stdFAlarm::mnuOpen_Click()
{
    OpenCal(mSession.calendar, *this);
}
void stdFAlarm::mnuSave_Click()
{
    SaveCal(mSession.calendar, *this);
}
void stdFAlarm::mnuSaveAs_Click()
{
    SaveCalAs(mSession.calendar, *this);
}
void stdFAlarm::mnuRecentFile_Click(int index)
{
    OpenRecentCal(mSession.calendar, *this, index);
}

// ---- Alarm and appointment editors ----

void stdFAlarm::InitEditors()
{
    // The host bundles the calendar, timekeeping and chime state that the editors share with this
    // window. The callbacks set below send the editors' modal shows and entry windows back through
    // this window.
    EditorHost host(mSession.calendar, mSession.timekeeping, mSession.chimeReadiness);
    host.calendar = this;
    host.goCallerForm = &mSession.goCallerForm;
    // Editors show their windows through ShowModal, so a modalShow set on the session replaces the
    // default modal wait for them as well.
    host.showModal = [this](QWidget *w) { ShowModal(w); };
    host.setTimeWindow = [this](QWidget *editor) -> stdFSetTime * {
        // Both editors get their time-entry window from the one mSetTime member, along with the
        // caller, active and main form references.
        return fSetTimeWindow(
            mSetTime, FormRefs{mSession.goCallerForm, mSession.goActiveForm, mSession.goMainForm},
            editor);
    };
    host.setDateWindow = [this](QWidget *editor) -> stdFSetDate * {
        return fSetDateWindow(
            mSetDate, FormRefs{mSession.goCallerForm, mSession.goActiveForm, mSession.goMainForm},
            editor);
    };
    // The editors object is a QObject child of this window, so Qt deletes it together with the
    // window.
    mEditors = new EventEditors(std::move(host), this);
    // The command lambdas capture a QPointer, not mEditors itself. Once the editors object is
    // destroyed, they return null.
    QPointer<EventEditors> editors = mEditors;
    mCommandWindows.alarmEditor
        = [editors]() -> QWidget * { return editors ? editors->alarms() : nullptr; };
    mCommandWindows.appointmentEditor
        = [editors]() -> QWidget * { return editors ? editors->appointments() : nullptr; };
}

IAppointmentDates *stdFAlarm::appointmentEditor()
{
    // Null until InitEditors has run.
    return mEditors ? mEditors->appointments() : nullptr;
}

// ---- Scheduler and chimes ----

std::int32_t stdFAlarm::countdownShownMs() const
{
    // Zero when no countdown was built, which happens when CtDnARH was null at load.
    return mCountdown ? mCountdown->timeShown() : 0;
}

void stdFAlarm::ScanEvents(const QDateTime &now)
{
    ScanEventTable(*this, mSession.timekeeping, mSession.calendar, now);
    // The sound device is loaded only while a chime may come soon.
    mSession.chimeReadiness.Review(now);
}

void stdFAlarm::InitTimekeeping()
{
    Step("stdFAlarm.Form_Load", [this] {
        // The countdown is built only when the CtDnARH control exists. When it does not, the tick
        // cadence is still given the stopwatch, with a null countdown.
        if (CtDnARH)
            mCountdown = std::make_unique<Countdown>(*this, *CtDnARH, mSession.timekeeping,
                                                     mSession.calendar, mSession.chimeReadiness);
        mStopwatch = std::make_unique<Stopwatch>(*this);
        // Without tmrTollbrook there is no tick cadence, so nothing drives the counters from that
        // timer.
        if (tmrTollbrook) {
            mTickCadence = std::make_unique<TickCadence>(*tmrTollbrook, *this, mSession.calendar);
            mTickCadence->setCounters(mCountdown.get(), mStopwatch.get());
        }
    });
    InitChimes();
}

void stdFAlarm::SoundAlarm(const QString &strSoundQualPath)
{
    ::SoundAlarm(*this, mSession.timekeeping, strSoundQualPath, mSession.timekeeping.gsAlarmMessage);
}
void stdFAlarm::cmdClearMsg_Click()
{
    ClearMessage(*this, mSession.timekeeping);
}

// ---- Countdown and stopwatch ----

void stdFAlarm::cmdStartCtDn_Click()
{
    // Each counter handler does nothing when InitTimekeeping did not build its object.
    if (mCountdown)
        mCountdown->cmdStartCtDn_Click();
}
void stdFAlarm::cmdPauseCtDn_Click()
{
    if (mCountdown)
        mCountdown->cmdPauseCtDn_Click();
}
void stdFAlarm::cmdQuitCtDn_Click()
{
    if (mCountdown)
        mCountdown->cmdQuitCtDn_Click();
}
void stdFAlarm::CtDnARH_Tick(std::int32_t timeRemaining)
{
    if (mCountdown)
        mCountdown->CtDnARH_Tick(timeRemaining);
}
void stdFAlarm::cmdStartSWatch_Click()
{
    if (mStopwatch)
        mStopwatch->cmdStartSWatch_Click();
}
void stdFAlarm::cmdStopSWatch_Click()
{
    if (mStopwatch)
        mStopwatch->cmdStopSWatch_Click();
}
void stdFAlarm::cmdClearSWatch_Click()
{
    if (mStopwatch)
        mStopwatch->cmdClearSWatch_Click();
}

// ---- The windows this window opens ----

std::vector<QWidget *> stdFAlarm::fModalWindows() const
{
    std::vector<QWidget *> open;
    const auto add = [&open](QWidget *w) {
        // Null pointers and windows that are not loaded are dropped. The list order (entry
        // windows, editors, System Information, then About) is the order in which the tray hides
        // them.
        if (w && fIsLoaded(w))
            open.push_back(w);
    };
    add(mSetCountdown);
    add(mSetDate);
    add(mSetTime);
    if (mEditors) {
        add(mEditors->loadedAlarms());
        add(mEditors->loadedAppointments());
    }
    // System Information is reached through About, so it is looked for only when About exists, and
    // it is listed before About.
    if (mAbout)
        add(mAbout->loadedSysInfoWindow());
    add(mAbout);
    return open;
}

// ---- Options ----

stdFAlarmOpts *stdFAlarm::fOptionsWindow()
{
    // The options window is created on first use as a child of this window, and later calls return
    // the same window.
    if (!mOptions)
        mOptions = new stdFAlarmOpts(*this, mSession.timekeeping, this);
    return mOptions;
}

void stdFAlarm::SetPopUpOption(bool on)
{
    mSession.timekeeping.gbPopUpMessages = on;
    // Setting the check box creates the options window if it does not exist yet.
    Step("stdFAlarm.Form_Load", [this, on] { fOptionsWindow()->ckbxPopups->setChecked(on); });
}

void stdFAlarm::mnuClockOpts_Click()
{
    // With no session modalShow, this returns only once the options window is hidden or destroyed.
    Step("stdFAlarm.mnuClockOpts_Click", [this] { ShowModal(fOptionsWindow()); });
}
