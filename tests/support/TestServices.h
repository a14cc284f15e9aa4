#pragma once
// Fakes for every platform service, installed for the lifetime of one object,
// and the general services started afresh on them, with a run of their own
// (error reports, loaded windows) for as long as the object lives. Tests replace a fake by
// setting the matching member of `services` and calling install() again.

#include "common/CommonRun.h"
#include "common/stdBGenlCommon.h"
#include "platform/FakeClock.h"
#include "platform/Fakes.h"
#include "platform/FileStore.h"
#include "platform/Services.h"

#include <QTemporaryDir>
#include <optional>

struct TestServices {
    platform::FakeClock clock;
    platform::MemorySettingsStore settings;
    platform::RecordingMessageBoxPresenter msgbox;
    platform::FakeDesktop desktop;
    platform::FakeNotifyIcon notifyIcon;
    platform::FakeRegional regional{platform::FakeRegional::us()};
    platform::FakeFileDialogs fileDialogs;
    platform::FakeColorDialog colorDialog;
    platform::RecordingSoundDevice sound;
    platform::FakeSystemInfo systemInfo; // every query fails until a test gives it facts
    platform::FakeFileService files;
    platform::SaveOptions saves; // journals in this test's folder; faults as a test sets them
    platform::Services services;
    QTemporaryDir appDir; // the program's folder and the temporary folder of this test
    std::optional<platform::ServicesScope> scope;
    CommonRun common;
    CommonRunScope commonScope{common};

    explicit TestServices(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 0)))
        : clock(std::move(start))
    {
        desktop.programDir = appDir.path();
        desktop.tempDir = appDir.path();
        desktop.userDataDir = appDir.path();
        services.clock = &clock;
        services.timers = &clock;
        services.waiter = &clock;
        services.settings = &settings;
        services.msgbox = &msgbox;
        services.desktop = &desktop;
        services.notifyIcon = &notifyIcon;
        services.regional = &regional;
        services.fileDialogs = &fileDialogs;
        services.colorDialog = &colorDialog;
        services.sound = &sound;
        services.systemInfo = &systemInfo;
        services.files = &files;
        saves.journalFolder = appDir.filePath(QStringLiteral(".journal"));
        services.saves = &saves;
        install();
    }

    // (Re)installs `services` and starts the general services on them.
    void install()
    {
        scope.reset();
        scope.emplace(services);
        InitCommon();
        // Code that still asks the system for its temporary folder finds this
        // test's own folder too.
        qputenv("TMPDIR", appDir.path().toLocal8Bit());
    }

    QString setting(const QString &section, const QString &key, const QString &def = QString()) const
    {
        return settings.getSetting(gsAppTitle, section, key, def);
    }
    void setSetting(const QString &section, const QString &key, const QString &value)
    {
        settings.saveSetting(gsAppTitle, section, key, value);
    }
};
