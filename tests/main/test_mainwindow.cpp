// The main window and the notification-area window: start-up from the settings,
// the clock tick and its caption while minimised, restoring, the deferred modal
// show's placement, the icon's clicks and menu, a notification area that comes
// and goes, what a screen reader is told, and shutdown.
#include "common/AccessibleControls.h"
#include "common/stdCspn.h"
#include "events/CalendarCodec.h"
#include "datetime/SerialDate.h"
#include "events/stdBAlarmOrCal.h"
#include "main/ButtonPictures.h"
#include "main/SingleInstance.h"
#include "main/stdFAlarm.h"
#include "main/stdFAlarmOpts.h"
#include "main/stdFSysTray.h"
#include "dialogs/stdFSetDate.h"
#include "dialogs/stdFSetTime.h"
#include "editors/EventEditors.h"
#include "sysinfo/stdFAbout.h"
#include "sysinfo/stdFSysInfo.h"
#include "TestServices.h"
#include "platform/Timers.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Whether a window is blocked by a modal window (it gets no input meanwhile).
struct BlockWatch : QObject {
    bool blocked = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            blocked = true;
        if (e->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    std::unique_ptr<Session> session; // each start makes a fresh one
    QPointer<stdFAlarm> w;
    std::vector<QWidget *> modalShows;

    void start(const std::function<void(TestServices &)> &prepare = {},
               const std::function<void(stdFAlarm &)> &beforeLoad = {})
    {
        env = std::make_unique<TestServices>(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)));
        // Each start is a new run of the program: no calendar, nothing
        // sounded yet, no scan seen, whatever the test before did.
        session = std::make_unique<Session>();
        // The standard chimes lie in the program's folder, as after a build
        // (the build puts them beside the tests too).
        for (int i = 0; i < 4; ++i) {
            const QString path = fStandardChimePath(i);
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                    + QFileInfo(path).fileName(),
                                path));
        }
        if (prepare)
            prepare(*env);
        modalShows.clear();
        session->modalShow = [this](QWidget *f) { modalShows.push_back(f); };
        w = new stdFAlarm(*session);
        if (beforeLoad)
            beforeLoad(*w);
        w->Form_Load();
        QCoreApplication::processEvents(); // the window becomes active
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

    void firstStartWithEmptySettings()
    {
        start();
        QCOMPARE(w->displayCaption(1), QStringLiteral("00:00:01"));
        QCOMPARE(w->displayCaption(2), QStringLiteral("00:00:01"));
        QCOMPARE(w->displayCaption(3), QStringLiteral("00:00:00:00"));
        QCOMPARE(w->display(0).foreColor(), 65280);
        QCOMPARE(w->display(0).backColor(), 0);
        QCOMPARE(w->pbxLCDmask[1]->backColor(), 0);
        QVERIFY(w->cmdStartCtDn->isEnabled());
        QVERIFY(!w->cmdPauseCtDn->isEnabled());
        QVERIFY(!w->cmdQuitCtDn->isEnabled());
        QVERIFY(!session->gbLoading);
        QCOMPARE(w->mnuAbout->text(), QStringLiteral("About Tollbrook 2000..."));
        QVERIFY(!w->mnuViewYr->isVisible() && !w->mnuViewMo->isVisible());
        QVERIFY(env->notifyIcon.shown);
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook"));
        QCOMPARE(env->msgbox.shown.size(), size_t(0));
        // The first tick draws the time, without the "M" of "AM".
        env->clock.advance(300);
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:05:09 A"));
    }

    // Bad settings reset only themselves, and all of them are named in one box.
    void storedSettingsAreReadAndBadOnesDoNotStopStartUp_data()
    {
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("fore");
        QTest::addColumn<QString>("ctdn");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("expectedBack");
        QTest::addColumn<int>("expectedFore");
        QTest::addColumn<QString>("expectedCtdn");
        QTest::addColumn<QStringList>("named"); // in the one box; empty: no box
        QTest::newRow("valid") << "255"
                               << "65280"
                               << "1:02:03"
                               << "1" << 255 << 65280 << "01:02:03" << QStringList{};
        QTest::newRow("background not a number")
            << "blue"
            << "65280"
            << "00:10:00"
            << "1" << 0 << 65280 << "00:10:00" << QStringList{"background colour \"blue\": black"};
        QTest::newRow("digits not a number")
            << "255"
            << "green"
            << "00:10:00"
            << "1" << 255 << 0 << "00:10:00" << QStringList{"digit colour \"green\": black"};
        QTest::newRow("colour too large") << "99999999999"
                                          << "65280"
                                          << "00:10:00"
                                          << "1" << 0 << 65280 << "00:10:00"
                                          << QStringList{"background colour \"99999999999\": black"};
        QTest::newRow("hours above 23")
            << "0"
            << "65280"
            << "25:00:00"
            << "1" << 0 << 65280 << "00:00:01" << QStringList{"countdown time \"25:00:00\""};
        QTest::newRow("countdown not a time")
            << "0"
            << "65280"
            << "soon"
            << "1" << 0 << 65280 << "00:00:01" << QStringList{"countdown time \"soon\""};
        QTest::newRow("recent-file count not a number")
            << "0"
            << "65280"
            << "00:10:00"
            << "x" << 0 << 65280 << "00:10:00"
            << QStringList{"recent files \"x\": 1 (the files listed)"};
        QTest::newRow("everything bad")
            << "red"
            << ""
            << "later"
            << "7" << 0 << 0 << "00:00:01"
            << QStringList{"background colour \"red\"", "digit colour \"\"", "countdown time \"later\"",
                           "recent files \"7\": 4"};
    }
    void storedSettingsAreReadAndBadOnesDoNotStopStartUp()
    {
        QFETCH(QString, back);
        QFETCH(QString, fore);
        QFETCH(QString, ctdn);
        QFETCH(QString, number);
        QFETCH(int, expectedBack);
        QFETCH(int, expectedFore);
        QFETCH(QString, expectedCtdn);
        QFETCH(QStringList, named);
        const QString listed = QDir::temp().filePath(QStringLiteral("listed.cal"));
        start([&](TestServices &e) {
            e.setSetting(QStringLiteral("BackColor"), QStringLiteral("1"), back);
            e.setSetting(QStringLiteral("ForeColor"), QStringLiteral("1"), fore);
            e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), ctdn);
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), number);
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), listed);
            QFile f(listed);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromHex("0900"
                                        "4E756D4576656E7473"
                                        "0000000030AAE140"
                                        "0100"
                                        "30"
                                        "0000"
                                        "0000"));
        });
        QFile::remove(listed);
        QCOMPARE(w->display(2).backColor(), expectedBack);
        QCOMPARE(w->display(0).foreColor(), expectedFore);
        QCOMPARE(w->displayCaption(1), expectedCtdn);
        QCOMPARE(w->displayCaption(2), expectedCtdn);
        QCOMPARE(w->CtDnARH->duration(),
                 QTime(0, 0).msecsTo(QTime::fromString(expectedCtdn, QStringLiteral("HH:mm:ss"))));
        // The listed file was read: a bad count lost nothing.
        QCOMPARE(session->calendar.currentPath(), listed);
        QCOMPARE(w->recentFileCaption(1), listed);
        QCOMPARE(int(env->msgbox.shown.size()), named.isEmpty() ? 0 : 1);
        if (!named.isEmpty()) {
            const QString box = env->msgbox.shown[0].prompt;
            QVERIFY2(box.startsWith(
                         QStringLiteral("Some settings could not be used as stored and were reset:")),
                     qPrintable(box));
            for (const QString &n : named)
                QVERIFY2(box.contains(n), qPrintable(box));
            QCOMPARE(box.count(QStringLiteral("\r\n")), named.size());
        }
        QCOMPARE(fErrorReportCount(), 0);
    }

    // A settings store that keeps nothing: said once, not at every write.
    void failingSettingsWritesAreReportedOnce()
    {
        start();
        env->settings.failWrites = true;
        const auto before = env->msgbox.shown.size();
        w->mnuNew_Click();
        w->mnuNew_Click();
        QCOMPARE(env->msgbox.shown.size(), before + 1);
        QVERIFY(
            env->msgbox.shown.back().prompt.startsWith(QStringLiteral("Settings could not be saved: ")));
    }

    void popUpOptionFromSettings_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<bool>("on");
        QTest::newRow("nothing stored") << QString() << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("other text") << "x" << false;
        QTest::newRow("1 with a blank") << "1 " << false;
    }
    void popUpOptionFromSettings()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        session->timekeeping.gbPopUpMessages = false;
        start([&](TestServices &e) {
            if (!stored.isNull())
                e.setSetting(QStringLiteral("PopUpAlarms"), QStringLiteral("1"), stored);
        });
        QCOMPARE(session->timekeeping.gbPopUpMessages, on);
        QCOMPARE(w->fOptionsWindow()->ckbxPopups->isChecked(), on);
        // Ticking the box while loading wrote nothing back.
        QCOMPARE(
            env->setting(QStringLiteral("PopUpAlarms"), QStringLiteral("1"), QStringLiteral("unset")),
            stored.isNull() ? QStringLiteral("unset") : stored);
    }

    // A calendar file holding one enabled alarm.
    static void writeCalendar(const QString &path, const QString &message, double time,
                              const QString &chime = QString())
    {
        const calcodec::EncodeResult bytes = calcodec::fEncodeCalendar(
            {EventRecord{QStringLiteral("NumEvents"), 46000.0, QStringLiteral("1"), 0, QString()},
             EventRecord{QStringLiteral("Alarm"), time, message, -1, chime}});
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.bytes);
    }

    // Started hidden (at login): never shown, the icon (or, without a
    // notification area, the taskbar button) is the way back. The listed
    // calendar is read although the window never becomes active, and its
    // alarm sounds and pops up from there.
    void hiddenStartReadsItsCalendarAndSoundsFromTheTray_data()
    {
        QTest::addColumn<bool>("hasArea");
        QTest::newRow("notification area") << true;
        QTest::newRow("none") << false;
    }
    void hiddenStartReadsItsCalendarAndSoundsFromTheTray()
    {
        QFETCH(bool, hasArea);
        const QString listed = QDir::temp().filePath(QStringLiteral("hidden-start.cal"));
        start(
            [&](TestServices &e) {
                // The chime is one of the program folder's, which the test
                // environment makes.
                writeCalendar(listed, QStringLiteral("Wake up"), (10 * 60 + 6) / 1440.0,
                              fStandardChimePath(0));
                e.notifyIcon.hasArea = hasArea;
                e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"),
                             QStringLiteral("1"));
                e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), listed);
            },
            [](stdFAlarm &win) { win.setStartOptions(true, QString()); });
        QCOMPARE(w->isVisible(), !hasArea);
        QVERIFY(w->isMinimized());
        QVERIFY(!w->isMainWindowVisible());
        QVERIFY(env->notifyIcon.shown);
        QCOMPARE(session->calendar.currentPath(), listed);
        QCOMPARE(session->calendar.upperBound(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^10:05 AM$")).match(w->windowTitle()).hasMatch(),
                 qPrintable(w->windowTitle()));

        env->clock.advance(60 * 1000);
        QCOMPARE(w->messageCaption(), QStringLiteral("Wake up"));
        QCOMPARE(env->sound.playing, fGetShortPath(fStandardChimePath(0)));
        QCOMPARE(int(env->msgbox.shown.size()), 1);
        QVERIFY(env->msgbox.shown[0].prompt.contains(QStringLiteral("Wake up")));
        QFile::remove(listed);

        // The icon's Clock command brings the window, which was never shown.
        w->RestoreFromTray();
        QVERIFY(w->isVisible());
        QVERIFY(w->isMainWindowVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Tollbrook"));
        ClearMessage(*w, session->timekeeping);
    }

    // A calendar named on the command line is the open calendar, in place of
    // the listed one, and tops the recent-file list; becoming active later
    // does not read the listed one over it.
    void calendarFromTheCommandLineIsTheOpenCalendar()
    {
        const QString listed = QDir::temp().filePath(QStringLiteral("listed-before.cal"));
        const QString given = QDir::temp().filePath(QStringLiteral("given on the command line.cal"));
        writeCalendar(listed, QStringLiteral("Listed"), 0.25);
        writeCalendar(given, QStringLiteral("Given"), 0.5);
        start(
            [&](TestServices &e) {
                e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"),
                             QStringLiteral("1"));
                e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), listed);
            },
            [&](stdFAlarm &win) { win.setStartOptions(false, given); });
        w->Form_Activate();
        QCOMPARE(session->calendar.currentPath(), given);
        QCOMPARE(session->calendar.gtEvents().at(1).Message, QStringLiteral("Given"));
        QCOMPARE(w->recentFileCaption(1), given);
        QCOMPARE(w->recentFileCaption(2), listed);
        QCOMPARE(w->windowTitle(), QStringLiteral("Tollbrook 2000 - ") + given);
        QCOMPARE(env->msgbox.shown.size(), size_t(0));
        QFile::remove(listed);
        QFile::remove(given);
    }

    // A later start hands a calendar to the running clock: it opens it as
    // Open does, after the save question for a changed calendar; while a
    // modal window waits for an answer the file waits too.
    void handedOverCalendarOpensAfterTheSaveQuestion()
    {
        const QString first = QDir::temp().filePath(QStringLiteral("running.cal"));
        const QString handed = QDir::temp().filePath(QStringLiteral("handed over.cal"));
        const QString notACalendar = QDir::temp().filePath(QStringLiteral("handed notes.cal"));
        writeCalendar(first, QStringLiteral("Running"), 0.25);
        writeCalendar(handed, QStringLiteral("Handed"), 0.5);
        {
            QFile f(notACalendar);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("BEGIN:VCALENDAR\r\n");
        }
        start([&](TestServices &e) {
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), QStringLiteral("1"));
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), first);
        });
        QCOMPARE(session->calendar.currentPath(), first);
        w->showMinimized();
        QCoreApplication::processEvents();
        session->calendar.setCalChanged(true);
        env->msgbox.answers = {platform::vbNo};
        CalendarHandOver handOver(*w);

        // A modal window is open: nothing changes under it.
        QDialog modal(w);
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &modal);
        handOver.request(handed);
        QCOMPARE(handOver.pending(), handed);
        QCOMPARE(session->calendar.currentPath(), first);
        QCOMPARE(env->msgbox.shown.size(), size_t(0));

        // Once it is closed the file opens, after the question.
        modal.close();
        QTRY_COMPARE(session->calendar.currentPath(), handed);
        QVERIFY(handOver.pending().isEmpty());
        QCOMPARE(int(env->msgbox.shown.size()), 1);
        QCOMPARE(env->msgbox.shown[0].prompt,
                 QStringLiteral("Save changes to ") + first + QStringLiteral("?"));
        QCOMPARE(session->calendar.gtEvents().at(1).Message, QStringLiteral("Handed"));
        QCOMPARE(w->recentFileCaption(1), handed);
        QVERIFY(!session->calendar.gbCalChanged());
        QVERIFY(w->isMainWindowVisible());

        // A file that is no longer a calendar when it arrives is not opened.
        handOver.request(notACalendar);
        QCOMPARE(session->calendar.currentPath(), handed);
        QCOMPARE(int(env->msgbox.shown.size()), 2);
        QCOMPARE(env->msgbox.shown[1].prompt,
                 QStringLiteral("The calendar ") + notACalendar
                     + QStringLiteral(" was not opened: not a calendar file."));
        for (const QString &f : {first, handed, notACalendar})
            QFile::remove(f);
    }

    void firstActivationStartsACalendarThatLaterActivationsKeep()
    {
        start();
        const QString temp = QDir(env->appDir.path()).filePath(QStringLiteral("TempDefault.cal"));
        QCOMPARE(w->recentFileCaption(1), temp);
        QVERIFY(QFile::exists(temp));
        QCOMPARE(session->calendar.upperBound(), 0);
        EventRecord alarm;
        alarm.Kind = QStringLiteral("Alarm");
        alarm.DateTime = 7.5 / 24;
        alarm.Message = QStringLiteral("Wake up");
        alarm.Enabled = -1;
        SaveEvent(session->calendar, alarm, *w, 1);
        // The window becomes active again (an editor closed): the alarm stays.
        w->Form_Activate();
        QCOMPARE(session->calendar.upperBound(), 1);
        QCOMPARE(session->calendar.gtEvents().at(1).Message, QStringLiteral("Wake up"));
        QCOMPARE(session->calendar.currentPath(), temp);
        session->calendar.setCalChanged(false);
    }

    // A calendar file holding the given events, as Save writes it.
    static void writeCalendar(const QString &path, const std::vector<EventRecord> &events)
    {
        std::vector<EventRecord> rows{fFreshHeader(int(events.size()))};
        rows.insert(rows.end(), events.begin(), events.end());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(calcodec::fEncodeCalendar(rows).bytes);
    }

    // A desktop that never activates the window (focus-stealing prevention at
    // login): the listed calendar is read at start-up all the same, and its
    // alarm sounds without the user ever touching the clock.
    void listedCalendarIsReadAtStartUpWithoutActivation()
    {
        // Every activation the desktop gives the main window is kept from it.
        struct NoActivation : QObject {
            int kept = 0;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() != QEvent::WindowActivate || !qobject_cast<stdFAlarm *>(o))
                    return false;
                ++kept;
                return true;
            }
        } noActivation;
        qApp->installEventFilter(&noActivation);
        const QString listed = QDir::temp().filePath(QStringLiteral("at-login.cal"));
        start([&](TestServices &e) {
            writeCalendar(listed,
                          {EventRecord{QStringLiteral("Alarm"), (10.0 + 7.0 / 60) / 24,
                                       QStringLiteral("Standup"), -1, fStandardChimePath(0)}});
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), QStringLiteral("1"));
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), listed);
        });
        QVERIFY(noActivation.kept >= 1);
        QCOMPARE(session->calendar.currentPath(), listed);
        QCOMPARE(w->recentFileCaption(1), listed);
        QCOMPARE(session->calendar.upperBound(), 1);
        env->clock.advance(2 * 60 * 1000); // 10:07:09
        QCOMPARE(w->messageCaption(), QStringLiteral("Standup"));
        QVERIFY(!env->sound.commands.empty());
        // Becoming active later reads nothing again: the table stays as it is.
        qApp->removeEventFilter(&noActivation);
        SaveEvent(
            session->calendar,
            EventRecord{QStringLiteral("Alarm"), 11.0 / 24, QStringLiteral("Lunch"), -1, QString()}, *w,
            2);
        w->Form_Activate();
        QCOMPARE(session->calendar.upperBound(), 2);
        session->calendar.setCalChanged(false);
        QFile::remove(listed);
    }

    // Settings that were reset are stored as used, so the next start is quiet.
    void resetSettingsAreWrittenBackAndTheNextStartIsQuiet()
    {
        start([](TestServices &e) {
            e.setSetting(QStringLiteral("BackColor"), QStringLiteral("1"), QStringLiteral("red"));
            e.setSetting(QStringLiteral("ForeColor"), QStringLiteral("1"),
                         QStringLiteral("99999999999"));
            e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("later"));
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), QStringLiteral("x"));
        });
        QCOMPARE(int(env->msgbox.shown.size()), 1);
        QCOMPARE(env->setting(QStringLiteral("BackColor"), QStringLiteral("1")), QStringLiteral("0"));
        QCOMPARE(env->setting(QStringLiteral("ForeColor"), QStringLiteral("1")), QStringLiteral("0"));
        QCOMPARE(env->setting(QStringLiteral("CtDnTime"), QStringLiteral("1")),
                 QStringLiteral("00:00:01"));
        // "x" with no files listed counts as 0; New then listed its calendar.
        QCOMPARE(env->setting(QStringLiteral("RecentFiles"), QStringLiteral("Number")),
                 QStringLiteral("1"));
        session->calendar.setCalChanged(false);

        ForgetLoadedForm(w);
        delete w.data();
        env->msgbox.shown.clear();
        auto modalShow = session->modalShow;
        session = std::make_unique<Session>();
        session->modalShow = modalShow;
        w = new stdFAlarm(*session);
        w->Form_Load();
        QCoreApplication::processEvents();
        QCOMPARE(int(env->msgbox.shown.size()), 0);
        QCOMPARE(w->display(0).backColor(), 0);
        QCOMPARE(w->displayCaption(1), QStringLiteral("00:00:01"));
    }

    // Closed with its close box and opened again, the options window shows the
    // pop-up option as it stands, not unticked.
    void optionsReopenedAfterTheCloseBoxShowTheOption_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("untickFirst");
        QTest::newRow("on") << "1" << false;
        QTest::newRow("off") << "0" << false;
        QTest::newRow("on, unticked before closing") << "1" << true;
    }
    void optionsReopenedAfterTheCloseBoxShowTheOption()
    {
        QFETCH(QString, stored);
        QFETCH(bool, untickFirst);
        session->timekeeping.gbPopUpMessages = false;
        start([&](TestServices &e) {
            e.setSetting(QStringLiteral("PopUpAlarms"), QStringLiteral("1"), stored);
        });
        QPointer<stdFAlarmOpts> opts = w->fOptionsWindow();
        opts->show();
        if (untickFirst)
            QTest::mouseClick(opts->ckbxPopups, Qt::LeftButton);
        opts->close(); // the close box unloads it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(opts.isNull());
        const bool on = stored == QLatin1String("1") && !untickFirst;
        QCOMPARE(session->timekeeping.gbPopUpMessages, on);
        opts = w->fOptionsWindow();
        opts->show();
        QCOMPARE(opts->ckbxPopups->isChecked(), on);
        // Showing it wrote nothing.
        QCOMPARE(env->setting(QStringLiteral("PopUpAlarms"), QStringLiteral("1")),
                 on ? stored : QStringLiteral("0"));
        opts->hide();
    }

    // A recent file clicked in the File menu is opened, after the save
    // question when the calendar has changes, and goes to the top of the list.
    void recentFileClickOpensIt_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer"); // to "Save changes to ...?"
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unchanged") << false << 0 << true << false;
        QTest::newRow("changed, Yes") << true << int(platform::vbYes) << true << true;
        QTest::newRow("changed, No") << true << int(platform::vbNo) << true << false;
        QTest::newRow("changed, Cancel") << true << int(platform::vbCancel) << false << false;
    }
    void recentFileClickOpensIt()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, opens);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.cal")),
                      b = dir.filePath(QStringLiteral("b.cal"));
        start([&](TestServices &e) {
            writeCalendar(
                a, {EventRecord{QStringLiteral("Alarm"), 8.0 / 24, QStringLiteral("A"), -1, QString()}});
            writeCalendar(
                b,
                {EventRecord{QStringLiteral("Alarm"), 9.0 / 24, QStringLiteral("B1"), -1, QString()},
                 EventRecord{QStringLiteral("Alarm"), 9.5 / 24, QStringLiteral("B2"), -1, QString()}});
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), QStringLiteral("2"));
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), a);
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("2"), b);
        });
        QCOMPARE(session->calendar.currentPath(), a);
        QVERIFY(w->mnuRecentFile[2]->isVisible());
        QCOMPARE(w->recentFileCaption(2), b);
        if (changed)
            SaveEvent(
                session->calendar,
                EventRecord{QStringLiteral("Alarm"), 7.0 / 24, QStringLiteral("A2"), -1, QString()}, *w,
                2);
        env->msgbox.shown.clear();
        env->msgbox.answers = {answer};
        w->mnuRecentFile[2]->trigger(); // the File menu item, as clicked

        QCOMPARE(int(env->msgbox.shown.size()), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(env->msgbox.shown[0].prompt,
                     QStringLiteral("Save changes to ") + a + QStringLiteral("?"));
            QCOMPARE(env->msgbox.shown[0].style & 7, int(platform::MsgBoxStyle::YesNoCancel));
        }
        const QString first = opens ? b : a, second = opens ? a : b;
        QCOMPARE(session->calendar.currentPath(), first);
        QCOMPARE(w->recentFileCaption(1), first);
        QCOMPARE(w->recentFileCaption(2), second);
        QCOMPARE(env->setting(QStringLiteral("RecentFiles"), QStringLiteral("1")), first);
        QCOMPARE(env->setting(QStringLiteral("RecentFiles"), QStringLiteral("Number")),
                 QStringLiteral("2"));
        QCOMPARE(session->calendar.upperBound(), 2); // b's two alarms, or a's alarm and the one added
        QCOMPARE(session->calendar.gtEvents().at(1).Message, QString::fromLatin1(opens ? "B1" : "A"));
        // What was saved on Yes is in a's file.
        QFile f(a);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const calcodec::ReadResult r = calcodec::fReadCalendar(f.readAll());
        QCOMPARE(int(r.rows.size()) - 1, saved ? 2 : 1);
        QCOMPARE(session->calendar.gbCalChanged(), changed && !opens);
        session->calendar.setCalChanged(false);
    }

    // A listed file that has gone away: said so, taken off the list, and the
    // calendar in hand stays.
    void recentFileThatHasGoneAwayIsTakenOffTheList()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.cal")),
                      b = dir.filePath(QStringLiteral("b.cal")),
                      c = dir.filePath(QStringLiteral("c.cal"));
        start([&](TestServices &e) {
            for (const QString &p : {a, b, c})
                writeCalendar(p,
                              {EventRecord{QStringLiteral("Alarm"), 8.0 / 24, QFileInfo(p).baseName(),
                                           -1, QString()}});
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), QStringLiteral("3"));
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), a);
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("2"), b);
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("3"), c);
        });
        QFile::remove(b);
        env->msgbox.shown.clear();
        w->mnuRecentFile[2]->trigger();
        QCOMPARE(int(env->msgbox.shown.size()), 1);
        QCOMPARE(env->msgbox.shown[0].prompt,
                 QStringLiteral("The calendar file ") + b
                     + QStringLiteral(
                         " is no longer there.\r\nIt has been taken off the list of recent files."));
        QCOMPARE(session->calendar.currentPath(), a);
        QCOMPARE(session->calendar.gtEvents().at(1).Message, QStringLiteral("a"));
        QCOMPARE(env->setting(QStringLiteral("RecentFiles"), QStringLiteral("Number")),
                 QStringLiteral("2"));
        QCOMPARE(w->recentFileCaption(1), a);
        QCOMPARE(w->recentFileCaption(2), c);
        QVERIFY(w->mnuRecentFile[2]->isVisible());
        QVERIFY(!w->mnuRecentFile[3]->isVisible());
        // The list keeps working as before: c, then a, on top.
        w->mnuRecentFile[2]->trigger();
        QCOMPARE(session->calendar.currentPath(), c);
        QCOMPARE(w->recentFileCaption(1), c);
        QCOMPARE(w->recentFileCaption(2), a);
        QCOMPARE(env->setting(QStringLiteral("RecentFiles"), QStringLiteral("Number")),
                 QStringLiteral("2"));
    }

    // A listed calendar that cannot be opened at start-up (gone, a named pipe,
    // a folder) never lets a new default calendar overwrite the temporary
    // calendar while it holds events: the user is asked, and Yes opens it.
    void unopenableListedCalendarNeverWipesTheTemporaryCalendar_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("answer");
        QTest::newRow("missing, open it") << "missing"
                                          << "Cannot find the file, " << int(platform::vbYes);
        QTest::newRow("missing, replace it") << "missing"
                                             << "Cannot find the file, " << int(platform::vbNo);
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << "fifo"
                                    << "is a named pipe (FIFO), not a calendar file"
                                    << int(platform::vbYes);
