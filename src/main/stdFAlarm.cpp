#include "stdFAlarm.h"

#include "ButtonPictures.h"
#include "EntryWindows.h"
#include "StartupSettings.h"
#include "common/AccessibleControls.h"
#include "common/FormPlacement.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/Twips.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "datetime/TimeTexts.h"
#include "datetime/stdBDateOps.h"
#include "datetime/SerialDate.h"
#include "events/CalendarRecovery.h"
#include "events/RecentFiles.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/NotifyIcon.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"
#include "platform/WindowShell.h"
#include "stdFSysTray.h"
#include "sysinfo/stdFAbout.h"
#include "timekeeping/Scheduler.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {
const QString kCaption = QStringLiteral("Tollbrook");

} // namespace

stdFAlarm::stdFAlarm(Session &session, QWidget *parent) : QMainWindow(parent), mSession(session)
{
    setObjectName(QStringLiteral("stdFAlarm"));
    // Fixed single border, minimise but no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(kCaption);
    setWindowIcon(pictures::programIcon());
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    buildMenus();
    buildControls();
    InitEditors();
    // A calendar another program changes is followed (read again, or asked
    // about before the next save).
    FollowCalendarFile(mSession.calendar, *this, this);
    // Fixed size: no resizing and, with most window managers, no maximise.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // the real size before start-up centres the window
}

stdFAlarm::~stdFAlarm()
{
    Form_Terminate();
}

// ---- Start-up ----

void stdFAlarm::Form_Load()
{
    const char *where = "stdFAlarm.Form_Load";
    mSession.goActiveForm = this;
    mSession.gbLoading = true;
    InitCommon();
    // Every window and message box of the program carries its icon.
    QApplication::setWindowIcon(windowIcon());
    RegisterLoadedForm(this);
    mSession.goMainForm = this;
    InstallEntryWindows(*this);
    mnuViewMo->setVisible(false);
    mnuViewYr->setVisible(false);
    mnusepViewOpts->setVisible(false);
    Step(where, [this] {
        TrayModals modals;
        modals.windowsToHide = [this] { return fModalWindows(); };
        modals.options = [this]() -> QWidget * {
            return mOptions && fIsLoaded(mOptions) ? mOptions.data() : nullptr;
        };
        auto *tray = new stdFSysTray(std::move(modals), this);
        mSysTray = tray;
        tray->setWindowFlags(Qt::Window); // a window of its own, never shown
        tray->Form_Load();
        connect(tray, &stdFSysTray::clockRequested, this,
                [this] { Step("stdFSysTray.mnuViewClock_Click", [this] { RestoreFromTray(); }); });
        connect(tray, &stdFSysTray::exitRequested, this, [this] {
            if (tmrTollbrook)
                tmrTollbrook->setEnabled(false);
        });
        AddSystrayIcon(tray, 0, 7, windowIcon(), kCaption, 512);
    });
    Step(where, [this] {
        // Without a notification area the window keeps a taskbar button; an
        // area that comes or goes later is announced by the icon.
        platform::INotifyIcon *icon = platform::services().notifyIcon;
        mbTaskbarButton = !fSystrayAvailable();
        icon->followAvailability();
        connect(icon, &platform::INotifyIcon::availabilityChanged, this,
                [this](bool available) { TrayAvailabilityChanged(available); });
    });
    CenterForm(this);
    mStartPlace = geometry().topLeft();
    Step(where, [] {
        platform::services().settings->setWriteFailureHandler([](const QString &reason) {
            fMsgBoxSafe(QStringLiteral("Settings could not be saved: ") + reason
                            + QStringLiteral(".\r\nChanged options and the recent-file list will be "
                                             "forgotten when the program ends."),
                        platform::MsgBoxStyle::Exclamation, QStringLiteral("NoTitle"));
        });
        platform::services().settings->setProblemHandler([](const QString &problem) {
            fMsgBoxSafe(problem, platform::MsgBoxStyle::Exclamation, QStringLiteral("NoTitle"));
        });
    });

    // Stored settings that cannot be used are reset to their defaults and all
    // named in one box once start-up is done.
    StartupSettings start = ReadStartupSettings();
    for (int i = 0; i < 4; ++i) {
        Step(where, [&] {
            auto lcd = std::make_unique<stdCLCD>();
            lcd->setContainer(pbxLCDDisp[size_t(i)]);
            lcd->setAlignment(2);
            lcd->setForeColor(start.foreColor);
            lcd->setBackColor(start.backColor);
            lcd->setAutoSize(1);
            mLCD[size_t(i)] = std::move(lcd);
        });
        Step(where, [&] { pbxLCDmask[size_t(i)]->setBackColor(start.backColor); });
    }
    const QString &T = start.countdownTime;

    Step(where, [&] {
        auto &s = platform::services();
        CtDnARH = std::make_unique<platform::CountdownTimer>(*s.timers, *s.clock);
        CtDnARH->setInterval(250);
        CtDnARH->setDuration(fHMSToMs(T));
        connect(CtDnARH.get(), &platform::CountdownTimer::Tick, this,
                [this](std::int32_t left) { CtDnARH_Tick(left); });
    });
    Step(where, [&] {
        auto &s = platform::services();
        tmrShowOtherForm = std::make_unique<platform::PeriodicTimer>(*s.timers, *s.clock);
        tmrShowOtherForm->setInterval(10);
        connect(tmrShowOtherForm.get(), &platform::PeriodicTimer::Timer, this,
                [this] { tmrShowOtherForm_Timer(); });
        // The tick comes just after each new second of the wall clock (and once
        // at once), so the idle clock wakes once a second.
        tmrTollbrook = std::make_unique<platform::WallSecondTimer>(*s.timers, *s.clock);
        connect(tmrTollbrook.get(), &platform::WallSecondTimer::Timer, this,
                [this](std::int32_t ms) { tmrTollbrook_Timer(ms); });
        tmrTollbrook->setEnabled(true);
    });
    setDisplayCaption(3, QStringLiteral("00:00:00:00"));
    InitTimekeeping();
    if (mCountdown)
        Step(where, [&] { mCountdown->setTimeToCount(fHMSToMs(T)); });
    cmdStartCtDn->setEnabled(true);
    cmdQuitCtDn->setEnabled(false);
    cmdPauseCtDn->setEnabled(false);
    SetFormFonts(this, QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                 QStringLiteral("Arial Narrow"), false);
    ShowAtStart();
    Step(where, [this] {
        if (StartSetting(QStringLiteral("PopUpAlarms"), QStringLiteral("1")) == QLatin1String("1"))
            SetPopUpOption(true);
    });
    mnuAbout->setText(QStringLiteral("About ") + gsAppTitle + QStringLiteral("..."));
    ReviewRecentFileCount(start.reset);
    ReportResetSettings(start.reset);
    mSession.gbLoading = false;
    OpenStartCalendar();
}

