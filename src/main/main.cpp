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
#include "stdFAlarm.h"
#include "sysinfo/SettingChange.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char *argv[])
{
    platform::prepareGuiEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimwell"));
    QApplication::setQuitOnLastWindowClosed(false);

    // One clock per user and display: a second start shows the running clock's
    // window and ends here.
    platform::LocalInstance instance(platform::instanceServerName());
    if (instance.claim() == platform::LocalInstance::Role::Secondary)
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
    auto *mainWindow = new stdFAlarm;
    // A changed locale or date format reaches the appointment editor (loaded
    // hidden on first need).
    SettingChangeRelay settingChange(&systemInfo, [main = QPointer<stdFAlarm>(mainWindow)]() -> IAppointmentDates * {
        return main ? main->appointmentEditor() : nullptr;
    });
    mainWindow->Form_Load();
    QObject::connect(&instance, &platform::LocalInstance::activationRequested, mainWindow,
                     [] { BringMainWindowBack(); });
    return app.exec();
}
