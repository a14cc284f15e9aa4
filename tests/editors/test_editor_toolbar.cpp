// The editors as the main window opens them: the toolbar's bell and calendar
// buttons, the deferred modal show, OK storing into the main window's calendar,
// and the scheduler sounding what was stored.
#include "TestServices.h"

#include "editors/stdFSetAlarms.h"
#include "editors/stdFSetAppts.h"
#include "datetime/SerialDate.h"
#include "events/stdBAlarmOrCal.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"
#include "platform/FileDialogs.h"
#include "platform/Sound.h"
#include "dialogs/stdFSetDate.h"
#include "dialogs/stdFSetTime.h"
#include "main/stdFAlarm.h"
#include "sysinfo/SettingChange.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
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
    std::unique_ptr<Session> session; // each load makes a fresh one
    // How the session shows a window modally.
    std::function<void(QWidget *)> modalShow;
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
        // The standard chimes lie in the program's folder, as after a build
        // (the build puts them beside the tests too).
        for (int i = 0; i < 4; ++i) {
            const QString path = fStandardChimePath(i);
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                    + QFileInfo(path).fileName(),
                                path));
        }
        modalShows.clear();
        modalShow = [this](QWidget *f) {
            QPointer<QWidget> guard(f);
            modalShows.push_back(f);
            f->show();
            QCoreApplication::processEvents(); // the window fills itself
            if (user)
                user(f);
            if (guard)
                guard->hide();
        };
        load();
    }
    // Starts the program (again) on the settings and files of this run.
    void load()
    {
        session = std::make_unique<Session>();
        session->modalShow = modalShow;
        w = new stdFAlarm(*session);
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
        QCOMPARE(editor->objectName(),
                 appointments ? QStringLiteral("stdFSetAppts") : QStringLiteral("stdFSetAlarms"));
        QCOMPARE(session->goCallerForm.data(), static_cast<QWidget *>(w.data()));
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

    // The whole road of an alarm: the bell, 07:30 picked in Set Time, a
    // message typed, a standard chime, OK, Save As, a restart on the saved
    // file, and at 07:30 the message line and the chime.
    void anAlarmFromTheToolbarToItsMinuteAfterARestart()
    {
        start(QDateTime(QDate(2026, 12, 12), QTime(7, 0)));
        const QString saved = env->appDir.path() + QStringLiteral("/Morning.cal");
        user = [this](QWidget *f) {
            if (auto *t = qobject_cast<stdFSetTime *>(f)) {
                QCOMPARE(t->lblHr->text(), QStringLiteral(" 7"));
                QCOMPARE(t->lblMin->text(), QStringLiteral("00"));
                for (int i = 0; i < 30; ++i)
                    t->spnMin_Spin(+1);
                t->cmdOK_Click();
                return;
            }
            auto *e = qobject_cast<stdFSetAlarms *>(f);
            QVERIFY(e);
            env->clock.advance(100); // the loading period ends
            e->tbxMsg[3]->setText(QStringLiteral("draft"));
            QTest::mouseClick(e->tbxTime[1], Qt::LeftButton);
            env->clock.advance(1); // Set Time opens, and closes with 07:30
            QCOMPARE(e->tbxTime[1]->text(), QStringLiteral("  7:30 AM"));
            QCOMPARE(e->tbxMsg[3]->text(), QStringLiteral("draft")); // edits kept
            QTest::keyClicks(e->tbxMsg[1], QStringLiteral("Wake up"));
            e->ckbxOn[1]->setChecked(true);
            e->optChime[1]->setChecked(true);
            e->tbxChime_Click(1);
            e->cmdOK->click();
        };
        w->cmdSetupAlarms->click();
        env->clock.advance(10);
        QCOMPARE(modalShows.size(), size_t(2));
        QCOMPARE(modalShows[1]->objectName(), QStringLiteral("stdFSetTime"));
        fileDialogs.answers.push_back(platform::FakeFileDialogs::choose(saved));
        w->mnuSaveAs_Click();
        QVERIFY(QFile::exists(saved));
        QVERIFY(!session->calendar.gbCalChanged());

        // Restart: the window and everything the process held go; the settings
        // and the saved file stay.
        ForgetLoadedForm(w);
        delete w.data();
        sound.commands.clear();
        sound.playing.clear();
        user = nullptr;
        env->clock.advance(
            env->clock.nowLocal().msecsTo(QDateTime(QDate(2026, 12, 13), QTime(7, 29, 50))));
        load();
        QCOMPARE(w->recentFileCaption(1), saved);
        QCOMPARE(session->calendar.gtEvents()[0].Message, QStringLiteral("10"));
        env->clock.advance(9 * 1000); // 07:29:59: not yet
        QVERIFY(w->lblMessage->text().isEmpty());
        QVERIFY(sound.commands.empty());
        env->clock.advance(1300); // the first ticks of 07:30
        QCOMPARE(w->lblMessage->text(), QStringLiteral("Wake up"));
        QCOMPARE(sound.commands.back(), QStringLiteral("Play ") + fGetShortPath(fStandardChimePath(1)));
        QCOMPARE(sound.playing, fGetShortPath(fStandardChimePath(1)));
    }

    // Eleven alarms in the calendar: the editor says so once, shows and stores
    // the first ten and leaves the eleventh alone; the scan still sounds them.
    void elevenAlarmsLeaveTheEditorAndTheScanUsable()
    {
        start(QDateTime(QDate(2026, 12, 12), QTime(6, 58)));
        std::vector<EventRecord> rows{fFreshHeader(11)};
        for (int i = 0; i < 11; ++i)
            rows.push_back(EventRecord{QStringLiteral("Alarm"), (7 * 60 + i) / 1440.0,
                                       QStringLiteral("A%1").arg(i + 1), -1, QString()});
        session->calendar.setEvents(rows);
        auto tooMany = [this] {
            int n = 0;
            for (const auto &b : env->msgbox.shown)
                n += b.prompt == QLatin1String("Too many alarms");
            return n;
        };
        // The clock's first tick comes at once and its scan names the limit
        // for this table; what follows counts the editor's own message.
        env->clock.advance(0);
        const int before = tooMany();
        user = [&](QWidget *f) {
            auto *e = qobject_cast<stdFSetAlarms *>(f);
            QVERIFY(e);
            QCOMPARE(tooMany() - before, 1); // once for this opening
            QCOMPARE(e->tbxMsg[10]->text(), QStringLiteral("A10"));
            e->tbxMsg[1]->setText(QStringLiteral("first"));
            e->cmdOK->click();
        };
        w->cmdSetupAlarms->click();
        env->clock.advance(10);
        QCOMPARE(modalShows.size(), size_t(1));
        QCOMPARE(session->calendar.gtEvents().size(), size_t(12));
        QCOMPARE(session->calendar.gtEvents()[11].Message, QStringLiteral("A11"));
        env->clock.advance(2 * 60 * 1000 + 1000); // 07:00:01
        QCOMPARE(w->lblMessage->text(), QStringLiteral("first"));
    }

    // A date picked in the real Set Date window goes to its row; the other
    // rows keep their edits.
    void aDatePickedInSetDate()
    {
        start(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        user = [this](QWidget *f) {
            if (auto *d = qobject_cast<stdFSetDate *>(f)) {
                QCOMPARE(d->tbxDay->text(), QStringLiteral("12"));
                d->spnDay_Spin(+1);
                d->spnMo_Spin(+1);
                d->cmdOK_Click();
                return;
            }
            auto *e = qobject_cast<stdFSetAppts *>(f);
            QVERIFY(e);
            env->clock.advance(100);
            e->tbxMsg[5]->setText(QStringLiteral("draft"));
            QTest::mouseClick(e->lblDate[2], Qt::LeftButton);
            env->clock.advance(1);
            QCOMPARE(e->lblDate[2]->text(), QStringLiteral("1/13/2027"));
            QCOMPARE(e->tbxMsg[5]->text(), QStringLiteral("draft"));
            e->cmdOK->click();
        };
        w->cmdSetupAppts->click();
        env->clock.advance(10);
        QCOMPARE(modalShows.size(), size_t(2));
        QCOMPARE(QDateTimeFromDate(SerialDate(session->calendar.gtEvents()[2].DateTime)).date(),
                 QDate(2027, 1, 13));
        QCOMPARE(session->calendar.gtEvents()[5].Message, QStringLiteral("draft"));
    }

    // A changed date format reaches the appointment editor that the toolbar
    // opens: the relay made with the main window's way to the editor loads it
    // hidden and has it write its dates in the new order.
    void aChangedDateFormatReachesTheToolbarsAppointmentEditor()
    {
        start(QDateTime(QDate(2026, 12, 5), QTime(9, 0)));
        platform::FakeSystemInfo sys;
        SettingChangeRelay relay(&sys,
                                 [this]() -> IAppointmentDates * { return w->appointmentEditor(); });
        env->regional.format = platform::FakeRegional::uk();
        sys.raiseSettingChanged();
        QCOMPARE(fErrorReportCount(), 0);
        auto *e = dynamic_cast<stdFSetAppts *>(w->appointmentEditor());
        QVERIFY(e);
        QVERIFY(e->isHidden());
        QCOMPARE(e->dateText(1), QStringLiteral("05/12/2026"));
        QCOMPARE(e->lblDate[1]->text(), e->dateText(1));
        // The toolbar's calendar button opens that same editor.
        w->cmdSetupAppts->click();
        env->clock.advance(10);
        QCOMPARE(modalShows, std::vector<QWidget *>{e});
    }
};

QTEST_MAIN(TestEditorToolbar)
#include "test_editor_toolbar.moc"
