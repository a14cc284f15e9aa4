// The main window's "Set countdown time" button as a user meets it: the running
// countdown is cleared, the Set Countdown window opens over the main window
// through the deferred modal show, its steps show on the main window's
// displays, and Close keeps the time for the next start. Then the countdown
// itself counts the time chosen: Start, Pause, Clear and the end, all through
// the real main window and the real Set Countdown window.
#include "TestServices.h"
#include "common/FormPlacement.h"
#include "dialogs/stdFSetCtDn.h"
#include "main/stdFAlarm.h"
#include "timekeeping/stdBAlarm.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// One click on a spin button's upper or lower half, held for its first step.
void spinClick(platform::FakeClock &clock, QWidget *display, bool up)
{
    const QPoint at(3, up ? 2 : display->height() - 3);
    QTest::mousePress(display, Qt::LeftButton, {}, at);
    clock.advance(10);
    QTest::mouseRelease(display, Qt::LeftButton, {}, at);
}
} // namespace

class TestSetCountdownFromMain : public QObject {
    Q_OBJECT

private slots:
    // Each case is a script of what the user does, from a countdown of one
    // second (the setting's default):
    //   set h+ m- s+ ...  Set countdown time, those spin steps, Close
    //   start, pause, clear  the countdown's buttons
    //   wait N           N ms on the clock
    void theTimeChosenIsTheTimeCounted_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("toCount");   // display 1 at the end
        QTest::addColumn<QString>("remaining"); // display 2 at the end
        QTest::addColumn<QString>("message");   // the message line at the end
        QTest::newRow("start counts the new time") << "set s+ s+ s+ s+ | start | wait 1000"
                                                   << "00:00:05"
                                                   << "00:00:04"
                                                   << "";
        QTest::newRow("not ended before the time chosen") << "set s+ s+ s+ s+ | start | wait 4900"
                                                          << "00:00:05"
                                                          << "00:00:00"
                                                          << "";
        QTest::newRow("ended at the time chosen") << "set s+ s+ s+ s+ | start | wait 5000"
                                                  << "00:00:05"
                                                  << "00:00:00"
                                                  << "Countdown finished at 10:05 AM";
        QTest::newRow("clear shows the new time") << "set m+ | start | wait 3000 | clear"
                                                  << "00:01:01"
                                                  << "00:01:01"
                                                  << "";
        QTest::newRow("pause and start resume from the paused time")
            << "set m+ | start | wait 2500 | pause | wait 10000 | start | wait 1000"
            << "00:01:01"
            << "00:00:57"
            << "";
        QTest::newRow("a new time while paused counts the new time")
            << "start | pause | set h+ | start | wait 1000"
            << "01:00:01"
            << "01:00:00"
            << "";
        QTest::newRow("a new time after the end counts the new time")
            << "start | wait 1000 | set s+ s+ | start | wait 1000"
            << "00:00:03"
            << "00:00:02"
            << "Countdown finished at 10:05 AM";
    }
    void theTimeChosenIsTheTimeCounted()
    {
        QFETCH(QString, script);
        QFETCH(QString, toCount);
        QFETCH(QString, remaining);
        QFETCH(QString, message);
        TestServices env(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 0)));
        for (int i = 0; i < 4; ++i) {
            QFile chime(fStandardChimePath(i));
            QVERIFY(chime.open(QIODevice::WriteOnly));
        }
        QPointer<QWidget> shown;
        Session session;
        session.modalShow = [&](QWidget *f) {
            shown = f;
            f->show();
            QCoreApplication::processEvents(); // it becomes active
        };
        auto *w = new stdFAlarm(session);
        w->Form_Load();
        QCoreApplication::processEvents();
        QCOMPARE(w->displayCaption(1), QStringLiteral("00:00:01"));

        for (const QString &rawStep : script.split(QLatin1Char('|'))) {
            const QStringList words = rawStep.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString &what = words.at(0);
            if (what == QLatin1String("set")) {
                w->cmdSetupCTDN->click();
                env.clock.advance(10); // the deferred modal show
                auto *dlg = qobject_cast<stdFSetCtDn *>(shown.data());
                QVERIFY(dlg);
                for (const QString &spin : words.mid(1)) {
                    QWidget *button = spin[0] == QLatin1Char('h') ? dlg->pbxSpinHr
                        : spin[0] == QLatin1Char('m')             ? dlg->pbxSpinMin
                                                                  : dlg->pbxSpinSec;
                    spinClick(env.clock, button, spin[1] == QLatin1Char('+'));
                }
                dlg->cmdOK->click();
                QVERIFY(!dlg->isVisible());
            } else if (what == QLatin1String("start")) {
                QVERIFY(w->cmdStartCtDn->isEnabled());
                w->cmdStartCtDn->click();
            } else if (what == QLatin1String("pause")) {
                QVERIFY(w->cmdPauseCtDn->isEnabled());
                w->cmdPauseCtDn->click();
            } else if (what == QLatin1String("clear")) {
                QVERIFY(w->cmdQuitCtDn->isEnabled());
                w->cmdQuitCtDn->click();
            } else if (what == QLatin1String("wait")) {
                env.clock.advance(words.at(1).toInt());
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + what));
            }
        }
        QCOMPARE(w->displayCaption(1), toCount);
        QCOMPARE(w->displayCaption(2), remaining);
        QCOMPARE(w->messageCaption(), message);
        // The time chosen is also the one the next run starts with.
        const QStringList parts = toCount.split(QLatin1Char(':'));
        QCOMPARE(
            env.setting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("00:00:01")),
            script.contains(QLatin1String("set")) ? QStringLiteral("%1:%2:%3")
                                                        .arg(parts[0].toInt())
                                                        .arg(parts[1].toInt())
                                                        .arg(parts[2].toInt())
                                                  : QStringLiteral("00:00:01"));

        ForgetLoadedForm(w);
        delete w;
    }

    void setCountdownTimeButton()
    {
        TestServices env(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)));
        env.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("00:05:00"));
        for (int i = 0; i < 4; ++i) {
            QFile chime(fStandardChimePath(i));
            QVERIFY(chime.open(QIODevice::WriteOnly));
        }
        std::vector<QPointer<QWidget>> shownModally;
        Session session;
        session.modalShow = [&](QWidget *f) {
            shownModally.emplace_back(f);
            f->show();
            QCoreApplication::processEvents(); // it becomes active
        };
        auto *w = new stdFAlarm(session);
        w->Form_Load();
        QCoreApplication::processEvents();

        w->cmdStartCtDn->click();
        env.clock.advance(1000);
        QCOMPARE(w->displayCaption(2), QStringLiteral("00:04:59"));

        w->cmdSetupCTDN->click();
        // Cleared at once; the window comes 10 ms later.
        QVERIFY(w->cmdStartCtDn->isEnabled());
        QVERIFY(!w->cmdQuitCtDn->isEnabled());
        QCOMPARE(w->displayCaption(2), QStringLiteral("00:05:00"));
        QVERIFY(shownModally.empty());
        env.clock.advance(10);
        QCOMPARE(shownModally.size(), size_t(1));
        auto *dlg = qobject_cast<stdFSetCtDn *>(shownModally[0].data());
        QVERIFY(dlg);
        QCOMPARE(dlg->pos(), fPlaceOverCaller(w, dlg));
        QCOMPARE(dlg->lblMin->text(), QStringLiteral("5"));

        // One minute up on the minutes spin button.
        const QPoint upper(3, 2);
        QTest::mousePress(dlg->pbxSpinMin, Qt::LeftButton, {}, upper);
        env.clock.advance(10);
        QTest::mouseRelease(dlg->pbxSpinMin, Qt::LeftButton, {}, upper);
        QCOMPARE(w->displayCaption(1), QStringLiteral("00:06:00"));
        QCOMPARE(w->displayCaption(2), QStringLiteral("00:06:00"));
        dlg->cmdOK->click();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(env.setting(QStringLiteral("CtDnTime"), QStringLiteral("1")), QStringLiteral("0:6:0"));

        // The next opening shows the same window again.
        w->cmdSetupCTDN->click();
        env.clock.advance(10);
        QCOMPARE(shownModally.size(), size_t(2));
        QCOMPARE(shownModally[1].data(), dlg);
        QCOMPARE(dlg->lblMin->text(), QStringLiteral("6"));

        ForgetLoadedForm(w);
        delete w;
    }
};

QTEST_MAIN(TestSetCountdownFromMain)
#include "test_setcountdown_main.moc"
