// The main window's Help menu: Contents asks the help viewer for the help that
// ships beside the program, About opens the About window (and through it
// System Information) modally over the main window, the icon's Clock command
// takes both away again, and ExitApp closes the help.
#include "TestServices.h"
#include "platform/SystemInfo.h"
#include "sysinfo/stdFAbout.h"
#include "main/stdFAlarm.h"
#include "sysinfo/stdFSysInfo.h"
#include "main/stdFSysTray.h"
#include "timekeeping/stdBAlarm.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestSysInfoFromMain : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    platform::FakeSystemInfo sys;
    std::unique_ptr<Session> session; // each start makes a fresh one
    QPointer<stdFAlarm> w;
    std::vector<QPointer<QWidget>> modalShows;

    void start()
    {
        env = std::make_unique<TestServices>();
        env->services.systemInfo = &sys;
        env->install();
        for (int i = 0; i < 4; ++i) {
            QFile chime(fStandardChimePath(i));
            QVERIFY(chime.open(QIODevice::WriteOnly));
        }
        modalShows.clear();
        session = std::make_unique<Session>();
        session->modalShow = [this](QWidget *f) {
            modalShows.emplace_back(f);
            f->show();
        };
        w = new stdFAlarm(*session);
        w->Form_Load();
        QCoreApplication::processEvents();
    }

private slots:
    void cleanup()
    {
        if (w) {
            ForgetLoadedForm(w);
            delete w.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    void contentsShowsTheHelpThatShipsBesideTheProgram()
    {
        start();
        w->mnuMainHelp->trigger();
        QCOMPARE(env->desktop.helpCalls.size(), size_t(1));
        QCOMPARE(env->desktop.helpCalls[0], QStringLiteral("contents:") + fHelpFilePath());
        QCOMPARE(env->desktop.helpOwner,
                 static_cast<QWidget *>(w.data())); // owned by the main window: no taskbar button
        QCOMPARE(QFileInfo(fHelpFilePath()).path(), env->desktop.programDir);
        // The build puts the help file into the program's folder, where the
        // tests are built too.
        const QString shipped = QCoreApplication::applicationDirPath() + QLatin1Char('/')
            + QFileInfo(fHelpFilePath()).fileName();
        QVERIFY2(QFileInfo(shipped).isFile(), qPrintable(shipped));
        ExitApp();
        QCOMPARE(env->desktop.helpCalls.back(), QStringLiteral("quit:") + fHelpFilePath());
    }

    void aboutAndSystemInformationOpenOverTheMainWindowAndTheIconTakesThemAway()
    {
        start();
        w->mnuAbout->trigger();
        QCOMPARE(modalShows.size(), size_t(1));
        auto *about = qobject_cast<stdFAbout *>(modalShows[0].data());
        QVERIFY(about);
        QCOMPARE(about->parentWidget(), static_cast<QWidget *>(w.data()));
        QCOMPARE(about->lblTitle->text(), QStringLiteral("Tollbrook 2000"));
        QVERIFY(!about->imgLeftIcon->pixmap().isNull());

        about->cmdSysInfo->click();
        QCOMPARE(modalShows.size(), size_t(2));
        auto *info = qobject_cast<stdFSysInfo *>(modalShows[1].data());
        QVERIFY(info && info->isVisible());

        // Clock from the icon's menu hides both before the main window comes back.
        w->mSysTray->mnuViewClock_Click();
        QVERIFY(!info->isVisible());
        QVERIFY(!about->isVisible());
        // Shown again, About is the window already loaded, and System
        // Information the one About opened.
        w->mnuAbout->trigger();
        QCOMPARE(modalShows.back().data(), static_cast<QWidget *>(about));
        about->cmdSysInfo->click();
        QCOMPARE(modalShows.back().data(), static_cast<QWidget *>(info));
        QVERIFY(info->system());

        // Shutdown unloads both windows, and the facts go with System Information.
        const QPointer<stdFAbout> aboutGone(about);
        const QPointer<stdFSysInfo> infoGone(info);
        ExitApp();
        QVERIFY(!fIsLoaded(about) && !fIsLoaded(info));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!aboutGone && !infoGone);
    }

    // About, closed by O&K, opens afresh the next time.
    void aboutClosedOpensAfresh()
    {
        start();
        w->mnuAbout->trigger();
        QPointer<QWidget> first = modalShows.back();
        auto *about = qobject_cast<stdFAbout *>(first.data());
        QVERIFY(about);
        about->cmdOK->click();
        // Unloaded but not yet deleted: not shown again.
        w->mnuAbout->trigger();
        QCOMPARE(modalShows.size(), size_t(2));
        QVERIFY(modalShows.back() && modalShows.back() != first);
        QVERIFY(fIsLoaded(modalShows.back()));
    }
};

QTEST_MAIN(TestSysInfoFromMain)
#include "test_sysinfo_main.moc"