void stdFAlarm::setStartOptions(bool hidden, const QString &calendarPath)
{
    mbStartHidden = hidden;
    msStartCalendar = calendarPath;
}

void stdFAlarm::ShowAtStart()
{
    if (!mbStartHidden) {
        show();
        if (isVisible())
            activateWindow();
        return;
    }
    // Minimised from the start: the window is never shown where the icon
    // stands for it, and shows only its taskbar button where there is none.
    mbMinimised = true;
    if (fSystrayAvailable())
        SetCaptionTime();
    else
        showMinimized();
}

void stdFAlarm::OpenStartCalendar()
{
    if (!msStartCalendar.isEmpty()) {
        OpenCalendarFile(msStartCalendar);
        msStartCalendar.clear();
    } else {
        // The listed calendar is read now, not when the window first becomes
        // active: a desktop may never activate it (a clock started at login),
        // and its alarms must sound all the same. Becoming active later only
        // refreshes the recent-file menu.
        ActivateCalendarFiles();
    }
    // Changes kept when the last run was ended without asking are offered back.
    OfferRecovery(mSession.calendar, *this);
    // Reading names the calendar in the caption; minimised, it shows the time.
    if (mbMinimised)
        SetCaptionTime();
}

// ---- Becoming active ----

void stdFAlarm::Form_Activate()
{
    const char *where = "stdFAlarm.Form_Activate";
    mSession.goActiveForm = this;
    Step(where, [this] { ModifySystrayIcon(mSysTray, 0, 7, windowIcon(), mTrayTip.text(), 512); });
    // The recent-file menu is refreshed; with no file listed a new calendar is
    // started, otherwise the listed one is read the first time only.
    ActivateCalendarFiles();
}

