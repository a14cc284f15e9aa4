// The editors as the main window opens them: the toolbar's bell and calendar
// buttons, the deferred modal show, OK storing into the main window's calendar,
// and the scheduler sounding what was stored.
#include "TestServices.h"

#include "editors/stdFSetAlarms.h"
#include "editors/stdFSetAppts.h"
#include "events/stdBAlarmOrCal.h"
#include "main/timekeeping/Scheduler.h"
#include "main/timekeeping/stdBAlarm.h"
#include "platform/FileDialogs.h"
#include "platform/Sound.h"
#include "stdFAlarm.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

class TestEditorToolbar : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServices> env;
    platform::RecordingSoundDevice sound;
    platform::FakeFileDialogs fileDialogs;
    QPointer<stdFAlarm> w;
    std::vector<QWidget *> modalShows;
    // What the user does while a window is shown modally.
    std::function<void(QWidget *)> user;

    void start(QDateTime t)
    {
        env = std::make_unique<TestServices>(std::move(t));
        env->services.sound = &sound;
        env->services.fileDialogs = &fileDialogs;
        env->install();
        sound.commands.clear();
        ResetSchedulerForTests();
        gsCurrentChime.clear();
        gtEvents.clear();
        gbCalChanged = false;
        for (int i = 0; i < 4; ++i) {
            QFile chime(fStandardChimePath(i));
            QVERIFY(chime.open(QIODevice::WriteOnly));
        }
        modalShows.clear();
        modalShower() = [this](QWidget *f) {
            modalShows.push_back(f);
            f->show();
            QCoreApplication::processEvents(); // the window fills itself
            if (user)
                user(f);
            f->hide();
        };
        w = new stdFAlarm;
        w->Form_Load();
        QCoreApplication::processEvents();
    }
    void stop()
    {
        if (w) {
            ForgetLoadedForm(w);
            delete w.data();
        }
        user = nullptr;
        env.reset();
    }

private slots:
    void cleanup() { stop(); }

    void toolbarButtonsOpenTheEditorsCentredOnTheMainWindow_data()
    {
        QTest::addColumn<bool>("appointments");
        QTest::newRow("bell") << false;
        QTest::newRow("calendar") << true;
    }
    void toolbarButtonsOpenTheEditorsCentredOnTheMainWindow()
    {
        QFETCH(bool, appointments);
        start(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        w->move(200, 300);
        QToolButton *button = appointments ? w->cmdSetupAppts : w->cmdSetupAlarms;
        button->click();
        QVERIFY(modalShows.empty()); // the click returns first
        env->clock.advance(10);
        QCOMPARE(modalShows.size(), size_t(1));
        QWidget *editor = modalShows[0];
        QCOMPARE(editor->objectName(), appointments ? QStringLiteral("stdFSetAppts") : QStringLiteral("stdFSetAlarms"));
        QCOMPARE(goCallerForm.data(), static_cast<QWidget *>(w.data()));
        const QRect m = w->frameGeometry(), e = editor->frameGeometry();
        // Placed before it has a frame: centred to within the frame's width.
        QVERIFY(std::abs(e.center().x() - m.center().x()) <= e.width() - editor->width());
        QVERIFY(e.top() >= 0);
        // Opened again, it is the same window.
        button->click();
        env->clock.advance(10);
        QCOMPARE(modalShows.size(), size_t(2));
        QCOMPARE(modalShows[1], editor);
    }

    // An alarm set in the editor is stored into the main window's calendar,
    // sounds at its minute, and its row is re-armed by a change of its time.
    void alarmStoredFromTheEditorSounds()
    {
        start(QDateTime(QDate(2026, 12, 12), QTime(7, 28)));
        user = [this](QWidget *f) {
            auto *e = qobject_cast<stdFSetAlarms *>(f);
            QVERIFY(e);
            e->tbxTime[1]->setText(QStringLiteral("  7:30 AM"));
            e->ckbxOn[1]->setChecked(true);
            e->tbxMsg[1]->setText(QStringLiteral("Wake up"));
            e->optChime[3]->setChecked(true);
            e->tbxChime_GotFocus(1);
            e->cmdOK->click();
        };
        w->cmdSetupAlarms->click();
        env->clock.advance(10);
        QCOMPARE(modalShows.size(), size_t(1));
        QVERIFY(gbCalChanged);
        QCOMPARE(gtEvents[0].Message, QStringLiteral("10"));
        QCOMPARE(gtEvents[1].Chime, fStandardChimePath(3));
        env->clock.advance(2 * 60 * 1000);
        QCOMPARE(w->lblMessage->text(), QStringLiteral("Wake up"));
        QCOMPARE(sound.playing, fGetShortPath(fStandardChimePath(3)));
    }
};

QTEST_MAIN(TestEditorToolbar)
#include "test_editor_toolbar.moc"
