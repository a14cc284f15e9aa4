// Brimwell: installs the real platform services and loads the main window,
// which runs the program from there on.
#include "platform/Clock.h"
#include "platform/ColorDialog.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/NotifyIcon.h"
#include "platform/Regional.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Sound.h"
#include "platform/SoundModule.h"
#include "platform/SystemInfo.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"
#include "platform/GuiEnvironment.h"
#include "platform/QtColorDialog.h"
#include "platform/QtDesktop.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtMessageBox.h"
#include "platform/QtNotifyIcon.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/instance/LocalInstance.h"
#include "SessionEnd.h"
#include "SingleInstance.h"
#include "events/CalendarRecovery.h"
#include "startup/CommandLine.h"
#include "stdFAlarm.h"
#include "sysinfo/SettingChange.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSessionManager>
#include <cstdio>
#include <optional>

namespace {

// The command line, answered before anything of the clock exists (so help and
// version work on a terminal without a display, and a refused start leaves
// nothing behind). Returns the exit status when the start ends here.
std::optional<int> answerCommandLine(int argc, char *argv[], startup::StartRequest &request)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    request = startup::fParseCommandLine(args, QDir::currentPath());
    if (request.action == startup::StartRequest::Action::Run)
        return std::nullopt;
    std::FILE *out = request.action == startup::StartRequest::Action::Refuse ? stderr : stdout;
    std::fputs(request.text.toLocal8Bit().constData(), out);
    std::fflush(out);
    return request.exitStatus();
}

} // namespace

int main(int argc, char *argv[])
{
    startup::StartRequest request;
    if (const std::optional<int> status = answerCommandLine(argc, argv, request))
        return *status;

    platform::prepareGuiEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimwell"));
    QApplication::setApplicationVersion(startup::fProgramVersion());
    QApplication::setQuitOnLastWindowClosed(false);

    // One clock per user and display: a second start shows the running clock's
    // window, or has it open the calendar given, and ends here. A hidden start
    // (at login) leaves a running clock as it is.
    platform::InstanceChannel instance;
    const QByteArray ask = !request.calendarPath.isEmpty()
        ? platform::LocalInstance::openRequest(request.calendarPath)
        : request.hidden ? platform::LocalInstance::pingRequest()
                         : platform::LocalInstance::showRequest();
    if (instance.claim(3000, ask) == platform::InstanceChannel::Role::Secondary)
        return 0;

    platform::SystemClock clock;
    platform::QtTimerSource timers;
    platform::EventLoopWaiter waiter;
    platform::QtSettingsStore settings;
    platform::QtMessageBoxPresenter msgbox;
    platform::QtDesktop desktop;
    platform::QtNotifyIcon notifyIcon;
    platform::QtRegionalSettings regional;
    platform::QtFileDialogs fileDialogs;
    platform::QtColorDialog colorDialog;
    platform::QtSystemInfo systemInfo;
    // The audio output is loaded when a chime may come, not now.
    platform::LazySoundDevice sound;

    platform::Services s;
    s.clock = &clock;
    s.timers = &timers;
    s.waiter = &waiter;
    s.settings = &settings;
    s.msgbox = &msgbox;
    s.desktop = &desktop;
    s.notifyIcon = &notifyIcon;
    s.regional = &regional;
    s.fileDialogs = &fileDialogs;
    s.colorDialog = &colorDialog;
    s.sound = &sound;
    s.systemInfo = &systemInfo;
    platform::ServicesScope scope(s);

    // The main window lives until the process ends; ExitApp ends it.
    // The run's session outlives every window.
    Session session;
    auto *mainWindow = new stdFAlarm(session);
    mainWindow->setStartOptions(request.hidden, request.calendarPath);
    // A changed locale or date format reaches the appointment editor (loaded
    // hidden on first need).
    SettingChangeRelay settingChange(&systemInfo,
                                     [main = QPointer<stdFAlarm>(mainWindow)]() -> IAppointmentDates * {
                                         return main ? main->appointmentEditor() : nullptr;
                                     });
    // The end of the session: the commit-data request asks as Exit does;
    // SIGTERM and SIGHUP keep a changed calendar for the next start.
    SessionEnd sessionEnd({[main = QPointer<stdFAlarm>(mainWindow)] {
                               if (main)
                                   main->AskToSaveCalendar();
                           },
                           [&session] { KeepChangesForRecovery(session.calendar); },
                           {}});
    sessionEnd.catchTerminationSignals();
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &sessionEnd,
                     qOverload<QSessionManager &>(&SessionEnd::commitData));
    mainWindow->Form_Load();
    QObject::connect(&instance, &platform::InstanceChannel::activationRequested, mainWindow,
                     [mainWindow] { BringMainWindowBack(*mainWindow); });
    CalendarHandOver handOver(*mainWindow);
    QObject::connect(&instance, &platform::InstanceChannel::openRequested, &handOver,
                     &CalendarHandOver::request);
    return app.exec();
}
