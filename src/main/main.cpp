// Brimwell: installs the real platform services and loads the main window,
// which runs the program from there on.
#include "platform/Clock.h"
#include "platform/ColorDialog.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/GuiEnvironment.h"
#include "platform/MessageBox.h"
#include "platform/NotifyIcon.h"
#include "platform/Regional.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Sound.h"
#include "platform/SystemInfo.h"
#include "platform/sound/AudioSoundDevice.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"
#include "platform/instance/LocalInstance.h"
#include "SingleInstance.h"
#include "startup/CommandLine.h"
#include "stdFAlarm.h"
#include "sysinfo/SettingChange.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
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
    platform::LocalInstance instance(platform::instanceServerName());
    const QByteArray ask = !request.calendarPath.isEmpty()
        ? platform::LocalInstance::openRequest(request.calendarPath)
        : request.hidden ? platform::LocalInstance::pingRequest()
                         : platform::LocalInstance::showRequest();
    if (instance.claim(3000, ask) == platform::LocalInstance::Role::Secondary)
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
    // The soundfont is loaded here, before the first tick, so a chime starts at once.
    std::unique_ptr<platform::ISoundDevice> sound = platform::sound::CreateAudioSoundDevice();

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
    s.sound = sound.get();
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
    mainWindow->Form_Load();
    QObject::connect(&instance, &platform::LocalInstance::activationRequested, mainWindow,
                     [mainWindow] { BringMainWindowBack(*mainWindow); });
    CalendarHandOver handOver(*mainWindow);
    QObject::connect(&instance, &platform::LocalInstance::openRequested, &handOver,
                     &CalendarHandOver::request);
    return app.exec();
}
