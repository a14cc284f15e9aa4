#pragma once
// Fakes for every platform service, installed for the lifetime of one object.
// Tests add the fakes of later services (regional settings, dialogs, sound) by
// setting the matching member of `services` before calling install().

#include "common/UserData.h"
#include "common/stdBGenlCommon.h"
#include "platform/Desktop.h"
#include "platform/FakeClock.h"
#include "platform/MessageBox.h"
#include "platform/NotifyIcon.h"
#include "platform/Regional.h"
#include "platform/Services.h"
#include "platform/Settings.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

struct TestServices {
    platform::FakeClock clock;
    platform::MemorySettingsStore settings;
    platform::RecordingMessageBoxPresenter msgbox;
    platform::FakeDesktop desktop;
    platform::FakeNotifyIcon notifyIcon;
    platform::FakeRegional regional{platform::FakeRegional::us()};
    platform::Services services;
    QTemporaryDir appDir; // the program's folder for this test
    std::optional<platform::ServicesScope> scope;

    explicit TestServices(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 0)))
        : clock(std::move(start))
    {
        services.clock = &clock;
        services.timers = &clock;
        services.waiter = &clock;
        services.settings = &settings;
        services.msgbox = &msgbox;
        services.desktop = &desktop;
        services.notifyIcon = &notifyIcon;
        services.regional = &regional;
        install();
    }

    // (Re)installs `services`; call again after changing a member.
    void install()
    {
        scope.reset();
        scope.emplace(services);
        ResetErrorReportCountForTests();
        ResetBetterNowForTests();
        ResetExitStateForTests();
        SetAppPathForTests(appDir.path());
        // The user's data folder (where the default calendars live) and the
        // system's temporary folder are this test's own folder.
        SetUserDataFolderForTests(appDir.path());
        qputenv("TMPDIR", appDir.path().toLocal8Bit());
    }

    ~TestServices()
    {
        scope.reset();
        ResetErrorReportCountForTests();
        ResetExitStateForTests();
    }

    QString setting(const QString &section, const QString &key, const QString &def = QString()) const
    {
        return settings.getSetting(kAppTitle, section, key, def);
    }
    void setSetting(const QString &section, const QString &key, const QString &value)
    {
        settings.saveSetting(kAppTitle, section, key, value);
    }
};
