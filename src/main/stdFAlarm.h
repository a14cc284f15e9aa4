#pragma once
// The main window: the four LCD displays, the "Alarm Message" line, the toolbar
// and menus, and the clock tick from which all timekeeping runs. Loading it
// starts the program; unloading it ends it.

#include "events/CalendarWindow.h"
#include "lcd/PictureBox.h"
#include "lcd/stdCLCD.h"
#include "stdFAlarmOpts.h"
#include "Session.h"
#include "common/AccessibleControls.h"
#include "timekeeping/Countdown.h"
#include "timekeeping/Stopwatch.h"
#include "timekeeping/TickCadence.h"
#include "timekeeping/TimekeepingWindow.h"
#include "TrayTip.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class EventEditors;
class IAppointmentDates;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class stdFAbout;
class stdFSetCtDn;
class stdFSetDate;
class stdFSetTime;
class stdFSysTray;

namespace platform {
class PeriodicTimer;
class CountdownTimer;
class WallSecondTimer;
} // namespace platform

// The windows the main window's commands open, built in their own folders and
// installed at start-up; a command whose window is not installed does nothing.
// Each returns the (loaded, hidden) window to show.
struct CommandWindows {
    std::function<QWidget *()> alarmEditor;       // stdFSetAlarms
    std::function<QWidget *()> appointmentEditor; // stdFSetAppts
    std::function<QWidget *()> setCountdown;      // stdFSetCtDn
};

