// The main window and the notification-area window: start-up from the settings,
// the clock tick and its caption while minimised, restoring, the deferred modal
// show's placement, the icon's clicks and menu, and shutdown.
#include "TestServices.h"
#include "stdFAlarm.h"
#include "stdFSysTray.h"
#include "events/stdBAlarmOrCal.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QToolButton>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    QPointer<stdFAlarm> w;
    std::vector<QWidget *> modalShows;

    void start(const std::function<void(TestServices &)> &prepare = {})
    {
        env = std::make_unique<TestServices>(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)));
        // The standard chimes lie in the program's folder, as after a build.
        for (int i = 0; i < 4; ++i) {
            QFile chime(fStandardChimePath(i));
            QVERIFY(chime.open(QIODevice::WriteOnly));
        }
        if (prepare)
            prepare(*env);
        modalShows.clear();
        modalShower() = [this](QWidget *f) { modalShows.push_back(f); };
        w = new stdFAlarm;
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
        QVERIFY(!gbLoading);
        QCOMPARE(w->mnuAbout->text(), QStringLiteral("About Tollbrook 2000..."));
        QVERIFY(!w->mnuViewYr->isVisible() && !w->mnuViewMo->isVisible());
        QVERIFY(env->notifyIcon.shown);
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook"));
        QCOMPARE(env->msgbox.shown.size(), size_t(0));
        // The first tick draws the time, without the "M" of "AM".
        env->clock.advance(300);
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:05:09 A"));
    }

    void storedSettingsAreReadAndBadOnesDoNotStopStartUp_data()
    {
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("ctdn");
        QTest::addColumn<int>("expectedBack");
        QTest::addColumn<QString>("expectedCtdn");
        QTest::addColumn<int>("boxes");
        QTest::newRow("valid") << "255" << "1:02:03" << 255 << "01:02:03" << 0;
        QTest::newRow("colour not a number") << "blue" << "00:10:00" << 0 << "00:10:00" << 1;
        QTest::newRow("hours above 23") << "0" << "25:00:00" << 0 << "00:00:01" << 1;
        QTest::newRow("countdown not a time") << "0" << "soon" << 0 << "00:00:01" << 1;
    }
    void storedSettingsAreReadAndBadOnesDoNotStopStartUp()
    {
        QFETCH(QString, back);
        QFETCH(QString, ctdn);
        QFETCH(int, expectedBack);
        QFETCH(QString, expectedCtdn);
        QFETCH(int, boxes);
        start([&](TestServices &e) {
            e.setSetting(QStringLiteral("BackColor"), QStringLiteral("1"), back);
            e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), ctdn);
        });
        QCOMPARE(w->display(2).backColor(), expectedBack);
        QCOMPARE(w->displayCaption(1), expectedCtdn);
        QCOMPARE(w->displayCaption(2), expectedCtdn);
        QCOMPARE(w->CtDnARH->duration(), QTime(0, 0).msecsTo(QTime::fromString(expectedCtdn, QStringLiteral("HH:mm:ss"))));
        QCOMPARE(int(env->msgbox.shown.size()), boxes);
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
        gbPopUpMessages = false;
        start([&](TestServices &e) {
            if (!stored.isNull())
                e.setSetting(QStringLiteral("PopUpAlarms"), QStringLiteral("1"), stored);
        });
        QCOMPARE(gbPopUpMessages, on);
        QCOMPARE(w->fOptionsWindow()->ckbxPopups->isChecked(), on);
        // Ticking the box while loading wrote nothing back.
        QCOMPARE(env->setting(QStringLiteral("PopUpAlarms"), QStringLiteral("1"), QStringLiteral("unset")),
                 stored.isNull() ? QStringLiteral("unset") : stored);
    }

    void firstActivationStartsACalendarThatLaterActivationsKeep()
    {
        start();
        const QString temp = QDir(env->appDir.path()).filePath(QStringLiteral("TempDefault.cal"));
        QCOMPARE(w->recentFileCaption(1), temp);
        QVERIFY(QFile::exists(temp));
        QCOMPARE(fEventUpperBound(), 0);
        EventRecord alarm;
        alarm.Kind = QStringLiteral("Alarm");
        alarm.DateTime = 7.5 / 24;
        alarm.Message = QStringLiteral("Wake up");
        alarm.Enabled = -1;
        SaveEvent(alarm, *w, 1);
        // The window becomes active again (an editor closed): the alarm stays.
        w->Form_Activate();
        QCOMPARE(fEventUpperBound(), 1);
        QCOMPARE(gtEvents.at(1).Message, QStringLiteral("Wake up"));
        gbCalChanged = false;
    }

    // The icon's tip says what comes next and, while the countdown runs, the
    // time left; the tick refreshes it, and tells the icon only of changes.
    void trayTipFollowsTheTableAndTheCountdown()
    {
        start([](TestServices &e) { e.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("00:10:00")); });
        env->clock.advance(300);
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook"));
        SaveEvent(EventRecord{QStringLiteral("Alarm"), 10.5 / 24, QStringLiteral("Tea"), -1, QString()}, *w, 1);
        env->clock.advance(1000);
        QCOMPARE(env->notifyIcon.tip, QStringLiteral("Tollbrook\nNext: 10:30 AM Tea"));
        const int modifies = env->notifyIcon.modifies;
        env->clock.advance(5000);
        QCOMPARE(env->notifyIcon.modifies, modifies);

        w->cmdStartCtDn_Click();
        env->clock.advance(2000);
        QVERIFY2(QRegularExpression(QStringLiteral("^Tollbrook\nNext: 10:30 AM Tea\nCountdown: 00:09:5\\d left$"))
                     .match(env->notifyIcon.tip).hasMatch(),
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
        ClearMessage(*w);
        gbCalChanged = false;
    }

    void tickWhileMinimisedKeepsTheCaption()
    {
        start();
        env->clock.advance(300);
        w->showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(w->isMinimized());
        QCOMPARE(w->windowTitle(), QStringLiteral("10:05 AM"));
        // Display 0 keeps its last text; the caption follows the minute.
        env->clock.advance(60 * 1000);
        QCOMPARE(w->windowTitle(), QStringLiteral("10:06 AM"));
        QCOMPARE(w->displayCaption(0), QStringLiteral("10:05:09 A"));
        // A caption that is not a time is put right within the second.
        w->setWindowTitle(QStringLiteral("Tollbrook"));
        env->clock.advance(1000);
        QCOMPARE(w->windowTitle(), QStringLiteral("10:06 AM"));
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
        QTest::addColumn<QRect>("caller");   // pixels
        QTest::addColumn<QSize>("shown");    // pixels
        QTest::addColumn<QPoint>("expected");
        // Work area 1024 x 738 pixels.
        QTest::newRow("centred on caller") << QRect(100, 100, 600, 200) << QSize(200, 100) << QPoint(300, 150);
        QTest::newRow("wider than the work area") << QRect(0, 0, 600, 200) << QSize(1100, 100) << QPoint(1024 - 1100, 50);
        QTest::newRow("caller above and left of the screen") << QRect(-500, -400, 300, 200) << QSize(200, 100) << QPoint(0, 0);
        QTest::newRow("caller off the bottom right") << QRect(1000, 700, 300, 200) << QSize(200, 100) << QPoint(824, 638);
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

    void trayIconClicksAndMenu()
    {
        start();
        stdFSysTray *tray = fSysTrayWindow();
        QVERIFY(tray);
        QMenu *popped = nullptr;
        tray->popupMenu = [&](QMenu *m, QPoint) { popped = m; };
        env->notifyIcon.send(517);
        QVERIFY(popped);
        QStringList visible;
        for (QAction *a : popped->actions())
            if (a->isVisible())
                visible << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(visible, (QStringList{QStringLiteral("&Clock"), QStringLiteral("-"), QStringLiteral("&Exit")}));

        // Moves and presses do nothing; with one of our boxes open, nothing at all.
        w->showMinimized();
        QCoreApplication::processEvents();
        env->notifyIcon.send(512);
        env->notifyIcon.send(513);
        QVERIFY(w->isMinimized());
        popped = nullptr;
        gbMsgBoxShowing = true;
        env->notifyIcon.send(514);
        env->notifyIcon.send(517);
        gbMsgBoxShowing = false;
        QVERIFY(w->isMinimized());
        QVERIFY(!popped);
        env->notifyIcon.send(515);
        QVERIFY(!w->isMinimized());
    }

    void exitFromTheIconHidesEntryWindowsButNotPastOptions()
    {
        start();
        QWidget editor;
        editor.setObjectName(QStringLiteral("stdFSetAlarms"));
        RegisterLoadedForm(&editor);
        editor.show();
        QWidget *options = w->fOptionsWindow();
        options->show();
        fSysTrayWindow()->mnuExit_Click();
        QVERIFY(!editor.isVisible());
        QVERIFY(!env->msgbox.shown.empty());
        QCOMPARE(env->msgbox.shown.back().prompt, QStringLiteral("Close out options first."));
        QCOMPARE(env->msgbox.shown.back().style, 48);
        QCOMPARE(env->desktop.endCalls, 0);
        QVERIFY(w->tmrTollbrook->enabled());
        options->hide();
        ForgetLoadedForm(&editor);
    }

    void shutdownRemovesTheIconAndEndsOnce()
    {
        start();
        gbCalChanged = true;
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
