// The end of a desktop session on the real main window: SIGTERM or SIGHUP with
// a changed calendar keeps the changes in the recovery file, and the next start
// offers them back (restored unsaved, or discarded); the session manager's
// commit-data request asks as Exit does, or keeps the changes where it allows
// no question.
#include "TestServices.h"
#include "events/CalendarCodec.h"
#include "events/CalendarRecovery.h"
#include "events/stdBAlarmOrCal.h"
#include "main/SessionEnd.h"
#include "main/stdFAlarm.h"
#include "timekeeping/stdBAlarm.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <csignal>

class TestSessionEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    std::unique_ptr<Session> mSession; // each run makes a fresh one
    QPointer<stdFAlarm> w;

    // One run of the program on the services of `env`, up to its event loop.
    void startProgram()
    {
        if (w) {
            ForgetLoadedForm(w);
            delete w.data();
        }
        // The standard chimes lie in the program's folder, as after a build.
        for (int i = 0; i < 4; ++i) {
            QFile chime(fStandardChimePath(i));
            QVERIFY(chime.open(QIODevice::WriteOnly));
        }
        // A new run: no calendar yet, nothing sounded.
        mSession = std::make_unique<Session>();
        mSession->modalShow = [](QWidget *) {};
        w = new stdFAlarm(*mSession);
        w->Form_Load();
        QCoreApplication::processEvents();
    }

    QStringList prompts() const
    {
        QStringList p;
        for (const auto &b : env->msgbox.shown)
            p << b.prompt;
        return p;
    }

private slots:
    void cleanup()
    {
        if (w) {
            ForgetLoadedForm(w);
            delete w.data();
        }
        env.reset();
    }

    void changesSurviveTheEndOfTheSession_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer"); // at the next start
        QTest::newRow("SIGTERM, restored") << "SIGTERM" << true << int(platform::vbYes);
        QTest::newRow("SIGHUP, discarded") << "SIGHUP" << true << int(platform::vbNo);
        QTest::newRow("SIGTERM, nothing changed") << "SIGTERM" << false << 0;
        QTest::newRow("session allows no question") << "quiet" << true << int(platform::vbYes);
    }
    void changesSurviveTheEndOfTheSession()
    {
        QFETCH(QString, how);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        env = std::make_unique<TestServices>(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)));
        const QString mine = env->appDir.filePath(QStringLiteral("mine.cal"));
        CalendarDocument before; // the calendar of an earlier run
        before.setEvents({fFreshHeader(0)});
        QVERIFY(fSaveEventFile(before, mine));
        env->setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), QStringLiteral("1"));
        env->setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), mine);
        const QByteArray savedBytes = [&] {
            QFile f(mine);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        startProgram();
        QCOMPARE(mSession->calendar.currentPath(), mine);
        const EventRecord alarm{QStringLiteral("Alarm"), 7.5 / 24, QStringLiteral("Wake up"), -1,
                                QString()};
        if (changed)
            SaveEvent(mSession->calendar, alarm, *w, 1);
        env->msgbox.shown.clear();

        bool ended = false;
        SessionEnd session({[this] { w->AskToSaveCalendar(); },
                            [this] { KeepChangesForRecovery(mSession->calendar); },
                            [&] { ended = true; }});
        QVERIFY(session.catchTerminationSignals());
        if (how == QLatin1String("quiet")) {
            session.commitData(false);
        } else {
            ::raise(how == QLatin1String("SIGTERM") ? SIGTERM : SIGHUP);
            // The handler has written to the pipe: the event loop takes it from there.
            QVERIFY(!ended);
            QCoreApplication::processEvents();
            QVERIFY(ended);
        }
        QVERIFY2(env->msgbox.shown.empty(), qPrintable(prompts().join(QLatin1Char('\n'))));
        const QString recovery = env->appDir.filePath(kRecoveryFileName);
        QCOMPARE(QFile::exists(recovery), changed);
        {
            QFile f(mine);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), savedBytes); // the calendar itself is not touched
        }

        // The next start.
        env->msgbox.answers = {answer};
        startProgram();
        if (!changed) {
            QVERIFY2(prompts().isEmpty(), qPrintable(prompts().join(QStringLiteral("\n--\n"))));
            QCOMPARE(mSession->calendar.upperBound(), 0);
            return;
        }
        QVERIFY2(prompts().size() == 1, qPrintable(prompts().join(QStringLiteral("\n--\n"))));
        QVERIFY2(
            prompts()[0].startsWith(QStringLiteral("The clock was ended (at logout, for example) while "
                                                   "the calendar ")
                                    + mine + QStringLiteral(" had changes that were not saved.")),
            qPrintable(prompts()[0]));
        QVERIFY(!QFile::exists(recovery));
        QCOMPARE(mSession->calendar.currentPath(), mine);
        if (answer == platform::vbYes) {
            QCOMPARE(mSession->calendar.upperBound(), 1);
            QVERIFY(mSession->calendar.gtEvents().at(1) == alarm);
            QVERIFY(mSession->calendar.gbCalChanged());
            // Exit asks about them, as about any change.
            env->msgbox.shown.clear();
            env->msgbox.answers = {platform::vbYes};
            w->AskToSaveCalendar();
            QCOMPARE(prompts(),
                     QStringList{QStringLiteral("Save changes to ") + mine + QStringLiteral("?")});
            QFile f(mine);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(calcodec::fReadCalendar(f.readAll()).rows.size(), size_t(2));
        } else {
            QCOMPARE(mSession->calendar.upperBound(), 0);
            QVERIFY(!mSession->calendar.gbCalChanged());
        }
    }

    // Where the session allows a question, the commit-data request asks the
    // question Exit asks; the answer is carried out and nothing is kept aside.
    void commitDataAsksAsExitDoes()
    {
        env = std::make_unique<TestServices>(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)));
        startProgram();
        SaveEvent(mSession->calendar,
                  EventRecord{QStringLiteral("Alarm"), 0.25, QStringLiteral("Early"), -1, QString()}, *w,
                  1);
        const QString current = mSession->calendar.currentPath();
        env->msgbox.shown.clear();
        env->msgbox.answers = {platform::vbYes};
        SessionEnd session({[this] { w->AskToSaveCalendar(); },
                            [this] { KeepChangesForRecovery(mSession->calendar); }, [] {}});
        session.commitData(true);
        QCOMPARE(prompts(),
                 QStringList{QStringLiteral("Save changes to ") + current + QStringLiteral("?")});
        QVERIFY(!mSession->calendar.gbCalChanged());
        QVERIFY(!QFile::exists(env->appDir.filePath(kRecoveryFileName)));
        QFile f(current);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(calcodec::fReadCalendar(f.readAll()).rows.size(), size_t(2));
    }
};

QTEST_MAIN(TestSessionEnd)
#include "test_session_end.moc"