class stdFAlarm : public QMainWindow,
                  public ICalendarWindow,
                  public ITimekeepingWindow,
                  public IDisplayHost {
    Q_OBJECT
public:
    explicit stdFAlarm(Session &session, QWidget *parent = nullptr);
    ~stdFAlarm() override;

    // ---- Start-up, activation, tick, resize, deferred show, shutdown ----
    void Form_Load();
    void Form_Activate();
    void tmrTollbrook_Timer(std::int32_t milliseconds);
    void Form_Resize();
    void pbxLCDDisp_Resize(int index);
    void tmrShowOtherForm_Timer();
    void SetCaptionTime();
    void Form_Unload();
    void Form_Terminate();
    // Deferred modal show of `form` centred on `caller`.
    void ShowOtherForm(QWidget *caller, QWidget *form);
    // Shows `form` modally now, as the session says (Session::modalShow);
    // returns when it is hidden or unloaded.
    void ShowModal(QWidget *form);
    // The windows the toolbar's commands open.
    CommandWindows &commandWindows() { return mCommandWindows; }
    // The run's session: the calendar, the timekeeping state and the window
    // registry.
    Session &session() { return mSession; }
    // Brings the window back from the notification area (the icon's Clock command).
    void RestoreFromTray();
    // How the next Form_Load starts: minimised to the notification area
    // (minimised in the ordinary way where there is none) instead of shown,
    // and with this calendar instead of the most recent one (empty: the most
    // recent one). A start that is never shown still reads its calendar, so
    // its alarms sound from the notification area.
    void setStartOptions(bool hidden, const QString &calendarPath);
    // Opens the calendar at path as File, Open does with a chosen file (the
    // save question first, then the file read and made the current one).
    void OpenCalendarFile(const QString &path);
    // A notification area came or went: the icon and the taskbar button follow.
    void TrayAvailabilityChanged(bool available);
    // Whether the window asks for a taskbar button: only where there is no
    // notification area for its icon.
    bool hasTaskbarButton() const { return mbTaskbarButton; }

    // ---- Commands ----
    void cmdSetupAlarms_Click();
    void cmdSetupAppts_Click();
    void cmdSetupCTDN_Click();
    void mnuClockOpts_Click();
    void mnuAbout_Click();
    void mnuMainHelp_Click();
    void mnuExitAlarm_Click();
    void cmdClearMsg_Click();
    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click() override;
    // A recent-file item (1..4): opens the file it lists.
    void mnuRecentFile_Click(int index);
    void SoundAlarm(const QString &strSoundQualPath);
    void cmdStartCtDn_Click();
    void cmdPauseCtDn_Click();
    void cmdQuitCtDn_Click();
    void CtDnARH_Tick(std::int32_t timeRemaining);
    void cmdStartSWatch_Click();
    void cmdStopSWatch_Click();
    void cmdClearSWatch_Click();

    // ---- ICalendarWindow ----
    QString recentFileCaption(int index) const;
    void setRecentFileCaption(int index, const QString &caption) override;
    bool recentFileVisible(int index) const override;
    void setRecentFileVisible(int index, bool visible) override;
    bool recentFileSeparatorVisible() const override;
    void setRecentFileSeparatorVisible(bool visible) override;
    void setWindowCaption(const QString &caption) override;
    void showCalendarNote(const QString &text) override;
    QWidget *dialogParent() override { return this; }

    // ---- ITimekeepingWindow ----
    bool isMainWindowVisible() const override;
    // Minimised: hidden in the notification area, or minimised where there is none.
    bool isMinimized() const override { return mbMinimised; }
    void setMessageCaption(const QString &text) override;
    QString messageCaption() const;
    void keepCaptionMinute() override;
    void focusControl(Control c) override;
    void setDisplayCaption(int index, const QString &text) override;
    QString displayCaption(int index) const;
    void showCountdownState(CountdownState s) override;
    void showStopwatchState(StopwatchState s) override;

    // ---- IDisplayHost ----
    stdCLCD &display(int index) override;
    QWidget *mask(int index) override;
    bool loading() const override { return mSession.gbLoading; }

    // ---- Controls ----
    QFrame *frmToolbar = nullptr;
    QToolButton *cmdSetupAlarms = nullptr, *cmdSetupAppts = nullptr, *cmdSetupCTDN = nullptr,
                *cmdClearMsg = nullptr;
    QLabel *lblMessage = nullptr, *lblMsgLabel = nullptr;
    // Tells a screen reader of a message that appears on the message line.
    Announcer mAlerts;
    QGroupBox *frmTime = nullptr, *frmCountDown = nullptr, *frmStopWatch = nullptr;
    QToolButton *cmdStartCtDn = nullptr, *cmdPauseCtDn = nullptr, *cmdQuitCtDn = nullptr;
    QToolButton *cmdStartSWatch = nullptr, *cmdStopSWatch = nullptr, *cmdClearSWatch = nullptr;
    QWidget *pbxCtDnLCDcontainer = nullptr;
    QLabel *lblCTDNtimeTitle = nullptr, *lblCTDNremainTitle = nullptr;
    std::array<PictureBox *, 4> pbxLCDmask{};
    std::array<PictureBox *, 4> pbxLCDDisp{};
    std::array<std::unique_ptr<stdCLCD>, 4> mLCD;

    QMenu *mnuFile = nullptr, *mnuView = nullptr, *mnuHelp = nullptr, *mnuCtDn = nullptr,
          *mnuSWatch = nullptr;
    QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr;
    QAction *mnuStartCtDn = nullptr, *mnuPauseCtDn = nullptr, *mnuContinueCtDn = nullptr,
            *mnuQuitCtDn = nullptr;
    QAction *mnuStartSWatch = nullptr, *mnuStopSWatch = nullptr, *mnuClearSWatch = nullptr;
    QAction *mnuClearMsg = nullptr;
    std::array<QAction *, 5> mnuRecentFile{}; // index 1..4
    QAction *mnusepFileList = nullptr;
    QAction *mnuExitAlarm = nullptr;
    QAction *mnuViewYr = nullptr, *mnuViewMo = nullptr, *mnusepViewOpts = nullptr,
            *mnuClockOpts = nullptr;
    QAction *mnuMainHelp = nullptr, *mnuAbout = nullptr;

    // ---- Timer objects ----
    std::unique_ptr<platform::WallSecondTimer> tmrTollbrook; // just after each wall-clock second
    std::unique_ptr<platform::CountdownTimer> CtDnARH;
    std::unique_ptr<platform::PeriodicTimer> tmrShowOtherForm;

    bool mbCalOpened = false;
    TrayTip mTrayTip; // the notification icon's tip, refreshed by the tick
    std::unique_ptr<Countdown> mCountdown;
    std::unique_ptr<Stopwatch> mStopwatch;
    std::unique_ptr<TickCadence> mTickCadence; // a tick each second, or each minute while minimised
    // The countdown's time left as display 2 shows it, in ms.
    std::int32_t countdownShownMs() const;
    QPointer<stdFAlarmOpts> mOptions;
    // The options window, loaded (hidden) on first use.
    stdFAlarmOpts *fOptionsWindow();
    // The About window this window opened, while it is loaded; else a new one.
    stdFAbout *fAboutWindow();

    // ---- The windows this window opens ----
    // The loaded ones that the icon's commands hide: the entry windows, the
    // editors, System Information and About, in that order.
    std::vector<QWidget *> fModalWindows() const;
    QPointer<stdFSysTray> mSysTray;      // the notification icon's window, from start-up
    QPointer<stdFAbout> mAbout;          // About
    QPointer<stdFSetCtDn> mSetCountdown; // Set Countdown
    QPointer<stdFSetTime> mSetTime;      // Set Time, for the editors' time boxes
    QPointer<stdFSetDate> mSetDate;      // Set Date, for the appointment editor's dates

    // ---- Calls into the calendar, timekeeping and options code (stdFAlarm_wiring.cpp) ----
    void InitTimekeeping();       // at load: countdown, stopwatch, the chime check
    void SetPopUpOption(bool on); // at load: the saved pop-up option
    void ActivateCalendarFiles(); // at load and activation: the current calendar and recent files
    void ScanEvents(const QDateTime &now); // each tick: the alarm and appointment scan
    void AskToSaveCalendar();              // at unload: save a changed calendar?
    void InitEditors();                    // the toolbar's alarm and appointment editors
    // The appointment editor, loaded hidden when it is not loaded yet.
    IAppointmentDates *appointmentEditor();
    QPointer<EventEditors> mEditors;
    CommandWindows mCommandWindows;
    Session &mSession;

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void buildControls();
    void buildMenus();
    QToolButton *pictureButton(QWidget *parent, const char *name, int x, int y, int w, int h,
                               int picture, const QString &tip);
    // Names a control and puts it at its place in twips within its container.
    void place(QWidget *control, const char *name, int x, int y, int w, int h) const;
    QRect twipsRect(int x, int y, int w, int h) const;

    // Centres the window with its frame, once the window manager has framed it.
    void CentreFramedWindow();

    // Shows the window at the end of start-up, or starts minimised.
    void ShowAtStart();
    // The calendar of start-up for a window that may never become active.
    void OpenStartCalendar();

    bool mbStartHidden = false;
    QString msStartCalendar;
    bool mbMinimised = false;
    // The minute of the day that SetCaptionTime last wrote into the caption;
    // -1 while the caption shows anything else.
    int mnCaptionMinute = -1;
    // The caption's time of day at the local time `now`, written anew when its
    // minute is not the one shown.
    void captionTimeAt(const QDateTime &now);
    void keepCaptionMinuteAt(const QDateTime &now);
    bool mbTaskbarButton = false;
    QPoint mStartPlace;           // where start-up put the client area
    bool mbCentredFramed = false; // centred with the frame known
    bool mbUnloading = false;
};
