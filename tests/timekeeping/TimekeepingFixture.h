#pragma once
// The fakes every timekeeping test needs: TestServices with a recording sound
// device and US regional settings, a fake main window, a calendar document, a
// scheduler state and a chime outlook of its own (as a session holds them),
// and helpers to build rows and chime files.

#include "FakeTimekeepingWindow.h"
#include "TestServices.h"
#include "timekeeping/ChimeReadiness.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"

#include "datetime/SerialDate.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/FileDialogs.h"
#include "platform/Regional.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

struct TimekeepingFixture {
    TestServices env;
    platform::RecordingSoundDevice sound;
    platform::FakeRegional regional{platform::FakeRegional::us()};
    platform::FakeFileDialogs fileDialogs;
    FakeTimekeepingWindow window;
    CalendarDocument calendar;
    TimekeepingState tk;
    ChimeReadiness readiness{calendar, tk};

    explicit TimekeepingFixture(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 0)))
        : env(std::move(start))
    {
        env.services.sound = &sound;
        env.services.regional = &regional;
        env.services.fileDialogs = &fileDialogs;
        env.install();
    }

    // A chime file in the program's folder; returns its full path.
    QString chime(const QString &name)
    {
        const QString path = env.appDir.path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("MThd");
        return path;
    }

    static EventRecord alarm(int h, int m, const QString &msg, const QString &chime = QString(),
                             bool on = true)
    {
        return EventRecord{QStringLiteral("Alarm"), fDateFromParts(1899, 12, 30, h, m).days(), msg,
                           std::int16_t(on ? -1 : 0), chime};
    }
    static EventRecord appt(QDate d, int h, int m, const QString &msg, const QString &chime = QString(),
                            bool on = true)
    {
        return EventRecord{QStringLiteral("Appointment"),
                           fDateFromParts(d.year(), d.month(), d.day(), h, m).days(), msg,
                           std::int16_t(on ? -1 : 0), chime};
    }
    // Replaces the table with a fresh header and these rows.
    void setTable(const std::vector<EventRecord> &rows)
    {
        std::vector<EventRecord> table{fFreshHeader(int(rows.size()))};
        table.insert(table.end(), rows.begin(), rows.end());
        calendar.setEvents(std::move(table));
    }

    // The "Play ..." commands sent so far.
    QStringList plays() const
    {
        QStringList out;
        for (const QString &c : sound.commands)
            if (c.startsWith(QLatin1String("Play ")))
                out << c.mid(5);
        return out;
    }
    // One scan of the table at the clock's now.
    void scan() { ScanEventTable(window, tk, calendar); }
    // Advances to wall time t (forward only) and runs one scan.
    void scanAt(const QDateTime &t)
    {
        env.clock.advance(env.clock.nowLocal().msecsTo(t));
        scan();
    }
    QDateTime at(int h, int m, int s = 0, int dayOffset = 0) const
    {
        return QDateTime(QDate(2026, 12, 12).addDays(dayOffset), QTime(h, m, s));
    }
};