bool stdFAlarm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !mbUnloading) {
        CentreFramedWindow();
        Form_Activate();
    }
    if (e->type() == QEvent::Show) {
        // The icon stands for the window; without it the window keeps its
        // taskbar button.
        QTimer::singleShot(0, this, [this] { platform::setSkipTaskbar(this, !mbTaskbarButton); });
    }
    return QMainWindow::event(e);
}

void stdFAlarm::CentreFramedWindow()
{
    // Start-up centres the window before the window manager has given it a
    // frame, so the title bar is left out of the height and the window stands
    // a little high; restoring from the notification area centres the framed
    // window. Once the frame is known, centre the framed window as a restore
    // would, unless the window has been moved since start-up.
    if (mbCentredFramed || !isVisible() || QMainWindow::isMinimized())
        return;
    if (frameGeometry().size() == geometry().size())
        return; // no frame known yet (or none at all)
    mbCentredFramed = true;
    if (geometry().topLeft() == mStartPlace)
        CenterForm(this);
}

// ---- The clock tick ----

void stdFAlarm::tmrTollbrook_Timer(std::int32_t)
{
    const char *where = "stdFAlarm.tmrTollbrook_Timer";
    // The wall-second timer ticks once in each second (and once more at once
    // when it is enabled again), so every tick does the whole work. Local time
    // is read once here and handed to every part of the tick: each reading
    // asks the time-zone database (a look at the zone file) again.
    const QDateTime now = platform::services().clock->nowLocal();
    ScanEvents(now);
    mTrayTip.refresh(*this, now);
    if (mTickCadence)
        mTickCadence->Review(now);
    if (!mbMinimised) {
        Step(where, [&] {
            QString text = fDateToStdTimeStr(fTimeOfDay(fWholeSeconds(now)), true);
            text.chop(1);
            setDisplayCaption(0, text);
        });
        return;
    }
    keepCaptionMinuteAt(now);
}

namespace {
int minuteOfDay(const QDateTime &t)
{
    return t.time().hour() * 60 + t.time().minute();
}
} // namespace

void stdFAlarm::SetCaptionTime()
{
    captionTimeAt(platform::services().clock->nowLocal());
}

void stdFAlarm::captionTimeAt(const QDateTime &now)
{
    Step("stdFAlarm.SetCaptionTime", [&] {
        setWindowTitle(fDateToStdTimeStr(fTimeOfDay(fWholeSeconds(now)), false));
        mnCaptionMinute = minuteOfDay(now);
    });
}

void stdFAlarm::keepCaptionMinute()
{
    keepCaptionMinuteAt(platform::services().clock->nowLocal());
}

void stdFAlarm::keepCaptionMinuteAt(const QDateTime &now)
{
    Step("stdFAlarm.tmrTollbrook_Timer", [&] {
        if (mnCaptionMinute != minuteOfDay(now))
            captionTimeAt(now);
    });
}

// ---- Minimise and restore ----

void stdFAlarm::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && !mbUnloading)
        Form_Resize();
}