#endif
        QTest::newRow("folder") << "folder"
                                << "is a folder, not a calendar file" << int(platform::vbYes);
    }
    void unopenableListedCalendarNeverWipesTheTemporaryCalendar()
    {
        QFETCH(QString, listed);
        QFETCH(QString, said);
        QFETCH(int, answer);
        QString path;
        QString temp;
        std::vector<EventRecord> alarms;
        for (int i = 1; i <= 3; ++i)
            alarms.push_back(EventRecord{QStringLiteral("Alarm"), (8.0 + i) / 24,
                                         QStringLiteral("alarm %1").arg(i), -1, QString()});
        start([&](TestServices &e) {
            path = e.appDir.filePath(QStringLiteral("listed.cal"));
            temp = e.appDir.filePath(kTempCalendarName);
#ifdef Q_OS_UNIX
            if (listed == QLatin1String("fifo"))
                QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
#endif
            if (listed == QLatin1String("folder"))
                QVERIFY(QDir().mkdir(path));
            writeCalendar(temp, alarms);
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("Number"), QStringLiteral("2"));
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("1"), path);
            e.setSetting(QStringLiteral("RecentFiles"), QStringLiteral("2"), temp);
            e.msgbox.answers = {platform::vbOK, answer};
        });
        QStringList prompts;
        for (const auto &b : env->msgbox.shown)
            prompts << b.prompt;
        QVERIFY2(prompts.size() == 2, qPrintable(prompts.join(QStringLiteral("\n--\n"))));
        QVERIFY2(prompts[0].contains(said) && prompts[0].contains(path), qPrintable(prompts[0]));
        QVERIFY2(prompts[1].startsWith(QStringLiteral("The temporary calendar ") + temp
                                       + QStringLiteral(" holds 3 events.")),
                 qPrintable(prompts[1]));
        QCOMPARE(session->calendar.currentPath(), temp);
        QFile f(temp);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const calcodec::ReadResult onDisk = calcodec::fReadCalendar(f.readAll());
        if (answer == platform::vbYes) {
            QCOMPARE(onDisk.rows.size(), size_t(4));
            QCOMPARE(session->calendar.upperBound(), 3);
            QCOMPARE(session->calendar.gtEvents().at(3).Message, QStringLiteral("alarm 3"));
        } else {
            QCOMPARE(onDisk.rows.size(), size_t(1));
            QCOMPARE(session->calendar.upperBound(), 0);
        }
        QVERIFY(!session->calendar.gbCalChanged());
    }

    // The icon's tip says what comes next and, while the countdown runs, the
    // time left; the tick refreshes it, and tells the icon only of changes.
    void trayTipFollowsTheTableAndTheCountdown()
    {
        start([](TestServices &e) {
            e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("00:10:00"));
        });
        env->clock.advance(300);
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook"));
        SaveEvent(session->calendar,
                  EventRecord{QStringLiteral("Alarm"), 10.5 / 24, QStringLiteral("Tea"), -1, QString()},
                  *w, 1);
        env->clock.advance(1000);
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook\nNext: 10:30 AM Tea"));
        const int modifies = env->notifyIcon.modifies;
        env->clock.advance(5000);
        QCOMPARE(env->notifyIcon.modifies, modifies);

        w->cmdStartCtDn_Click();
        env->clock.advance(2000);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Tollbrook\nNext: 10:30 AM Tea\nCountdown: 00:09:5\\d left$"))
                     .match(env->notifyIcon.tip)
                     .hasMatch(),
                 qPrintable(env->notifyIcon.tip));
        // Becoming active keeps the tip rather than going back to "Tollbrook".
        w->Form_Activate();
        QVERIFY(env->notifyIcon.tip.contains(QStringLiteral("Countdown: ")));
        w->cmdPauseCtDn_Click();
        env->clock.advance(1000);
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook\nNext: 10:30 AM Tea"));
        // Once it has sounded, the alarm is next due tomorrow.
        env->clock.advance(25 * 60 * 1000);
        QCOMPARE(w->messageCaption(), QStringLiteral("Tea"));
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook\nNext: 12/13/2026 10:30 AM Tea"));
        ClearMessage(*w, session->timekeeping);
        session->calendar.setCalChanged(false);
    }

    // The clock tick comes once a second, just after the wall clock's second
    // turns, and draws display 0 then; nothing runs in between.
    void displayChangesAtTheStartOfEachSecond()
    {
        start();
        env->clock.advance(300);
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:05:09 A"));
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            env->clock.advance(1000 - 300 - 1); // 10:05:09.999 and so on
            seen << w->displayCaption(0);
            env->clock.advance(1 + platform::WallSecondTimer::kDefaultOffsetMs);
            seen << w->displayCaption(0);
            env->clock.advance(300 - platform::WallSecondTimer::kDefaultOffsetMs);
        }
        QCOMPARE(seen,
                 QStringList({QStringLiteral("10:05:09 A"), QStringLiteral("10:05:10 A"),
                              QStringLiteral("10:05:10 A"), QStringLiteral("10:05:11 A"),
                              QStringLiteral("10:05:11 A"), QStringLiteral("10:05:12 A")}));
        // Idle, the only timer that runs is the tick.
        QCOMPARE(env->clock.activeTimers(), 1);
    }

    // A wall-clock change by the user or a time server, or the time slept
    // through a suspend, is on display 0 within a second.
    void displayFollowsAWallClockChangeWithinASecond_data()
    {
        QTest::addColumn<QDateTime>("setTo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("forward to the afternoon")
            << QDateTime(QDate(2026, 12, 12), QTime(14, 30, 0, 700)) << QStringLiteral("  2:30:01 P");
        QTest::newRow("back to the early morning")
            << QDateTime(QDate(2026, 12, 12), QTime(1, 2, 3, 100)) << QStringLiteral("  1:02:04 A");
        QTest::newRow("back one second")
            << QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9, 500)) << QStringLiteral("10:05:10 A");
        QTest::newRow("resumed the next day")
            << QDateTime(QDate(2026, 12, 13), QTime(7, 0, 0, 0)) << QStringLiteral("  7:00:01 A");
    }
    void displayFollowsAWallClockChangeWithinASecond()
    {
        QFETCH(QDateTime, setTo);
        QFETCH(QString, shown);
        start();
        env->clock.advance(1300); // 10:05:10.300, display "10:05:10 A"
        env->clock.setWallClock(setTo);
        env->clock.advance(1000 + platform::WallSecondTimer::kDefaultOffsetMs);
        QCOMPARE(w->displayCaption(0), shown);
    }

    // Each tick reads the local time once, shown or minimised, with events in
    // the table (on the real clock every reading looks at the time-zone file).
    void eachTickReadsLocalTimeOnce_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("shown") << false;
        QTest::newRow("minimised") << true;
    }
    void eachTickReadsLocalTimeOnce()
    {
        QFETCH(bool, minimised);
        start();
        SaveEvent(session->calendar,
                  EventRecord{QStringLiteral("Alarm"), 10.5 / 24, QStringLiteral("Tea"), -1, QString()},
                  *w, 1);
        SaveEvent(session->calendar,
                  EventRecord{QStringLiteral("Appointment"),
                              DateFromQDateTime(QDateTime(QDate(2026, 12, 13), QTime(8, 0))).days(),
                              QStringLiteral("Dentist"), -1, QString()},
                  *w, 2);
        env->clock.advance(300);
        if (minimised) {
            w->showMinimized();
            QCoreApplication::processEvents();
            QVERIFY(w->isMinimized());
        }
        env->clock.advance(1000);
        int ticks = 0;
        connect(w->tmrTollbrook.get(), &platform::WallSecondTimer::Timer, [&] { ++ticks; });
        const int before = env->clock.localReadings();
        env->clock.advance(3 * 60 * 1000);
        QVERIFY(ticks >= 3);
        QCOMPARE(env->clock.localReadings() - before, ticks);
        session->calendar.setCalChanged(false);
    }

    // Minimised with nothing counting, the tick comes once a minute, and at
    // the second of an alarm within its minute: a day of minutes, and the
    // alarm sounds at its second (plus the tick's offset).
    void minimisedTickComesOnceAMinute_data()
    {
        QTest::addColumn<QTime>("alarm");
        QTest::addColumn<int>("extraTicks"); // besides one a minute
        QTest::newRow("07:30") << QTime(7, 30) << 0;
        QTest::newRow("07:30:20") << QTime(7, 30, 20) << 1;
        QTest::newRow("midnight") << QTime(0, 0) << 0;
        QTest::newRow("23:59:59") << QTime(23, 59, 59) << 1;
    }
    void minimisedTickComesOnceAMinute()
    {
        QFETCH(QTime, alarm);
        QFETCH(int, extraTicks);
        start();
        SaveEvent(session->calendar,
                  EventRecord{QStringLiteral("Alarm"), alarm.msecsSinceStartOfDay() / 86400000.0,
                              QStringLiteral("Wake up"), -1, QString()},
                  *w, 1);
        env->clock.advance(300);
        w->showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(w->isMinimized());
        env->clock.advance(20 * 1000); // 10:05:29.300
        int ticks = 0;
        QDateTime sounded;
        connect(w->tmrTollbrook.get(), &platform::WallSecondTimer::Timer, [&](std::int32_t at) {
            ++ticks;
            // The moment of the tick (the chime's beeps took time since).
            const std::int64_t since = (env->clock.monotonicMs() & 0x7fffffff) - at;
            if (!sounded.isValid() && w->messageCaption() == QLatin1String("Wake up"))
                sounded = env->clock.nowLocal().addMSecs(-since);
        });
        env->clock.advance(24 * 3600 * 1000);
        QCOMPARE(ticks, 24 * 60 + extraTicks);
        const QDate day = alarm < QTime(10, 5, 29) ? QDate(2026, 12, 13) : QDate(2026, 12, 12);
        QCOMPARE(sounded, QDateTime(day, alarm.addMSecs(platform::WallSecondTimer::kDefaultOffsetMs)));
        // Nothing else runs meanwhile.
        QCOMPARE(env->clock.activeTimers(), 1);
        ClearMessage(*w, session->timekeeping);
        session->calendar.setCalChanged(false);
    }

    // Minimised, a wall clock set forward or back, or a resume, brings a tick
    // at once rather than at the minute armed before: the caption shows the
    // new time, an alarm whose minute went by is reported, and one still to
    // come sounds at its minute.
    void minimisedTickFollowsAClockChange_data()
    {
        QTest::addColumn<QDateTime>("setTo"); // invalid: a suspend instead
        QTest::addColumn<qint64>("sleepMs");
        QTest::addColumn<QString>("titleAtOnce");
        QTest::addColumn<QString>("messageAtOnce");
        QTest::addColumn<QString>("titleAfter"); // a minute later
        QTest::addColumn<QString>("messageAfter");
        const QDate d(2026, 12, 12);
        QTest::newRow("set forward, short of the alarm")
            << QDateTime(d, QTime(10, 29, 50)) << qint64(0) << "10:29 AM"
            << ""
            << "10:30 AM"
            << "Tea";
        QTest::newRow("set forward past the alarm")
            << QDateTime(d, QTime(10, 31, 10)) << qint64(0) << "10:31 AM"
            << "Missed: 10:30 AM Tea"
            << "10:32 AM"
            << "Missed: 10:30 AM Tea";
        QTest::newRow("set back") << QDateTime(d, QTime(10, 1, 30)) << qint64(0) << "10:01 AM"
                                  << ""
                                  << "10:02 AM"
                                  << "";
        QTest::newRow("resume after the alarm") << QDateTime() << qint64(30 * 60 * 1000) << "10:35 AM"
                                                << "Missed: 10:30 AM Tea"
                                                << "10:36 AM"
                                                << "Missed: 10:30 AM Tea";
        QTest::newRow("resume before the alarm") << QDateTime() << qint64(24 * 60 * 1000) << "10:29 AM"
                                                 << ""
                                                 << "10:30 AM"
                                                 << "Tea";
    }
    void minimisedTickFollowsAClockChange()
    {
        QFETCH(QDateTime, setTo);
        QFETCH(qint64, sleepMs);
        QFETCH(QString, titleAtOnce);
        QFETCH(QString, messageAtOnce);
        QFETCH(QString, titleAfter);
        QFETCH(QString, messageAfter);
        start();
        SaveEvent(session->calendar,
                  EventRecord{QStringLiteral("Alarm"), 10.5 / 24, QStringLiteral("Tea"), -1, QString()},
                  *w, 1);
        env->clock.advance(300);
        w->showMinimized();
        QCoreApplication::processEvents();
        env->clock.advance(31 * 1000); // 10:05:40.300
        QCOMPARE(w->windowTitle(), QStringLiteral("10:05 AM"));
        if (setTo.isValid())
            env->clock.setWallClock(setTo);
        else
            env->clock.suspend(sleepMs);
        env->clock.advance(0);
        QCOMPARE(w->windowTitle(), titleAtOnce);
        QCOMPARE(w->messageCaption(), messageAtOnce);
        env->clock.advance(60 * 1000);
        QCOMPARE(w->windowTitle(), titleAfter);
        QCOMPARE(w->messageCaption(), messageAfter);
        ClearMessage(*w, session->timekeeping);
        session->calendar.setCalChanged(false);
    }

    // Restored mid-minute, display 0 shows the time at once and the tick
    // comes each second again.
    void restoreBringsBackTheSecondTick()
    {
        start();
        env->clock.advance(300);
        w->showMinimized();
        QCoreApplication::processEvents();
        env->clock.advance(2 * 60 * 1000 + 11 * 1000); // 10:07:20.300
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:05:09 A"));
        int ticks = 0;
        connect(w->tmrTollbrook.get(), &platform::WallSecondTimer::Timer, [&] { ++ticks; });
        w->RestoreFromTray();
        env->clock.advance(0);
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:07:20 A"));
        QCOMPARE(ticks, 1);
        env->clock.advance(5 * 1000);
        QCOMPARE(ticks, 6);
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:07:25 A"));
    }

    // Started while minimised, the countdown brings back the second tick:
    // the tip shows its time left, and it ends at its exact moment; then the
    // tick is back to once a minute. The stopwatch started while minimised
    // draws nothing until the window is restored, and then the right time
    // at once.
    void countingWhileMinimised()
    {
        start([](TestServices &e) {
            e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("00:02:00"));
        });
        env->clock.advance(300);
        w->showMinimized();
        QCoreApplication::processEvents();
        env->clock.advance(60 * 1000); // 10:06:09.300
        int ticks = 0;
        connect(w->tmrTollbrook.get(), &platform::WallSecondTimer::Timer, [&] { ++ticks; });
        // The end's box (the first alarm has no chime) opens at the end.
        std::int64_t endedAt = 0;
        env->msgbox.onShow = [&](const platform::RecordingMessageBoxPresenter::Shown &box) {
            if (box.prompt == kNoFirstAlarmChimeMessage)
                endedAt = env->clock.monotonicMs();
        };
        const std::int64_t startedAt = env->clock.monotonicMs();
        w->cmdStartCtDn_Click();
        env->clock.advance(30 * 1000);
        QVERIFY(ticks >= 30);
        QVERIFY2(QRegularExpression(QStringLiteral("\nCountdown: 00:01:(29|30|31) left$"))
                     .match(env->notifyIcon.tip)
                     .hasMatch(),
                 qPrintable(env->notifyIcon.tip));
        env->clock.advance(100 * 1000);
        QCOMPARE(endedAt - startedAt, std::int64_t(2 * 60 * 1000));
        QVERIFY(w->messageCaption().startsWith(QStringLiteral("Countdown finished at ")));
        ClearMessage(*w, session->timekeeping);
        ticks = 0;
        env->clock.advance(5 * 60 * 1000);
        QCOMPARE(ticks, 5);

        w->cmdStartSWatch_Click();
        env->clock.advance(12 * 1000 + 340);
        QCOMPARE(w->displayCaption(3), QStringLiteral("00:00:00:00"));
        QCOMPARE(env->clock.activeTimers(), 1); // the tick only: nothing draws
        w->RestoreFromTray();
        QCOMPARE(w->displayCaption(3), QStringLiteral("00:00:12:34"));
        env->clock.advance(1000);
        QCOMPARE(w->displayCaption(3), QStringLiteral("00:00:13:34"));
        w->cmdStopSWatch_Click();
    }

    void tickWhileMinimisedKeepsTheCaption()
    {
        start();
        env->clock.advance(300);
        w->showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(w->isMinimized());
        QCOMPARE(w->windowTitle(), QStringLiteral("10:05 AM"));
        // Display 0 keeps its last text; the caption follows the minute, from
        // the first tick of the new minute on.
        env->clock.advance(50 * 1000 + 700 - 1); // 10:05:59.999
        QCOMPARE(w->windowTitle(), QStringLiteral("10:05 AM"));
        env->clock.advance(1 + platform::WallSecondTimer::kDefaultOffsetMs);
        QCOMPARE(w->windowTitle(), QStringLiteral("10:06 AM"));
        env->clock.advance(9 * 1000 - platform::WallSecondTimer::kDefaultOffsetMs); // 10:06:09.300
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:05:09 A"));
        // A caption that is not a time (the calendar's, written meanwhile) is
        // put right at once: the next tick may be a minute away.
        w->setWindowCaption(QStringLiteral("Tollbrook 2000 - Clock alarms.cal"));
        QCOMPARE(w->windowTitle(), QStringLiteral("10:06 AM"));
        env->clock.advance(1000);
        // Restoring from the icon: caption back, display follows again.
        env->notifyIcon.send(514);
        QVERIFY(!w->isMinimized());
        QCOMPARE(w->windowTitle(), QStringLiteral("Tollbrook"));
        env->clock.advance(300);
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:06:10 A"));
    }

    void minimiseHidesOnlyWhereThereIsANotificationArea_data()
    {
        QTest::addColumn<bool>("hasArea");
        QTest::newRow("notification area") << true;
        QTest::newRow("none") << false;
    }
    void minimiseHidesOnlyWhereThereIsANotificationArea()
    {
        QFETCH(bool, hasArea);
        start([&](TestServices &e) { e.notifyIcon.hasArea = hasArea; });
        w->showMinimized();
        QCoreApplication::processEvents();
        QCOMPARE(w->isVisible(), !hasArea);
    }

    void deferredShowPlacement_data()
    {
        QTest::addColumn<QRect>("caller"); // pixels
        QTest::addColumn<QSize>("shown");  // pixels
        QTest::addColumn<QPoint>("expected");
        // Work area 1024 x 738 pixels.
        QTest::newRow("centred on caller")
            << QRect(100, 100, 600, 200) << QSize(200, 100) << QPoint(300, 150);
        QTest::newRow("wider than the work area")
            << QRect(0, 0, 600, 200) << QSize(1100, 100) << QPoint(1024 - 1100, 50);
        QTest::newRow("caller above and left of the screen")
            << QRect(-500, -400, 300, 200) << QSize(200, 100) << QPoint(0, 0);
        QTest::newRow("caller off the bottom right")
            << QRect(1000, 700, 300, 200) << QSize(200, 100) << QPoint(824, 638);
    }
    void deferredShowPlacement()
    {
        QFETCH(QRect, caller);
        QFETCH(QSize, shown);
        QFETCH(QPoint, expected);
        start();
        QWidget c, s;
        c.setGeometry(caller);
        s.resize(shown);
        w->ShowOtherForm(&c, &s);
        QVERIFY(modalShows.empty()); // the command returns first
        env->clock.advance(10);
        QCOMPARE(modalShows, std::vector<QWidget *>{&s});
        QCOMPARE(s.pos(), expected);
        env->clock.advance(100);
        QCOMPARE(modalShows.size(), size_t(1)); // one-shot
    }

    // The window maps the countdown's and the stopwatch's states to their
    // controls. Countdown controls in the order Start, Pause, Clear buttons, then
    // the Start, Pause, Continue, Clear menu items; stopwatch buttons Start, Stop,
    // Clear; "1" on, "0" off.
    void controlsFollowTheCountdownAndStopwatch_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("stopwatch");
        QTest::newRow("countdown running") << QStringList{"start"} << "0110101"
                                           << "100";
        QTest::newRow("countdown paused") << QStringList{"start", "pause"} << "1010011"
                                          << "100";
        QTest::newRow("countdown continued") << QStringList{"start", "pause", "start"} << "0110101"
                                             << "100";
        QTest::newRow("countdown cleared") << QStringList{"start", "clear"} << "1001000"
                                           << "100";
        // Clear keeps the state it had while running.
        QTest::newRow("countdown finished") << QStringList{"start", "wait"} << "1011001"
                                            << "100";
        QTest::newRow("stopwatch running") << QStringList{"sw start"} << "1001000"
                                           << "111";
        QTest::newRow("stopwatch stopped") << QStringList{"sw start", "sw stop"} << "1001000"
                                           << "101";
        QTest::newRow("stopwatch cleared") << QStringList{"sw start", "sw clear"} << "1001000"
                                           << "100";
    }
    void controlsFollowTheCountdownAndStopwatch()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, countdown);
        QFETCH(QString, stopwatch);
        start();
        // The menu items start as a cleared countdown shows them.
        w->cmdQuitCtDn_Click();
        for (const QString &c : clicks) {
            if (c == "start")
                w->cmdStartCtDn_Click();
            else if (c == "pause")
                w->cmdPauseCtDn_Click();
            else if (c == "clear")
                w->cmdQuitCtDn_Click();
            else if (c == "wait")
                env->clock.advance(2000);
            else if (c == "sw start")
                w->cmdStartSWatch_Click();
            else if (c == "sw stop")
                w->cmdStopSWatch_Click();
            else if (c == "sw clear")
                w->cmdClearSWatch_Click();
        }
        const auto on = [](const QObject *o) {
            if (auto *a = qobject_cast<const QAction *>(o))
                return a->isEnabled() ? '1' : '0';
            return static_cast<const QWidget *>(o)->isEnabled() ? '1' : '0';
        };
        QString shown;
        for (const QObject *o :
             {static_cast<QObject *>(w->cmdStartCtDn), static_cast<QObject *>(w->cmdPauseCtDn),
              static_cast<QObject *>(w->cmdQuitCtDn), static_cast<QObject *>(w->mnuStartCtDn),
              static_cast<QObject *>(w->mnuPauseCtDn), static_cast<QObject *>(w->mnuContinueCtDn),
              static_cast<QObject *>(w->mnuQuitCtDn)})
            shown += QLatin1Char(on(o));
        QCOMPARE(shown, countdown);
        shown.clear();
        for (const QWidget *b : {w->cmdStartSWatch, w->cmdStopSWatch, w->cmdClearSWatch})
            shown += QLatin1Char(b->isEnabled() ? '1' : '0');
        QCOMPARE(shown, stopwatch);
    }

    void taskbarButtonAndIconFollowTheNotificationArea_data()
    {
        QTest::addColumn<bool>("areaAtStart");
        QTest::newRow("area at start, then gone") << true;
        QTest::newRow("none at start, then one") << false;
    }
    void taskbarButtonAndIconFollowTheNotificationArea()
    {
        QFETCH(bool, areaAtStart);
        start([&](TestServices &e) { e.notifyIcon.hasArea = areaAtStart; });
        QCOMPARE(w->hasTaskbarButton(), !areaAtStart);

        const int adds = env->notifyIcon.adds, removes = env->notifyIcon.removes;
        // The window follows what the desktop announces, not a look each
        // second: ticks alone change nothing.
        env->notifyIcon.hasArea = !areaAtStart;
        env->clock.advance(3000);
        QCOMPARE(w->hasTaskbarButton(), !areaAtStart);
        QCOMPARE(env->notifyIcon.adds - adds, 0);
        QCOMPARE(env->notifyIcon.removes - removes, 0);
        // The change announced is followed at once, without waiting for a tick.
        env->notifyIcon.setArea(!areaAtStart);
        QCOMPARE(w->hasTaskbarButton(), areaAtStart);
        QCOMPARE(env->notifyIcon.shown, !areaAtStart);
        QCOMPARE(env->notifyIcon.adds - adds, areaAtStart ? 0 : 1);
        QCOMPARE(env->notifyIcon.removes - removes, areaAtStart ? 1 : 0);
        // An announcement that changes nothing (another area taking over) and
        // later ticks leave both alone.
        env->notifyIcon.setArea(!areaAtStart);
        env->clock.advance(3000);
        QCOMPARE(env->notifyIcon.adds - adds, areaAtStart ? 0 : 1);
        QCOMPARE(env->notifyIcon.removes - removes, areaAtStart ? 1 : 0);
    }

    void windowHiddenInAGoneAreaComesBackMinimised()
    {
        start();
        w->showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(!w->isVisible()); // in the notification area
        env->notifyIcon.setArea(false);
        QCoreApplication::processEvents();
        QVERIFY(w->isVisible());
        QVERIFY(w->isMinimized());
        QVERIFY(w->hasTaskbarButton());
        // The area is back: minimised, the window lives in the icon again.
        env->notifyIcon.setArea(true);
        QCoreApplication::processEvents();
        QVERIFY(!w->isVisible());
        QVERIFY(env->notifyIcon.shown);
        QVERIFY(!w->hasTaskbarButton());
    }

    void messageLineShowsTextAsTypedAndTellsScreenReaders_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << QStringLiteral("Wake up");
        QTest::newRow("looks like markup") << QStringLiteral("<b>Pay rent</b>");
        QTest::newRow("ampersand") << QStringLiteral("Salt & pepper &lt;");
        QTest::newRow("countdown end") << QStringLiteral("Countdown finished at 10:05 AM");
    }
    void messageLineShowsTextAsTypedAndTellsScreenReaders()
    {
        // (What the desktop's accessibility bus carries is seen in the
        // end-to-end tests; here a handler takes the events.)
        QFETCH(QString, message);
        start();
        w->setMessageCaption(message);
        QCOMPARE(w->lblMessage->textFormat(), Qt::PlainText);
        QCOMPARE(w->lblMessage->text(), message);
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(w->lblMessage);
        QVERIFY(line);
        QCOMPARE(line->text(QAccessible::Name), message);
        QCOMPARE(line->text(QAccessible::Description), QStringLiteral("Alarm Message"));
        // A message that appears on the shown window is an alert; on a hidden one it is not.
        QSignalSpy alerts(&w->mAlerts, &Announcer::alerted);
        w->setMessageCaption(message + QStringLiteral(" again"));
        w->hide();
        w->setMessageCaption(message);
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0][0].value<QObject *>(), static_cast<QObject *>(w->lblMessage));
        // Cleared: the line says nothing.
        w->cmdClearMsg_Click();
        QCOMPARE(line->text(QAccessible::Name), QString());
        QCOMPARE(line->text(QAccessible::Description), QStringLiteral("Alarm Message"));
    }

    void pictureButtonsAndDisplaysAreNamed()
    {
        start();
        QList<QToolButton *> buttons;
        for (QToolButton *b : w->findChildren<QToolButton *>())
            if (!qobject_cast<QMenuBar *>(b->parentWidget())) // not the menu bar's own
                buttons << b;
        QCOMPARE(buttons.size(), 10);
        // The countdown's and the stopwatch's look alike: their names say whose they are.
        const std::pair<QToolButton *, QString> ownNames[]
            = {{w->cmdStartCtDn, "Start countdown"}, {w->cmdPauseCtDn, "Stop countdown"},
               {w->cmdQuitCtDn, "Clear countdown"},  {w->cmdStartSWatch, "Start stopwatch"},
               {w->cmdStopSWatch, "Stop stopwatch"}, {w->cmdClearSWatch, "Clear stopwatch"}};
        QSet<QString> names;
        for (QToolButton *b : buttons) {
            QVERIFY(b->text().isEmpty()); // a picture, no text
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
            const auto own = std::find_if(std::begin(ownNames), std::end(ownNames),
                                          [b](const auto &p) { return p.first == b; });
            QCOMPARE(a->text(QAccessible::Name), own != std::end(ownNames) ? own->second : b->toolTip());
            names.insert(a->text(QAccessible::Name));
        }
        QCOMPARE(names.size(), buttons.size()); // no two buttons named alike
        // The displays speak what they show.
        env->clock.advance(1000);
        QCOMPARE(QAccessible::queryAccessibleInterface(w->pbxLCDDisp[0])->text(QAccessible::Name),
                 w->displayCaption(0));
        QCOMPARE(QAccessible::queryAccessibleInterface(w->pbxLCDDisp[3])->text(QAccessible::Name),
                 QStringLiteral("00:00:00:00"));
    }

    // The pictures are painted at the screen's density: at twice the pixels
    // they are drawn anew, not a copy blown up; their outline follows the
    // theme, so they show on a dark panel as on a light one.
    void picturesAreSharpAtAnyDensityAndFollowTheTheme_data()
    {
        QTest::addColumn<QColor>("buttonText");
        QTest::newRow("light theme") << QColor(20, 20, 20);
        QTest::newRow("dark theme") << QColor(235, 235, 235);
    }
    void picturesAreSharpAtAnyDensityAndFollowTheTheme()
    {
        QFETCH(QColor, buttonText);
        const QPalette before = QApplication::palette();
        QPalette themed = before;
        themed.setColor(QPalette::ButtonText, buttonText);
        QApplication::setPalette(themed);
        for (const QIcon &icon : {pictures::buttonIcon(pictures::Button::Pause, 24),
                                  pictures::buttonIcon(pictures::Button::SetupAlarms, 24)}) {
            const QImage one = icon.pixmap(QSize(24, 24), 1.0).toImage();
            const QPixmap twoPm = icon.pixmap(QSize(24, 24), 2.0);
            QCOMPARE(twoPm.devicePixelRatio(), 2.0);
            const QImage two = twoPm.toImage();
            QCOMPARE(two.size(), QSize(48, 48));
            QVERIFY(two != one.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            // The outline is drawn in the theme's button text.
            int inked = 0;
            for (int y = 0; y < two.height(); ++y)
                for (int x = 0; x < two.width(); ++x) {
                    const QColor c = two.pixelColor(x, y);
                    if (c.alpha() == 255 && qAbs(c.red() - buttonText.red()) < 16
                        && qAbs(c.green() - buttonText.green()) < 16
                        && qAbs(c.blue() - buttonText.blue()) < 16)
                        ++inked;
                }
            QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
        }
        // The program icon (the notification area's) at twice the pixels, and
        // with a light rim round its black face.
        const QImage icon = pictures::programIcon().pixmap(QSize(22, 22), 2.0).toImage();
        QCOMPARE(icon.size(), QSize(44, 44));
        QVERIFY(icon.pixelColor(22, 2).lightness() > 150);
        QApplication::setPalette(before);
    }

    void everyWindowAndBoxCarriesTheProgramIcon()
    {
        start();
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().cacheKey(), w->windowIcon().cacheKey());
        // Windows that set no icon of their own, message boxes among them.
        QCOMPARE(w->fOptionsWindow()->windowIcon().cacheKey(), w->windowIcon().cacheKey());
        QWidget other;
        QCOMPARE(other.windowIcon().cacheKey(), w->windowIcon().cacheKey());
    }

    void modalWindowsLeaveTheIconFree()
    {
        // An editor shown modally the program's way: the main window waits,
        // the icon's window (another top-level window) does not.
        start();
        BlockWatch iconWatch, mainWatch;
        QWidget iconWindow;
        iconWindow.installEventFilter(&iconWatch);
        iconWindow.show();
        w->installEventFilter(&mainWatch);
        QWidget *editor = w->commandWindows().alarmEditor();
        QVERIFY(editor);
        bool iconBlocked = true, mainBlocked = false;
        QTimer::singleShot(0, editor, [&] {
            iconBlocked = iconWatch.blocked;
            mainBlocked = mainWatch.blocked;
            editor->hide();
        });
        session->modalShow = nullptr; // the program's own modal show
        w->ShowModal(editor);
        QVERIFY(mainBlocked);
        QVERIFY(!iconBlocked);
        w->removeEventFilter(&mainWatch);
    }

    void optionsLeaveTheIconFree()
    {
        // The icon's own window is another top-level window; a window modal to
        // the whole program would block its clicks before the program sees them.
        start();
        BlockWatch iconWatch, mainWatch;
        QWidget iconWindow;
        iconWindow.installEventFilter(&iconWatch);
        iconWindow.show();
        w->installEventFilter(&mainWatch);
        stdFAlarmOpts *options = w->fOptionsWindow();
        options->show();
        QCoreApplication::processEvents();
        QVERIFY(options->isModal());
        QVERIFY(mainWatch.blocked);
        QVERIFY(!iconWatch.blocked);
        options->hide();
        w->removeEventFilter(&mainWatch);
    }

    void iconIgnoresClicksOnlyWhileOurBoxIsOpen()
    {
        start();
        stdFSysTray *tray = w->mSysTray.data();
        int popups = 0;
        tray->popupMenu = [&](QMenu *, QPoint) { ++popups; };
        // The options window open: the icon answers.
        stdFAlarmOpts *options = w->fOptionsWindow();
        options->show();
        env->notifyIcon.send(517);
        QCOMPARE(popups, 1);
        // "Exit" from its menu asks to close the options and the clock goes on.
        const auto boxes = env->msgbox.shown.size();
        tray->mnuExit->trigger();
        QCOMPARE(env->msgbox.shown.size(), boxes + 1);
        QCOMPARE(env->msgbox.shown.back().prompt, QStringLiteral("Close out options first."));
        QCOMPARE(env->msgbox.shown.back().style, 48);
        QCOMPARE(env->msgbox.shown.back().title, QStringLiteral("Tollbrook 2000"));
        QCOMPARE(env->desktop.endCalls, 0);
        QVERIFY(w->tmrTollbrook->enabled());
        QVERIFY(options->isVisible());
        // While that box (one of ours) is open, clicks on the icon do nothing.
        env->msgbox.onShow = [&](const platform::RecordingMessageBoxPresenter::Shown &) {
            env->notifyIcon.send(517);
            env->notifyIcon.send(514);
        };
        tray->mnuExit->trigger();
        QCOMPARE(popups, 1);
        env->msgbox.onShow = nullptr;
        QCOMPARE(env->desktop.endCalls, 0);
        options->hide();
        env->notifyIcon.send(517);
        QCOMPARE(popups, 2);
    }

    void trayIconClicksAndMenu()
    {
        start();
        stdFSysTray *tray = w->mSysTray.data();
        QVERIFY(tray);
        QMenu *popped = nullptr;
        tray->popupMenu = [&](QMenu *m, QPoint) { popped = m; };
        env->notifyIcon.send(517);
        QVERIFY(popped);
        QStringList visible;
        for (QAction *a : popped->actions())
            if (a->isVisible())
                visible << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(visible,
                 (QStringList{QStringLiteral("&Clock"), QStringLiteral("-"), QStringLiteral("&Exit")}));

        // Moves and presses do nothing; with one of our boxes open, nothing at all.
        w->showMinimized();
        QCoreApplication::processEvents();
        env->notifyIcon.send(512);
        env->notifyIcon.send(513);
        QVERIFY(w->isMinimized());
        popped = nullptr;
        session->common.reporter.gbMsgBoxShowing = true;
        env->notifyIcon.send(514);
        env->notifyIcon.send(517);
        session->common.reporter.gbMsgBoxShowing = false;
        QVERIFY(w->isMinimized());
        QVERIFY(!popped);
        env->notifyIcon.send(515);
        QVERIFY(!w->isMinimized());
    }

    // The icon's Exit first hides whichever window is open over the clock,
    // each opened by the window that opens it in the program, but goes no
    // further while the options are open.
    void exitFromTheIconHidesOpenWindowsButNotPastOptions_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"Set Countdown", "Set Time", "Set Date", "alarm editor",
                                 "appointment editor", "About", "System Information"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void exitFromTheIconHidesOpenWindowsButNotPastOptions()
    {
        QFETCH(QString, window);
        start();
        QWidget *alarms = w->commandWindows().alarmEditor();
        QWidget *appointments = w->commandWindows().appointmentEditor();
        const std::map<QString, std::function<QWidget *()>> open = {
            {QStringLiteral("Set Countdown"), [&] { return w->commandWindows().setCountdown(); }},
            {QStringLiteral("Set Time"), [&] { return w->mEditors->host().setTimeWindow(alarms); }},
            {QStringLiteral("Set Date"),
             [&] { return w->mEditors->host().setDateWindow(appointments); }},
            {QStringLiteral("alarm editor"), [&] { return alarms; }},
            {QStringLiteral("appointment editor"), [&] { return appointments; }},
            {QStringLiteral("About"), [&] { return w->fAboutWindow(); }},
            {QStringLiteral("System Information"),
             [&]() -> QWidget * { return w->fAboutWindow()->fSysInfoWindow(); }},
        };
        QWidget *shown = open.at(window)();
        QVERIFY(shown);
        QVERIFY(fIsLoaded(shown));
        // The window the program holds is the one asked for again.
        QCOMPARE(open.at(window)(), shown);
        shown->show();
        QWidget *options = w->fOptionsWindow();
        options->show();
        w->mSysTray->mnuExit_Click();
        QVERIFY(!shown->isVisible());
        QVERIFY(fIsLoaded(shown));
        QVERIFY(!env->msgbox.shown.empty());
        QCOMPARE(env->msgbox.shown.back().prompt, QStringLiteral("Close out options first."));
        QCOMPARE(env->msgbox.shown.back().style, 48);
        QCOMPARE(env->desktop.endCalls, 0);
        QVERIFY(w->tmrTollbrook->enabled());
        options->hide();
    }

    // The date steps stop the Set Date window's three spin buttons (before
    // their messages) only while this run's main window is the active one.
    void dateStepsStopSetDateSpinnersWhileTheMainWindowIsActive_data()
    {
        QTest::addColumn<bool>("mainActive");
        QTest::newRow("main window active") << true;
        QTest::newRow("Set Time active") << false;
    }
    void dateStepsStopSetDateSpinnersWhileTheMainWindowIsActive()
    {
        QFETCH(bool, mainActive);
        start();
        QWidget *alarms = w->commandWindows().alarmEditor();
        stdFSetDate *setDate
            = w->mEditors->host().setDateWindow(w->commandWindows().appointmentEditor());
        QVERIFY(setDate);
        if (mainActive)
            QCOMPARE(session->goActiveForm.data(), w.data());
        else
            session->goActiveForm = w->mEditors->host().setTimeWindow(alarms);
        const std::initializer_list<stdCspn *> spinners
            = {setDate->spnDay, setDate->spnMo, setDate->spnYr};
        for (stdCspn *s : spinners)
            s->StartSpin(1);
        setDate->dateSpin.StopSpinners();
        for (stdCspn *s : spinners) {
            QCOMPARE(s->spinning(), !mainActive);
            s->StartSpin(0);
        }
    }

    void shutdownRemovesTheIconAndEndsOnce()
    {
        start();
        session->calendar.setCalChanged(true);
        env->msgbox.answers = {7}; // No, do not save
        const auto before = env->msgbox.shown.size();
        w->close();
        // The save question came once, although ExitApp closes the window again.
        QCOMPARE(env->msgbox.shown.size(), before + 1);
        QCOMPARE(env->msgbox.shown.back().style & 7, 4);
        QCOMPARE(env->desktop.endCalls, 1);
        QVERIFY(!env->notifyIcon.shown);
        QVERIFY(!fIsLoaded(w));
        QCOMPARE(env->desktop.helpCalls.back(), QStringLiteral("quit:") + fHelpFilePath());
        w = nullptr; // deleted later by the unload
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
