// Events whose minute goes by unseen: the machine asleep across it, the clock
// set forward across it, or the program closed while an appointment fell due.
// The scan runs on the clock tick the main window uses (a tick just after each
// wall second), on the fake clock and its fake sleep.
#include "TimekeepingFixture.h"

#include "platform/Clock.h"
#include "platform/Timers.h"
#include "timekeeping/MissedEvents.h"

#include <QtTest>

#include <ctime>

using Fx = TimekeepingFixture;

namespace {

// The main window's tick driving the scan.
struct Ticking {
    explicit Ticking(Fx &fx) : tick(fx.env.clock, fx.env.clock)
    {
        QObject::connect(&tick, &platform::WallSecondTimer::Timer, [&fx] { fx.scan(); });
        tick.setEnabled(true);
    }
    platform::WallSecondTimer tick;
};

// A table row as "alarm 07:30 Wake up a.mid", "appt +0 07:40 Dentist c.mid",
// "alarm-off 07:30 Wake up" (day offset from 12/12/2026; chime optional).
EventRecord rowFrom(Fx &fx, const QString &spec)
{
    QStringList f = spec.split(QLatin1Char(' '));
    const QString kind = f.takeFirst();
    const bool appt = kind.startsWith(QLatin1String("appt"));
    const bool on = !kind.endsWith(QLatin1String("-off"));
    const int days = appt ? f.takeFirst().toInt() : 0;
    const QTime t = QTime::fromString(f.takeFirst(), QStringLiteral("hh:mm"));
    QString chime;
    if (!f.isEmpty() && f.last().contains(QLatin1Char('.')))
        chime = fx.chime(f.takeLast());
    const QString msg = f.join(QLatin1Char(' '));
    return appt ? Fx::appt(QDate(2026, 12, 12).addDays(days), t.hour(), t.minute(), msg, chime, on)
                : Fx::alarm(t.hour(), t.minute(), msg, chime, on);
}

QStringList fileNames(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

constexpr qint64 kMin = 60 * 1000;

} // namespace

class TestMissedEvents : public QObject {
    Q_OBJECT
private slots:
    // The program running while the wall clock jumps. "sleep" keeps the machine
    // asleep until `to`; "forward" and "back" set the wall clock to `to`. Within
    // a second of the jump the message line, the chimes and the pop-ups are as
    // given; then the clock runs on an hour and nothing more happens.
    void whileRunning_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QString>("jump");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("hidden");       // in the notification area, pop-ups on
        QTest::addColumn<QString>("line");      // the message line after the jump
        QTest::addColumn<QStringList>("plays"); // chimes started from the jump on
        QTest::addColumn<QString>("popUp");     // empty: none
        const QDate d(2026, 12, 12);
        const QStringList wakeUp{"alarm 07:30 Wake up a.mid"};
        QTest::newRow("sleep across an alarm, back 2 min after: chime")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 32, 10)) << wakeUp << false
            << "Missed: 07:30 AM Wake up" << QStringList{"a.mid"} << "";
        QTest::newRow("sleep across an alarm, back 30 min after: silent")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(8, 0, 10)) << wakeUp << false
            << "Missed: 07:30 AM Wake up" << QStringList{} << "";
        QTest::newRow("back at the 10th minute after: chime")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 40, 30)) << wakeUp << false
            << "Missed: 07:30 AM Wake up" << QStringList{"a.mid"} << "";
        QTest::newRow("back at the 11th minute after: silent")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 41, 0)) << wakeUp << false
            << "Missed: 07:30 AM Wake up" << QStringList{} << "";
        QTest::newRow("sleep across two alarms: one notice, the latest chimes")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 50))
            << QStringList{"alarm 07:45 Pills b.mid", "alarm 07:30 Wake up a.mid"} << false
            << "Missed: 07:30 AM Wake up; 07:45 AM Pills" << QStringList{"b.mid"} << "";
        QTest::newRow("sleep across an alarm and an appointment")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 45))
            << QStringList{"appt +0 07:40 Dentist c.mid", "alarm 07:30 Wake up a.mid"} << false
            << "Missed: 07:30 AM Wake up; 07:40 AM Dentist" << QStringList{"c.mid"} << "";
        QTest::newRow("switched-off events are not missed")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 35))
            << QStringList{"alarm-off 07:30 Off a.mid", "appt-off +0 07:31 Off too b.mid",
                           "alarm 07:20 Wake up c.mid"}
            << false << "Missed: 07:20 AM Wake up" << QStringList{} << "";
        QTest::newRow("woken inside the alarm's minute: it simply sounds")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 30, 20)) << wakeUp << false << "Wake up"
            << QStringList{"a.mid"} << "";
        QTest::newRow("asleep overnight")
            << QTime(22, 0) << "sleep" << QDateTime(d.addDays(1), QTime(7, 33)) << wakeUp << false
            << "Missed: 07:30 AM Wake up" << QStringList{"a.mid"} << "";
        QTest::newRow("asleep for days: reported once")
            << QTime(7, 0) << "sleep" << QDateTime(d.addDays(3), QTime(9, 0)) << wakeUp << false
            << "Missed: 07:30 AM Wake up" << QStringList{} << "";
        QTest::newRow("an appointment of an earlier day carries its date")
            << QTime(23, 0) << "sleep" << QDateTime(d.addDays(1), QTime(0, 30))
            << QStringList{"appt +0 23:30 Call home c.mid"} << false
            << "Missed: 12/12/2026 11:30 PM Call home" << QStringList{} << "";
        QTest::newRow("clock set forward across a minute")
            << QTime(7, 29, 30) << "forward" << QDateTime(d, QTime(7, 31, 10)) << wakeUp << false
            << "Missed: 07:30 AM Wake up" << QStringList{"a.mid"} << "";
        QTest::newRow("clock set back across a minute: nothing reported, it sounds as it comes")
            << QTime(7, 31) << "back" << QDateTime(d, QTime(7, 29, 50)) << wakeUp << false << ""
            << QStringList{"a.mid"} << "";
        QTest::newRow("hidden with pop-ups: the notice pops up after the chime")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(7, 32)) << wakeUp << true
            << "Missed: 07:30 AM Wake up" << QStringList{"a.mid"} << "Missed:\r\n   07:30 AM Wake up";
        QTest::newRow("hidden with pop-ups, no chime: the notice pops up")
            << QTime(7, 0) << "sleep" << QDateTime(d, QTime(8, 32))
            << QStringList{"alarm 07:30 Wake up a.mid", "alarm 07:45 Pills b.mid"} << true
            << "Missed: 07:30 AM Wake up; 07:45 AM Pills" << QStringList{}
            << "Missed:\r\n   07:30 AM Wake up\r\n   07:45 AM Pills";
    }
    void whileRunning()
    {
        QFETCH(QTime, from);
        QFETCH(QString, jump);
        QFETCH(QDateTime, to);
        QFETCH(QStringList, rows);
        QFETCH(bool, hidden);
        QFETCH(QString, line);
        QFETCH(QStringList, plays);
        QFETCH(QString, popUp);
        Fx fx(QDateTime(QDate(2026, 12, 12), from));
        fx.window.visible = !hidden;
        fx.tk.gbPopUpMessages = hidden;
        std::vector<EventRecord> table;
        for (const QString &r : rows)
            table.push_back(rowFrom(fx, r));
        fx.setTable(table);
        const std::vector<EventRecord> before = fx.calendar.gtEvents();
        Ticking ticking(fx);
        fx.env.clock.advance(2000);
        QVERIFY(fx.window.message.isEmpty());

        const qint64 jumpMs = fx.env.clock.nowLocal().msecsTo(to);
        if (jump == QLatin1String("sleep"))
            fx.env.clock.suspend(jumpMs);
        else
            fx.env.clock.setWallClock(to);
        fx.env.clock.advance(1000);
        QCOMPARE(fx.window.message, line);
        // A box shows only what was asked; the chime came before it.
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(popUp.isEmpty() ? 0 : 1));
        if (!popUp.isEmpty()) {
            QCOMPARE(fx.env.msgbox.shown[0].prompt, popUp);
            QCOMPARE(fx.env.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        }
        // The clock runs on: nothing is reported or sounded again.
        fx.env.clock.advance(60 * kMin);
        QCOMPARE(fileNames(fx.plays()), plays);
        QVERIFY(!fx.window.message.startsWith(QLatin1String("Missed")) || fx.window.message == line);
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(popUp.isEmpty() ? 0 : 1));
        QCOMPARE(fx.env.desktop.beeps, 0);
        // The records are left as they were.
        QCOMPARE(fx.calendar.gtEvents().size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(fx.calendar.gtEvents()[i].DateTime, before[i].DateTime);
            QCOMPARE(fx.calendar.gtEvents()[i].Enabled, before[i].Enabled);
        }
    }

    // A reported alarm rings again the next day as usual, and a missed one
    // that was only reported does not ring when the clock is then set back
    // across its minute.
    void reportedAlarmRingsNormallyTheNextDay()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 0)));
        fx.setTable({Fx::alarm(7, 30, "Wake up", fx.chime("a.mid"))});
        Ticking ticking(fx);
        fx.env.clock.advance(1000);
        fx.env.clock.suspend(45 * kMin); // 07:45
        fx.env.clock.advance(1000);
        QCOMPARE(fx.window.message, QStringLiteral("Missed: 07:30 AM Wake up"));
        QVERIFY(fx.plays().isEmpty());
        fx.env.clock.setWallClock(QDateTime(QDate(2026, 12, 12), QTime(7, 25)));
        fx.env.clock.advance(10 * kMin);
        QVERIFY(fx.plays().isEmpty());
        QCOMPARE(fx.window.message, QStringLiteral("Missed: 07:30 AM Wake up"));
        fx.env.clock.advance(qint64(24) * 60 * kMin); // through 07:35 the next day
        QCOMPARE(fileNames(fx.plays()), QStringList{"a.mid"});
        QCOMPARE(fx.window.message, QStringLiteral("Wake up"));
    }

    // The clock set back after an alarm rang, by a time server stepping it
    // back a moment or by the user: its minute comes round again, nothing is
    // reported, and it does not ring twice. It rings again the next day.
    // (A day of ticks in between is reportedAlarmRingsNormallyTheNextDay's.)
    void alarmDoesNotRingTwiceWhenTheClockIsSetBack_data()
    {
        QTest::addColumn<qint64>("afterMs"); // from the ringing to the set back
        QTest::addColumn<QTime>("setTo");
        QTest::newRow("a time server steps it back a second and a half")
            << qint64(0) << QTime(7, 29, 59);
        QTest::newRow("set back ten minutes") << 3 * kMin << QTime(7, 20, 30);
        QTest::newRow("set back into the night") << 3 * kMin << QTime(1, 0);
    }
    void alarmDoesNotRingTwiceWhenTheClockIsSetBack()
    {
        QFETCH(qint64, afterMs);
        QFETCH(QTime, setTo);
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 29, 58)));
        fx.setTable({Fx::alarm(7, 30, "Wake up", fx.chime("a.mid"))});
        Ticking ticking(fx);
        fx.env.clock.advance(2500); // rang at 07:30:00
        QCOMPARE(fx.plays().size(), 1);
        fx.env.clock.advance(afterMs);
        fx.env.clock.setWallClock(QDateTime(QDate(2026, 12, 12), setTo));
        fx.env.clock.advance(setTo.msecsTo(QTime(7, 40)));
        QCOMPARE(fx.plays().size(), 1);
        QCOMPARE(fx.window.message, QStringLiteral("Wake up"));
        // Asleep until just before it the next morning: it rings then.
        fx.env.clock.suspend(
            fx.env.clock.nowLocal().msecsTo(QDateTime(QDate(2026, 12, 13), QTime(7, 29, 30))));
        fx.env.clock.advance(kMin);
        QCOMPARE(fx.plays().size(), 2);
        QCOMPARE(fx.window.message, QStringLiteral("Wake up"));
    }

    // The program started after being closed: the appointments due since the
    // time it had scanned up to are reported once the calendar is read, with no
    // chime. `stored` is the setting as the previous run left it.
    void afterARestart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("plays");
        const QStringList dentist{"appt +0 09:00 Dentist c.mid"};
        QTest::newRow("due while closed")
            << "2026-12-12T08:55:00" << dentist << "Missed: 09:00 AM Dentist" << 0;
        QTest::newRow("stored with its UTC offset") << QDateTime(QDate(2026, 12, 12), QTime(8, 55))
                                                           .toOffsetFromUtc(3600 * 5)
                                                           .toString(Qt::ISODate)
                                                    << dentist << "Missed: 09:00 AM Dentist" << 0;
        QTest::newRow("due before the stored time") << "2026-12-12T09:05:00" << dentist << "" << 0;
        QTest::newRow("due in the minute of the start: sounds")
            << "2026-12-12T08:55:00" << QStringList{"appt +0 09:10 Dentist c.mid"} << "Dentist" << 1;
        QTest::newRow("first start: nothing stored") << "" << dentist << "" << 0;
        QTest::newRow("stored text unusable") << "yesterday" << dentist << "" << 0;
        QTest::newRow("stored time ahead of the clock") << "2026-12-13T08:00:00" << dentist << "" << 0;
        QTest::newRow("days closed: date shown, alarms not reported")
            << "2026-12-10T18:00:00"
            << QStringList{"alarm 07:30 Wake up a.mid", "appt -1 17:00 Gym b.mid",
                           "appt -2 17:00 Too early c.mid", "appt-off -1 18:00 Off d.mid"}
            << "Missed: 12/11/2026 05:00 PM Gym" << 0;
        QTest::newRow("two appointments, time order")
            << "2026-12-12T06:00:00"
            << QStringList{"appt +0 09:00 Dentist c.mid", "appt +0 08:00 Bank b.mid",
                           "appt +0 10:00 Later d.mid"}
            << "Missed: 08:00 AM Bank; 09:00 AM Dentist" << 0;
    }
    void afterARestart()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, rows);
        QFETCH(QString, line);
        QFETCH(int, plays);
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(9, 10)));
        if (!stored.isEmpty())
            fx.env.setSetting("ScannedUpTo", "1", stored);
        Ticking ticking(fx); // the first tick comes before the calendar is read
        QVERIFY(fx.calendar.gtEvents().empty());
        std::vector<EventRecord> table;
        for (const QString &r : rows)
            table.push_back(rowFrom(fx, r));
        fx.env.clock.advance(300);
        fx.setTable(table);
        fx.env.clock.advance(1000);
        QCOMPARE(fx.window.message, line);
        QCOMPARE(fx.plays().size(), plays);
        fx.env.clock.advance(10 * kMin);
        QCOMPARE(fx.window.message, line);
        QCOMPARE(fx.plays().size(), plays);
    }

    // The road from one run to the next through the settings: what the first
    // run wrote (on sounding, hourly, at exit) is what the second reads.
    void scannedUpToReachesTheNextStart_data()
    {
        QTest::addColumn<bool>("exitSaves");
        QTest::addColumn<qint64>("runMs"); // how long the first run lasts
        QTest::addColumn<QString>("line"); // the second run's message line at 13:00
        // Appointments at 10:00 (sounds in the first run) and 12:00.
        QTest::newRow("closed at 11:00, exit saved")
            << true << qint64(2 * 60) * kMin << "Missed: 12:00 PM Lunch";
        QTest::newRow("ended abruptly at 11:00")
            << false << qint64(2 * 60) * kMin << "Missed: 12:00 PM Lunch";
        QTest::newRow("closed at 12:30") << true << qint64(3 * 60 + 30) * kMin << "";
        QTest::newRow("ended abruptly at 12:30: written at 12:00's sounding")
            << false << qint64(3 * 60 + 30) * kMin << "";
    }
    void scannedUpToReachesTheNextStart()
    {
        QFETCH(bool, exitSaves);
        QFETCH(qint64, runMs);
        QFETCH(QString, line);
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        const std::vector<EventRecord> rows{
            Fx::appt(QDate(2026, 12, 12), 10, 0, "Meeting", fx.chime("m.mid")),
            Fx::appt(QDate(2026, 12, 12), 12, 0, "Lunch", fx.chime("l.mid"))};
        {
            Ticking ticking(fx);
            fx.setTable(rows);
            fx.env.clock.advance(runMs);
            if (exitSaves)
                SaveScannedUpTo(fx.tk);
        }
        // The next run: fresh state, the same settings, started at 13:00.
        fx.tk = TimekeepingState{};
        fx.calendar.reset();
        fx.window.message.clear();
        fx.env.clock.setWallClock(QDateTime(QDate(2026, 12, 12), QTime(13, 0)));
        Ticking ticking(fx);
        fx.env.clock.advance(300);
        fx.setTable(rows);
        fx.env.clock.advance(1000);
        QCOMPARE(fx.window.message, line);
    }

    // Without any event the time scanned up to is still written once an hour,
    // so a run that ends abruptly does not leave an old time behind.
    void scannedUpToIsWrittenHourly()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0, 500)));
        fx.setTable({Fx::alarm(6, 0, "Early")});
        Ticking ticking(fx);
        fx.env.clock.advance(59 * kMin);
        QVERIFY(fx.env.setting("ScannedUpTo", "1").isEmpty());
        fx.env.clock.advance(2 * kMin);
        const QDateTime written = QDateTime::fromString(fx.env.setting("ScannedUpTo", "1"), Qt::ISODate);
        QVERIFY(written.isValid());
        QVERIFY(qAbs(written.secsTo(QDateTime(QDate(2026, 12, 12), QTime(10, 0)))) <= 2);
        fx.env.clock.advance(60 * kMin);
        QVERIFY(QDateTime::fromString(fx.env.setting("ScannedUpTo", "1"), Qt::ISODate).time()
                >= QTime(11, 0));
    }

    // A box of the notice left open while the clock runs on: scans inside it
    // neither report the same events again nor lose the ones that fall due.
    void scansInsideTheNoticesBox()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 0)));
        fx.window.visible = false;
        fx.tk.gbPopUpMessages = true;
        fx.setTable({Fx::alarm(7, 30, "Wake up", fx.chime("a.mid")),
                     Fx::alarm(7, 36, "Kettle", fx.chime("k.mid"))});
        int depth = 0;
        fx.env.msgbox.onShow = [&](const auto &) {
            if (++depth == 1)
                fx.env.clock.advance(3 * kMin); // open until 07:37
            --depth;
        };
        Ticking ticking(fx);
        fx.env.clock.advance(1000);
        fx.env.clock.suspend(34 * kMin); // 07:34:01
        fx.env.clock.advance(1000);
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(2));
        QCOMPARE(fx.env.msgbox.shown[0].prompt, QStringLiteral("Missed:\r\n   07:30 AM Wake up"));
        QVERIFY(fx.env.msgbox.shown[1].prompt.startsWith(QStringLiteral("Alarm\r\n   Kettle")));
        QCOMPARE(fileNames(fx.plays()), (QStringList{"a.mid", "k.mid"}));
    }

    // The clocks the scan reads to tell a sleep from a clock set: the real
    // boot-time clock (it runs on while asleep) and the real monotonic clock
    // (it stands still meanwhile), bracketed by the system's own readings.
    void realClocksAreTheBootTimeAndMonotonicClocks()
    {
#if !defined(CLOCK_BOOTTIME)
        QSKIP("the boot-time clock is Linux's");
#else
        platform::SystemClock real;
        platform::Services s;
        s.clock = &real;
        platform::ServicesScope scope(s);
        const auto ms = [](clockid_t id) {
            timespec ts{};
            clock_gettime(id, &ts);
            return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
        };
        const std::int64_t wallBefore = QDateTime::currentMSecsSinceEpoch();
        const std::int64_t bootBefore = ms(CLOCK_BOOTTIME);
        const std::int64_t monoBefore = ms(CLOCK_MONOTONIC);
        const ScanReading r = fReadClocks();
        const std::int64_t monoAfter = ms(CLOCK_MONOTONIC);
        const std::int64_t bootAfter = ms(CLOCK_BOOTTIME);
        QVERIFY(bootBefore <= r.monotonicMs && r.monotonicMs <= bootAfter);
        const std::int64_t wallAfter = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(wallBefore <= r.wallMs && r.wallMs <= wallAfter);
        QVERIFY(monoBefore <= r.awakeMs && r.awakeMs <= monoAfter);
        QVERIFY(r.monotonicMs >= r.awakeMs); // the machine has been awake no longer than up
        // Two readings in a row: no sleep and no clock set between them.
        const ClockGap g = fClockGap(r, fReadClocks());
        QVERIFY(g.sleptMs >= 0 && g.sleptMs < 50);
        QVERIFY(qAbs(g.steppedMs) < 50);
#endif
    }

    // The fake sleep as the scan sees it: the time asleep on the boot-time
    // clock only, the wall clock unchanged otherwise; a clock set is a step.
    void fakeSleepAndClockSetAreToldApart()
    {
        Fx fx;
        const ScanReading a = fReadClocks();
        fx.env.clock.advance(500);
        fx.env.clock.suspend(20 * kMin);
        fx.env.clock.advance(500);
        const ScanReading b = fReadClocks();
        fx.env.clock.setWallClock(fx.env.clock.nowLocal().addSecs(-300));
        fx.env.clock.advance(1000);
        const ScanReading c = fReadClocks();
        const ClockGap slept = fClockGap(a, b);
        QCOMPARE(slept.wallMs, 20 * kMin + 1000);
        QCOMPARE(slept.sleptMs, 20 * kMin);
        QCOMPARE(slept.steppedMs, qint64(0));
        const ClockGap setBack = fClockGap(b, c);
        QCOMPARE(setBack.wallMs, qint64(1000 - 300 * 1000));
        QCOMPARE(setBack.sleptMs, qint64(0));
        QCOMPARE(setBack.steppedMs, qint64(-300 * 1000));
    }
};

QTEST_GUILESS_MAIN(TestMissedEvents)
#include "test_missed_events.moc"
