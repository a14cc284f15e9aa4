// The event scan of the clock tick: when alarms and appointments fall due, how
// they are made known, their positions' flags, the limits, and what happens when
// ticks run while a box of an earlier tick is still open.
#include "TimekeepingFixture.h"

#include "platform/Timers.h"

#include <QtTest>

using Fx = TimekeepingFixture;

// Each slot builds its own fixture at a fixed local start time and loads an event table with
// setTable. It then drives the scan in one of three ways: by calling scan directly, by calling
// scanAt at chosen times, or through a PeriodicTimer on the fixture clock, where advancing the
// clock makes the timer fire and run a scan. Results are read from chime plays, beeps, the window
// message, the message boxes shown and the per-position sounded flags.
class TestScheduler : public QObject {
    Q_OBJECT
private slots:
    void alarmSoundsOnceInItsMinuteAndAgainNextDay()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 29, 50)));
        const QString piano = fx.chime("AlmPiano.Mid");
        fx.setTable({Fx::alarm(7, 30, "Wake up", piano)});
        // The timer is built on the fixture clock, so only fx.env.clock.advance makes it fire, and
        // each firing runs one scan.
        platform::PeriodicTimer tick(fx.env.clock, fx.env.clock);
        connect(&tick, &platform::PeriodicTimer::Timer, [&] { fx.scan(); });
        tick.setInterval(300);
        tick.setEnabled(true);

        // Starting at 07:29:50, 9900 ms leaves the clock 100 ms short of 07:30, so the last tick
        // before the alarm's minute must stay silent.
        fx.env.clock.advance(9900); // 07:29:59.9
        QCOMPARE(fx.plays().size(), 0);
        fx.env.clock.advance(300); // first tick of 07:30
        QCOMPARE(fx.plays(), QStringList{piano});
        QCOMPARE(fx.window.message, QStringLiteral("Wake up"));
        QVERIFY(fx.env.msgbox.shown.empty()); // window shown: no pop-up
        // From 07:30:00.2, an hour of 300 ms ticks is about 12000 scans, yet the alarm plays only
        // once because its minute has passed and its flag is set.
        fx.env.clock.advance(3600 * 1000);    // every tick through 08:30
        QCOMPARE(fx.plays().size(), 1);
        tick.setInterval(20000); // the quiet hours at a coarser step
        // 08:30:00.2 plus 82740 s is 07:29:00.2 on the next day, one minute before the alarm, so
        // the 20 s step never lands inside the alarm's minute.
        fx.env.clock.advance(qint64(86400 - 3600 - 60) * 1000);
        QCOMPARE(fx.plays().size(), 1);
        tick.setInterval(300);
        // 07:29:00.2 plus 60.3 s is 07:30:00.5, so at least one 300 ms tick falls inside the due
        // minute.
        fx.env.clock.advance(60 * 1000 + 300); // 07:30 next day, re-armed after midnight
        QCOMPARE(fx.plays().size(), 2);
        // A chime was given, so each sounding plays it rather than beeping.
        QCOMPARE(fx.env.desktop.beeps, 0);
    }

    void alarmDueAt_data()
    {
        QTest::addColumn<double>("dateTime");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("soundedBefore");
        QTest::addColumn<bool>("sounds");
        // t0730 carries only a time of day, built on the base date 1899-12-30. The last row adds a
        // real date to the same time and must stay silent.
        const double t0730 = fDateFromParts(1899, 12, 30, 7, 30).days();
        QTest::newRow("at its minute") << t0730 << QTime(7, 30, 0) << false << true;
        // A row added during its own minute still sounds at 07:30:40, unless its position has
        // already sounded, as in the next row.
        QTest::newRow("added in its running minute") << t0730 << QTime(7, 30, 40) << false << true;
        QTest::newRow("running minute, position sounded") << t0730 << QTime(7, 30, 40) << true << false;
        // Due means the current time is in the alarm's minute: 07:29:59 is one second early, and
        // 08:30:05 only matches the minute field.
        QTest::newRow("a second early") << t0730 << QTime(7, 29, 59) << false << false;
        QTest::newRow("same minute, next hour") << t0730 << QTime(8, 30, 5) << false << false;
        QTest::newRow("12:00 AM") << 0.0 << QTime(0, 0, 20) << false << true;
        QTest::newRow("date part never sounds")
            << fDateFromParts(2026, 12, 12, 7, 30).days() << QTime(7, 30, 10) << false << false;
    }
    void alarmDueAt()
    {
        QFETCH(double, dateTime);
        QFETCH(QTime, now);
        QFETCH(bool, soundedBefore);
        QFETCH(bool, sounds);
        Fx fx(QDateTime(QDate(2026, 12, 12), now));
        // Position 1 is the first alarm row; presetting its flag models an earlier sounding in
        // this minute.
        fx.tk.gbAlarmSounded[1] = soundedBefore;
        fx.setTable({EventRecord{"Alarm", dateTime, "Up", -1, QString()}});
        fx.scan();
        QCOMPARE(fx.env.desktop.beeps, sounds ? 5 : 0); // no chime: five beeps
        QCOMPARE(fx.window.message, sounds ? QStringLiteral("Up") : QString());
        // The flag ends true when it was already set or the alarm sounded now; a scan inside the
        // due minute never clears it.
        QCOMPARE(fx.tk.gbAlarmSounded[1], sounds || soundedBefore);
    }

    // No time of day lies before 12:00 AM; the date changing re-arms it.
    void midnightAlarmSoundsEveryNight()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(0, 0, 5)));
        fx.setTable({Fx::alarm(0, 0, "Midnight", fx.chime("a.mid")),
                     Fx::alarm(23, 59, "Late", fx.chime("b.mid"))});
        for (int night = 0; night < 3; ++night) {
            // Each night is scanned at 00:00:05, 00:00:40, 12:00 and 23:59:30, and both alarms
            // sound once per night, so the play count reaches 2, 4, then 6.
            fx.scanAt(fx.at(0, 0, 5, night));
            fx.scanAt(fx.at(0, 0, 40, night)); // the same minute: not again
            fx.scanAt(fx.at(12, 0, 0, night));
            fx.scanAt(fx.at(23, 59, 30, night));
            QCOMPARE(int(fx.plays().size()), 2 * (night + 1));
        }
        QCOMPARE(fx.plays().count(fx.chime("a.mid")), 3);
        // A pop-up of the 11:59 PM alarm left open past midnight: both still sound.
        fx.window.visible = false;
        fx.tk.gbPopUpMessages = true;
        fx.env.msgbox.onShow = [&](const auto &s) {
            if (s.prompt.contains("Late"))
                fx.env.clock.advance(60 * 1000);
            fx.scan();
        };
        fx.scanAt(fx.at(23, 59, 50, 3));
        QCOMPARE(int(fx.plays().size()), 8);
        QCOMPARE(fx.plays().last(), fx.chime("a.mid"));
    }

    void appointments_data()
    {
        QTest::addColumn<int>("dayOffset");     // of the appointment, from today
        // Each entry is a day offset from 2026-12-12, a space, then a time to scan at.
        QTest::addColumn<QStringList>("scans"); // "day hh:mm:ss"
        QTest::addColumn<int>("sounds");
        // Only the 10:15:00 scan sounds: 10:14:59 is early, 10:15:30 is the same minute after it
        // sounded, and 10:16:00 is past.
        QTest::newRow("today") << 0
                               << QStringList{"0 10:14:59", "0 10:15:00", "0 10:15:30", "0 10:16:00"}
                               << 1;
        // A past date never sounds, even in the matching minute.
        QTest::newRow("past date") << -1 << QStringList{"0 10:15:00", "0 10:15:59"} << 0;
        // Day 0 has the wrong date, day 1 at 10:14 is early, day 1 at 10:15:10 sounds, and day 2
        // has the wrong date again.
        QTest::newRow("tomorrow") << 1
                                  << QStringList{"0 10:15:00", "1 10:14:00", "1 10:15:10", "2 10:15:10"}
                                  << 1;
    }
    void appointments()
    {
        QFETCH(int, dayOffset);
        QFETCH(QStringList, scans);
        QFETCH(int, sounds);
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(8, 0)));
        const QString c = fx.chime("appt.wav");
        fx.setTable({Fx::appt(QDate(2026, 12, 12).addDays(dayOffset), 10, 15, "Dentist", c)});
        for (const QString &s : scans) {
            const auto parts = s.split(' ');
            fx.scanAt(QDateTime(QDate(2026, 12, 12).addDays(parts[0].toInt()),
                                QTime::fromString(parts[1], "hh:mm:ss")));
        }
        QCOMPARE(fx.plays().size(), sounds);
        if (sounds)
            QCOMPARE(fx.window.message, QStringLiteral("Dentist"));
    }

    void switchedOffEventsKeepTheirPositions()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 5)));
        const QString a = fx.chime("a.mid"), b = fx.chime("b.mid"), c = fx.chime("c.mid");
        // Switched-off rows still take positions, counted from 1 within each kind, so "second" is
        // alarm 2 and "appt 2" is appointment 2.
        fx.setTable({Fx::alarm(7, 30, "off", a, false),
                     Fx::appt(QDate(2026, 12, 12), 7, 30, "off appt", a, false),
                     Fx::alarm(7, 30, "second", b), Fx::appt(QDate(2026, 12, 12), 7, 30, "appt 2", c)});
        fx.scan();
        QCOMPARE(fx.plays(), (QStringList{b, c}));
        // The flags of the off rows stay false; only positions that actually sounded are marked.
        QCOMPARE(fx.tk.gbAlarmSounded[1], false);
        QCOMPARE(fx.tk.gbAlarmSounded[2], true);
        QCOMPARE(fx.tk.gbApptSounded[1], false);
        QCOMPARE(fx.tk.gbApptSounded[2], true);
        // Two due in one tick: the second start stops the first chime.
        QCOMPARE(fx.sound.commands,
                 (std::vector<QString>{"Stop ", "Play " + b, "Stop " + b, "Play " + c}));
    }

    void limits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("alarms") << "Alarm"
                                << "Too many alarms";
        QTest::newRow("appointments") << "Appointment"
                                      << "Too many appointments";
    }
    void limits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 5)));
        std::vector<EventRecord> rows;
        // Eleven rows of one kind trip the limit. Their 06:xx times are already past, so none of
        // them could sound anyway.
        for (int i = 0; i < 11; ++i) // all off but counted
            rows.push_back(kind == "Alarm" ? Fx::alarm(6, i, "x", QString(), false)
                                           : Fx::appt(QDate(2026, 12, 12), 6, i, "x", QString(), false));
        // One alarm and one appointment are due now, with no chime; they would beep if the scan
        // reached them.
        rows.push_back(Fx::alarm(7, 30, "after the limit"));
        rows.push_back(Fx::appt(QDate(2026, 12, 12), 7, 30, "after the limit"));
        fx.setTable(rows);
        fx.scan();
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(1));
        QCOMPARE(fx.env.msgbox.shown[0].prompt, message);
        QCOMPARE(fx.env.msgbox.shown[0].style, 64);
        QCOMPARE(fx.env.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        QCOMPARE(fx.env.desktop.beeps, 0); // the scan ended at the eleventh row
        // Once for this table, not in every tick.
        fx.scanAt(fx.at(7, 30, 30));
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(1));
        // Again after the table changed, and after a file is read (even the same one).
        EventRecord changed = fx.calendar.gtEvents()[1];
        changed.Message = QStringLiteral("changed");
        // Editing a row through setRow counts as a table change, so the next scan shows the box
        // again.
        fx.calendar.setRow(1, changed);
        fx.scan();
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(2));
        // setEvents with a copy of the same rows counts as a fresh read; two scans after it add
        // just one box.
        fx.calendar.setEvents(std::vector<EventRecord>(fx.calendar.gtEvents()));
        fx.scan();
        fx.scan();
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(3));
    }

    // Alarms before the eleventh go on sounding while the limit is not repeated.
    void alarmsBeforeTheLimitKeepSounding()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 0)));
        std::vector<EventRecord> rows;
        // Minutes 10*(i%6) give 0,10,20,30,40,50,0,10,20,30,40, so the eleventh alarm (07:40) lies
        // past the limit.
        for (int i = 0; i < 11; ++i)
            rows.push_back(Fx::alarm(7, 10 * (i % 6), QStringLiteral("alarm %1").arg(i + 1),
                                     fx.chime(QStringLiteral("%1.mid").arg(i))));
        fx.setTable(rows);
        // Six scans, from 07:00:10 to 07:50:10, sound the first ten alarms, two per minute for
        // 07:00 to 07:30 and one each at 07:40 and 07:50, while the limit box appears only once.
        for (int m = 0; m <= 50; m += 10)
            fx.scanAt(fx.at(7, m, 10));
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(1));
        QCOMPARE(fx.plays().size(), 10);
    }

    void popUps_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("popUps");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QString>("popUp"); // empty: none
        const QString a = QStringLiteral("Alarm\r\n   Wake up\r\n   7:30:00 AM");
        const QString p = QStringLiteral("Appointment: \r\n   Wake up\r\n   12/12/2026 7:30:00 AM\r\n"
                                         "   Month 12   Day 12   Year 2026");
        // A box appears only when the window is hidden and pop-ups are on; its text differs
        // between an alarm and an appointment.
        QTest::newRow("hidden, pop-ups on, alarm") << false << true << true << a;
        QTest::newRow("hidden, pop-ups on, appointment") << false << true << false << p;
        QTest::newRow("hidden, pop-ups off") << false << false << true << QString();
        QTest::newRow("shown, pop-ups on") << true << true << false << QString();
    }
    void popUps()
    {
        QFETCH(bool, visible);
        QFETCH(bool, popUps);
        QFETCH(bool, alarm);
        QFETCH(QString, popUp);
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 5)));
        fx.window.visible = visible;
        fx.tk.gbPopUpMessages = popUps;
        fx.setTable({alarm ? Fx::alarm(7, 30, "Wake up", fx.chime("a.mid"))
                           : Fx::appt(QDate(2026, 12, 12), 7, 30, "Wake up", fx.chime("a.mid"))});
        bool flagSetWhileOpen = false;
        // The hook records the sounded flag at the moment the box opens, which shows that the flag
        // is set before the box blocks.
        fx.env.msgbox.onShow = [&](const auto &) {
            flagSetWhileOpen = alarm ? fx.tk.gbAlarmSounded[1] : fx.tk.gbApptSounded[1];
        };
        fx.scan();
        QCOMPARE(fx.window.message, QStringLiteral("Wake up")); // the plain message
        if (popUp.isEmpty()) {
            QVERIFY(fx.env.msgbox.shown.empty());
            // When no box is shown, the message text is kept in gsAlarmMessage.
            QCOMPARE(fx.tk.gsAlarmMessage, QStringLiteral("Wake up"));
        } else {
            QCOMPARE(fx.env.msgbox.shown.size(), size_t(1));
            QCOMPARE(fx.env.msgbox.shown[0].prompt, popUp);
            QCOMPARE(fx.env.msgbox.shown[0].style, 0);
            QCOMPARE(fx.env.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
            QVERIFY(flagSetWhileOpen); // a tick during the box must not sound it again
        }
    }

    void anotherCalendarAfterAnAlarmSounded()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 5)));
        fx.setTable({Fx::alarm(7, 30, "first", fx.chime("a.mid"))});
        fx.scan();
        // The new calendar's first alarm takes position 1, which has sounded.
        fx.setTable({Fx::alarm(7, 31, "new first", fx.chime("b.mid"))});
        fx.scanAt(fx.at(7, 31, 5));
        QCOMPARE(fx.plays().size(), 1);
        fx.setTable({Fx::alarm(9, 0, "later", fx.chime("c.mid"))});
        // A scan at 08:00, before the 09:00 alarm's time, clears position 1's flag, so the scan at
        // 09:00:01 sounds it.
        fx.scanAt(fx.at(8, 0)); // earlier than its time: armed again
        fx.scanAt(fx.at(9, 0, 1));
        QCOMPARE(fx.plays().size(), 2);
        QCOMPARE(fx.window.message, QStringLiteral("later"));
    }

    void headerWithoutEventsScansNothing()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 5)));
        fx.setTable({Fx::alarm(7, 30, "x")});
        EventRecord header = fx.calendar.gtEvents()[0];
        // Row 0 is the header. With its Message set to "0", the scan reads no events, even though
        // an alarm due now follows.
        header.Message = QStringLiteral("0");
        fx.calendar.setRow(0, header);
        fx.scan();
        // An empty table also scans to nothing, with no crash.
        fx.calendar.setEvents({}); // no table yet
        fx.scan();
        QCOMPARE(fx.env.desktop.beeps, 0);
        QVERIFY(fx.window.message.isEmpty());
    }

    // A pop-up left open for minutes while the clock keeps ticking: the event in
    // the box does not sound again, another falling due meanwhile does.
    void ticksWhileAPopUpIsOpen_data()
    {
        QTest::addColumn<bool>("chimes");
        QTest::newRow("chimes play") << true;
        QTest::newRow("chimes missing: beeps, ticks run in their waits too") << false;
    }
    void ticksWhileAPopUpIsOpen()
    {
        QFETCH(bool, chimes);
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 29, 59)));
        fx.window.visible = false;
        fx.tk.gbPopUpMessages = true;
        const QString a = chimes ? fx.chime("a.mid") : QString(),
                      b = chimes ? fx.chime("b.mid") : QString();
        fx.setTable({Fx::alarm(7, 30, "A", a), Fx::alarm(7, 32, "B", b)});
        platform::PeriodicTimer tick(fx.env.clock, fx.env.clock);
        connect(&tick, &platform::PeriodicTimer::Timer, [&] { fx.scan(); });
        tick.setInterval(300);
        tick.setEnabled(true);
        // Only the outermost box advances the clock; boxes opened by nested ticks return at once.
        int depth = 0;
        fx.env.msgbox.onShow = [&](const auto &) {
            if (++depth == 1)
                fx.env.clock.advance(4 * 60 * 1000); // the first box stays open four minutes
            --depth;
        };
        // 07:29:59 plus 1.2 s is 07:30:00.2. A's box then holds the clock for four minutes, and a
        // tick inside it at 07:32 sounds B and opens B's box.
        fx.env.clock.advance(1200); // the first tick of 07:30 opens A's box
        QCOMPARE(fx.plays(), chimes ? (QStringList{a, b}) : QStringList{});
        // Without chimes, each alarm beeps five times, so A and B give 10.
        QCOMPARE(fx.env.desktop.beeps, chimes ? 0 : 10);
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(2));
        QVERIFY(fx.env.msgbox.shown[0].prompt.startsWith("Alarm\r\n   A"));
        QVERIFY(fx.env.msgbox.shown[1].prompt.startsWith("Alarm\r\n   B"));
        // Ten more minutes of ticks bring no new sounding and no new box.
        fx.env.clock.advance(10 * 60 * 1000);
        QCOMPARE(fx.plays().size(), chimes ? 2 : 0);
        QCOMPARE(fx.env.desktop.beeps, chimes ? 0 : 10);
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(2));
    }

    void limitMessagesDoNotPileUp()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        std::vector<EventRecord> rows;
        // Eleven switched-off alarms are enough to trip the limit on the first tick.
        for (int i = 0; i < 11; ++i)
            rows.push_back(Fx::alarm(6, i, "x", QString(), false));
        fx.setTable(rows);
        platform::PeriodicTimer tick(fx.env.clock, fx.env.clock);
        connect(&tick, &platform::PeriodicTimer::Timer, [&] { fx.scan(); });
        tick.setInterval(300);
        tick.setEnabled(true);
        size_t shownWhileOpen = 0;
        int depth = 0;
        fx.env.msgbox.onShow = [&](const auto &) {
            if (++depth == 1) {
                fx.env.clock.advance(3 * 60 * 1000);
                // This is read after three minutes of nested ticks (about 600 scans) have run
                // while the limit box was open.
                shownWhileOpen = fx.env.msgbox.shown.size();
            }
            --depth;
        };
        fx.env.clock.advance(300);
        QCOMPARE(shownWhileOpen, size_t(1));
        fx.env.clock.advance(60 * 1000); // and not again once it is closed
        QCOMPARE(fx.env.msgbox.shown.size(), size_t(1));
    }

    void clearMessageStopsTheChime()
    {
        Fx fx(QDateTime(QDate(2026, 12, 12), QTime(7, 30, 5)));
        const QString a = fx.chime("a.mid");
        fx.setTable({Fx::alarm(7, 30, "Wake up", a)});
        fx.scan();
        QCOMPARE(fx.sound.playing, a);
        // Clearing empties both messages and stops the chime that is playing.
        ClearMessage(fx.window, fx.tk);
        QVERIFY(fx.window.message.isEmpty());
        QVERIFY(fx.tk.gsAlarmMessage.isEmpty());
        QCOMPARE(fx.sound.commands.back(), "Stop " + a);
        QVERIFY(fx.sound.playing.isEmpty());
    }
};

// Runs the slots under a QCoreApplication with no GUI; the .moc include supplies the meta-object
// code for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestScheduler)
#include "test_scheduler.moc"