void stdFAlarm::Form_Resize()
{
    if (QMainWindow::isMinimized()) {
        mbMinimised = true;
        // Without a notification area the icon could not bring the window back,
        // so the window then stays minimised in the ordinary way.
        if (fSystrayAvailable()) {
            // Hiding inside the state change confuses some window managers; do it
            // as soon as the event is over.
            QTimer::singleShot(0, this, [this] {
                if (mbMinimised)
                    hide();
            });
        }
        SetCaptionTime();
        if (mTickCadence)
            mTickCadence->Review();
        return;
    }
    mbMinimised = false;
    if (mTickCadence)
        mTickCadence->Review();
    // Display 0 is drawn again at once rather than at the next second: the
    // timer enabled anew ticks at once.
    if (tmrTollbrook && tmrTollbrook->enabled())
        tmrTollbrook->setEnabled(true);
    setWindowTitle(kCaption);
    mnCaptionMinute = -1;
    if (mSession.gbLoading)
        return;
    show();
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void stdFAlarm::TrayAvailabilityChanged(bool available)
{
    Step("stdFAlarm.TrayAvailabilityChanged", [&] {
        mbTaskbarButton = !available;
        if (available) {
            AddSystrayIcon(mSysTray, 0, 7, windowIcon(), mTrayTip.text(), 512);
            // Minimised, the window lives in the icon again.
            if (mbMinimised)
                hide();
        } else {
            DeleteSystrayIcon(mSysTray, 0);
            // A window hidden in the area that went away comes back minimised,
            // with its taskbar button as the way back.
            if (mbMinimised && !isVisible())
                showMinimized();
        }
        if (isVisible())
            platform::setSkipTaskbar(this, !mbTaskbarButton);
    });
}

void stdFAlarm::RestoreFromTray()
{
    mbMinimised = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    CenterForm(this);
    show();
    Form_Resize();
}

// ---- Display box resized ----

void stdFAlarm::pbxLCDDisp_Resize(int index)
{
    Step("stdFAlarm.pbxLCDDisp_Resize", [&] {
        if (index == 0) {
            const int h = fTwipsToPixelsY(450);
            if (pbxLCDDisp[0]->height() != h)
                pbxLCDDisp[0]->resize(pbxLCDDisp[0]->width(), h);
        } else if (mLCD[size_t(index)]) {
            mLCD[size_t(index)]->Redisplay();
        }
    });
}

// ---- Commands that open windows or end the program ----

void stdFAlarm::cmdSetupAlarms_Click()
{
    Step("stdFAlarm.cmdSetupAlarms_Click", [this] {
        if (auto &f = mCommandWindows.alarmEditor)
            ShowOtherForm(this, f());
    });
}

void stdFAlarm::cmdSetupAppts_Click()
{
    Step("stdFAlarm.cmdSetupAppts_Click", [this] {
        if (auto &f = mCommandWindows.appointmentEditor)
            ShowOtherForm(this, f());
    });
}

void stdFAlarm::cmdSetupCTDN_Click()
{
    cmdQuitCtDn_Click();
    Step("stdFAlarm.cmdSetupCTDN_Click", [this] {
        if (auto &f = mCommandWindows.setCountdown)
            ShowOtherForm(this, f());
    });
}

void stdFAlarm::mnuAbout_Click()
{
    Step("stdFAlarm.mnuAbout_Click", [this] { ShowModal(fAboutWindow()); });
}

stdFAbout *stdFAlarm::fAboutWindow()
{
    if (mAbout && fIsLoaded(mAbout))
        return mAbout;
    mAbout = new stdFAbout(this, [this](QWidget *w) { ShowModal(w); });
    return mAbout;
}

void stdFAlarm::mnuMainHelp_Click()
{
    Step("stdFAlarm.mnuMainHelp_Click",
         [this] { platform::services().desktop->helpShowContents(fHelpFilePath(), this); });
}

void stdFAlarm::mnuExitAlarm_Click()
{
    ExitApp();
}

// ---- Shutdown ----

void stdFAlarm::closeEvent(QCloseEvent *e)
{
    // Closing is never refused. The first close runs the unload; the close that
    // ExitApp's unloading sends again finds it under way.
    e->accept();
    if (!mbUnloading)
        Form_Unload();
}

void stdFAlarm::Form_Unload()
{
    mbUnloading = true;
    AskToSaveCalendar();
    // The next start reports the appointments that fall due from here on.
    SaveScannedUpTo(mSession.timekeeping);
    for (auto &lcd : mLCD)
        lcd.reset();
    if (mSysTray)
        DeleteSystrayIcon(mSysTray, 0);
    ExitApp();
}

void stdFAlarm::Form_Terminate()
{
    if (CtDnARH) {
        CtDnARH->setEnabled(false);
        CtDnARH.reset();
    }
    mTickCadence.reset();
    if (tmrTollbrook) {
        tmrTollbrook->setEnabled(false);
        tmrTollbrook.reset();
    }
    if (tmrShowOtherForm)
        tmrShowOtherForm.reset();
}

// ---- Window services for the calendar commands ----

QString stdFAlarm::recentFileCaption(int index) const
{
    return index >= 1 && index <= 4 ? mnuRecentFile[size_t(index)]->text() : QString();
}

void stdFAlarm::setRecentFileCaption(int index, const QString &caption)
{
    if (index >= 1 && index <= 4)
        mnuRecentFile[size_t(index)]->setText(caption);
}

bool stdFAlarm::recentFileVisible(int index) const
{
    return index >= 1 && index <= 4 && mnuRecentFile[size_t(index)]->isVisible();
}

void stdFAlarm::setRecentFileVisible(int index, bool visible)
{
    if (index >= 1 && index <= 4)
        mnuRecentFile[size_t(index)]->setVisible(visible);
}

bool stdFAlarm::recentFileSeparatorVisible() const
{
    return mnusepFileList->isVisible();
}

void stdFAlarm::setRecentFileSeparatorVisible(bool visible)
{
    mnusepFileList->setVisible(visible);
}

void stdFAlarm::setWindowCaption(const QString &caption)
{
    setWindowTitle(caption);
    mnCaptionMinute = -1;
    // Minimised, the caption shows the time of day; the next tick may be a
    // minute away.
    if (mbMinimised)
        SetCaptionTime();
}

// ---- Window services for timekeeping ----

bool stdFAlarm::isMainWindowVisible() const
{
    return isVisible() && !mbMinimised;
}

void stdFAlarm::setMessageCaption(const QString &text)
{
    // The line's accessible name is the message: setting it announces the
    // change to a screen reader (once; the label announces its own text only
    // while it has no name of its own).
    lblMessage->setAccessibleName(text);
    lblMessage->setText(text);
    // A message that appears on the shown window is announced at once, as an
    // alert, whatever has the focus.
    if (!text.isEmpty() && isMainWindowVisible())
        mAlerts.announceAlert(lblMessage);
}

void stdFAlarm::showCalendarNote(const QString &text)
{
    setMessageCaption(text);
}

QString stdFAlarm::messageCaption() const
{
    return lblMessage->text();
}

void stdFAlarm::focusControl(Control c)
{
    QWidget *w = c == CmdPauseCtDn ? cmdPauseCtDn : cmdStopSWatch;
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus();
}

void stdFAlarm::setDisplayCaption(int index, const QString &text)
{
    if (index < 0 || index > 3 || !mLCD[size_t(index)])
        return;
    // Only a changed caption is drawn again.
    if (mLCD[size_t(index)]->caption() == text)
        return;
    mLCD[size_t(index)]->setCaption(text);
}

QString stdFAlarm::displayCaption(int index) const
{
    if (index < 0 || index > 3 || !mLCD[size_t(index)])
        return QString();
    return mLCD[size_t(index)]->caption();
}

void stdFAlarm::showCountdownState(CountdownState s)
{
    // Each countdown control in each state: 1 on, 0 off, -1 left as it is.
    // Columns: Cleared, Running, Paused, Finished.
    struct Row {
        QObject *control;
        int on[4];
    };
    const Row rows[] = {
        {cmdStartCtDn, {1, 0, 1, 1}},  {cmdPauseCtDn, {0, 1, 0, 0}}, {cmdQuitCtDn, {0, 1, 1, -1}},
        {mnuStartCtDn, {1, 0, -1, 1}}, {mnuPauseCtDn, {0, 1, 0, 0}}, {mnuContinueCtDn, {0, 0, 1, 0}},
        {mnuQuitCtDn, {0, 1, 1, -1}},
    };
    if (mTickCadence)
        mTickCadence->Review();
    for (const Row &r : rows) {
        const int on = r.on[int(s)];
        if (on < 0)
            continue;
        if (auto *a = qobject_cast<QAction *>(r.control))
            a->setEnabled(on == 1);
        else if (auto *w = qobject_cast<QWidget *>(r.control))
            w->setEnabled(on == 1);
    }
}

void stdFAlarm::showStopwatchState(StopwatchState s)
{
    if (mTickCadence)
        mTickCadence->Review();
    // The stopwatch's menu items stay on; its buttons follow the state.
    switch (s) {
    case StopwatchState::Cleared:
        cmdStartSWatch->setEnabled(true);
        cmdStopSWatch->setEnabled(false);
        cmdClearSWatch->setEnabled(false);
        break;
    case StopwatchState::Running:
        cmdStopSWatch->setEnabled(true);
        cmdClearSWatch->setEnabled(true);
        break;
    case StopwatchState::Stopped:
        cmdStopSWatch->setEnabled(false);
        break;
    }
}

// ---- Window services for the options window ----

stdCLCD &stdFAlarm::display(int index)
{
    return *mLCD.at(size_t(index));
}

QWidget *stdFAlarm::mask(int index)
{
    return pbxLCDmask.at(size_t(index));
}
