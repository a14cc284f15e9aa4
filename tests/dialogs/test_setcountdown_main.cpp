// The main window's "Set countdown time" button as a user meets it: the running
// countdown is cleared, the Set Countdown window opens over the main window
// through the deferred modal show, its steps show on the main window's
// displays, and Close keeps the time for the next start.
#include "TestServices.h"
#include "common/FormPlacement.h"
#include "dialogs/stdFSetCtDn.h"
#include "main/stdFAlarm.h"
#include "timekeeping/stdBAlarm.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestSetCountdownFromMain : public QObject {
    Q_OBJECT

private slots:
    void setCountdownTimeButton()
    {
        TestServices env(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)));
        env.setSetting(QStringLiteral("CtDnTime"), QStringLiteral("1"), QStringLiteral("00:05:00"));
        for (int i = 0; i < 4; ++i) {
            QFile chime(fStandardChimePath(i));
            QVERIFY(chime.open(QIODevice::WriteOnly));
        }
        std::vector<QPointer<QWidget>> shownModally;
        modalShower() = [&](QWidget *f) {
            shownModally.emplace_back(f);
            f->show();
            QCoreApplication::processEvents(); // it becomes active
        };
        auto *w = new stdFAlarm;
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
