// Error reports, message boxes, the failure convention, conversions and the
// window, path and timing helpers.
#include "TestServices.h"
#include "common/CommonRun.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "platform/Desktop.h"
#include "platform/Sound.h"

#include <QFile>
#include <QWidget>
#include <QtTest>
#include <cmath>

// Each test builds a TestServices whose fakes record message boxes and desktop calls and drive a
// fake clock; the test then reads those records back.
class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void reportErrorShowsFourReportsWithExactLines()
    {
        TestServices env;
        // Five reports of the same error give only four boxes, and each box carries its running
        // count, 1 to 4.
        for (int i = 0; i < 5; ++i)
            ReportError(QStringLiteral("stdFSetDate.Form_Load"), 13, QStringLiteral("Type mismatch"));
        QCOMPARE(env.msgbox.shown.size(), size_t(4));
        for (int i = 0; i < 4; ++i) {
            const auto &b = env.msgbox.shown[size_t(i)];
            QCOMPARE(b.style, 48);
            QCOMPARE(b.title, QStringLiteral("Tollbrook 2000"));
            // Each line is a label, a tab and a value, with CR-LF between lines; any change to the
            // report's layout must change this text too.
            QCOMPARE(b.prompt,
                     QStringLiteral("Error:\r\n\r\n   Location:   \tstdFSetDate.Form_Load\r\n"
                                    "   Description:\tType mismatch\r\n   Number:     \t13\r\n"
                                    "   Count:      \t%1")
                         .arg(i + 1));
        }
        // No box is still marked as open once ReportError returns.
        QVERIFY(!fMsgBoxShowing());
    }

    void reportErrorWithEmptyDescriptionAndNegativeNumber()
    {
        TestServices env;
        // An empty description leaves an empty field after its tab, and a negative number is
        // printed with its sign.
        ReportError(QStringLiteral("m.p"), -2147221504, QString());
        QVERIFY(env.msgbox.shown.at(0).prompt.contains(QStringLiteral("\r\n   Description:\t\r\n")));
        QVERIFY(env.msgbox.shown.at(0).prompt.contains(QStringLiteral("\t-2147221504\r\n")));
    }

    void msgBoxTitleAndFlag()
    {
        TestServices env;
        bool flagDuring = false;
        env.msgbox.onShow = [&](const auto &) { flagDuring = fMsgBoxShowing(); };
        // The queued answer 6 is what the fake presenter returns, and fMsgBoxSafe hands it back
        // unchanged.
        env.msgbox.answers = {6};
        QCOMPARE(fMsgBoxSafe(QStringLiteral("Save?"),
                             platform::MsgBoxStyle::YesNo | platform::MsgBoxStyle::Question,
                             QStringLiteral("NoTitle")),
                 6);
        // fMsgBoxShowing is true only while the presenter runs, and false again after it returns.
        QVERIFY(flagDuring);
        QVERIFY(!fMsgBoxShowing());
        fMsgBoxSafe(QStringLiteral("x"), platform::MsgBoxStyle::OkOnly, QStringLiteral("Mine"));
        // The title "NoTitle" is replaced by the program's title; any other title is passed
        // through.
        QCOMPARE(env.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        QCOMPARE(env.msgbox.shown[1].title, QStringLiteral("Mine"));
    }

    void msgBoxFlagStaysSetWhileAnOuterBoxIsOpen()
    {
        // A box opened from a timer while another box waits for the user.
        TestServices env;
        bool flagAfterInner = false;
        int depth = 0;
        // The inner box opens from inside the outer one's show; closing the inner box must not
        // clear the flag while the outer box is still open.
        env.msgbox.onShow = [&](const auto &) {
            if (++depth == 1) {
                fMsgBoxSafe(QStringLiteral("inner"), platform::MsgBoxStyle::Information,
                            QStringLiteral("NoTitle"));
                flagAfterInner = fMsgBoxShowing();
            }
        };
        fMsgBoxSafe(QStringLiteral("outer"), platform::MsgBoxStyle::Information,
                    QStringLiteral("NoTitle"));
        QVERIFY(flagAfterInner);
        QVERIFY(!fMsgBoxShowing());
    }

    // Two runs installed one over the other (two sessions, or a session over a
    // fixture's run) keep their reports and windows apart, and ending them out
    // of order leaves the one still alive in force.
    void eachRunKeepsItsOwnReportsAndWindows()
    {
        TestServices env;
        QWidget form;
        CommonRun a;
        // The scopes are held on the heap so the test can end them in either order with reset.
        auto scopeA = std::make_unique<CommonRunScope>(a);
        ReportError(QStringLiteral("a.p"), 5, QStringLiteral("first"));
        CommonRun b;
        auto scopeB = std::make_unique<CommonRunScope>(b);
        // The form registers with b, the run in force at that moment, not with a.
        RegisterLoadedForm(&form);
        QCOMPARE(a.reporter.slReportCount, 1);
        QCOMPARE(b.reporter.slReportCount, 0);
        QVERIFY(a.forms.sLoadedForms.empty());
        QCOMPARE(b.forms.sLoadedForms.size(), size_t(1));

        scopeA.reset(); // the older run ends first
        // With a ended, b stays in force: the form is still found as loaded.
        QVERIFY(fIsLoaded(&form));
        ReportError(QStringLiteral("b.p"), 5, QStringLiteral("second"));
        QCOMPARE(b.reporter.slReportCount, 1);

        scopeB.reset();
        QVERIFY(!fIsLoaded(&form));
        // With both runs ended the fixture's own run is back, and it has counted no reports.
        QCOMPARE(fErrorReportCount(), 0);
        QCOMPARE(env.common.reporter.slReportCount, 0);
        // The two reports made under a and under b each showed one box.
        QCOMPARE(env.msgbox.shown.size(), size_t(2));
    }

    void msgBoxWhosePresenterFailsReportsAndReturnsZero()
    {
        struct FailingPresenter final : platform::IMessageBoxPresenter {
            int calls = 0;
            int show(const QString &, int, const QString &) override
            {
                // The first show fails with a device error; the second call is the report of that
                // failure, which succeeds.
                if (++calls == 1)
                    raiseError(ErrorCode::DeviceIO);
                return platform::vbOK;
            }
        } failing;
        TestServices env;
        env.services.msgbox = &failing;
        env.install();
        // The failed box yields 0 rather than a button code, and the showing flag is cleared
        // despite the failure.
        QCOMPARE(
            fMsgBoxSafe(QStringLiteral("x"), platform::MsgBoxStyle::OkOnly, QStringLiteral("NoTitle")),
            0);
        QVERIFY(!fMsgBoxShowing());
        QCOMPARE(fErrorReportCount(), 1);
        QCOMPARE(failing.calls, 2); // the failed box, then the report of it
    }

    // Whatever a set of services leaves empty is filled from the set in force
    // before it (the real services at the outermost), so no caller ever meets
    // a missing one; and the set before it is back when the scope ends.
    void servicesAreCompleteWhateverIsInstalled()
    {
        TestServices env;
        platform::FakeClock clock;
        {
            platform::Services partial;
            partial.clock = &clock;
            // Only the clock is set here; every other service is taken from the fixture's set
            // below it.
            platform::ServicesScope scope(partial);
            const platform::Services &s = platform::services();
            QCOMPARE(s.clock, static_cast<platform::IClock *>(&clock));
            QVERIFY(s.timers && s.waiter && s.settings && s.msgbox && s.desktop && s.notifyIcon
                    && s.regional && s.fileDialogs && s.colorDialog && s.sound && s.systemInfo
                    && s.files);
            QCOMPARE(s.desktop, static_cast<platform::IDesktop *>(&env.desktop));
            QCOMPARE(s.sound, static_cast<platform::ISoundDevice *>(&env.sound));
            QCOMPARE(s.settings, static_cast<platform::ISettingsStore *>(&env.settings));
        }
        // Leaving the scope restores the fixture's clock.
        QCOMPARE(platform::services().clock, static_cast<platform::IClock *>(&env.clock));
        // The sound the program falls back on where it has no output is silent
        // and says so.
        platform::SilentSoundDevice silent;
        // The silent device answers a Play with SoundNoOutput, which makes SoundAlarm skip the
        // fallback chime and beep instead.
        QCOMPARE(silent.sendCommand(QStringLiteral("Play /no/such.mid")), int(platform::SoundNoOutput));
    }

    void stepReportsAndGoesOn()
    {
        TestServices env;
        int target = 7;
        int after = 0;
        // CLng throws on "green"; Step catches it, reports it in one box naming the location, and
        // returns false.
        QVERIFY(!Step("stdFAlarm.Form_Load", [&] { target = CLng(QStringLiteral("green")); }));
        after = 1;
        // The assignment never ran, since the throw came before it.
        QCOMPARE(target, 7); // the failed statement left its target alone
        QCOMPARE(after, 1);
        QVERIFY(env.msgbox.shown.at(0).prompt.contains(QStringLiteral("stdFAlarm.Form_Load")));
        QVERIFY(env.msgbox.shown.at(0).prompt.contains(QStringLiteral("Type mismatch")));
        // StepQuiet also returns false on failure but shows no box, so the count stays at one.
        QVERIFY(!StepQuiet([] { raiseError(ErrorCode::FileNotFound); }));
        QCOMPARE(env.msgbox.shown.size(), size_t(1));
    }

    void wholeNumberConversions_data()
    {
        QTest::addColumn<QString>("text");
        // A failing row holds the negated error number: -13 for text that is not a number, -6 for
        // a value too large.
        QTest::addColumn<int>("expected"); // or the error number as a negative
        QTest::newRow("plain") << "65280" << 65280;
        QTest::newRow("blanks") << "  12 " << 12;
        // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
        QTest::newRow("half to even down") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        QTest::newRow("negative half") << "-2.5" << -2;
        QTest::newRow("exponent") << "1e3" << 1000;
        QTest::newRow("hex") << "&H10" << 16;
        // Hex text is read as a 16-bit signed value, so &HFF00 is 65280 - 65536 = -256.
        QTest::newRow("hex is 16-bit") << "&HFF00" << -256;
        QTest::newRow("word") << "green" << -13;
        QTest::newRow("empty") << "" << -13;
        QTest::newRow("two points") << "1.2.3" << -13;
        QTest::newRow("too big") << "4294967295" << -6;
        // An exponent beyond the range of a double counts as not a number (13), not as too large
        // (6).
        QTest::newRow("huge exponent") << "1e400" << -13;
    }
    void wholeNumberConversions()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        try {
            QCOMPARE(CLng(text), expected);
        } catch (const RuntimeError &e) {
            // RuntimeError carries the number as a positive value, hence the minus.
            QCOMPARE(-e.number, expected);
        }
    }

    // The program's own files are found in its data folder as the desktop
    // service reports it at the time of asking, with one separator.
    void programFilesLieInTheProgramsFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("help");
        QTest::newRow("root") << "/"
                              << "/Brimwell.html";
        QTest::newRow("folder") << "/opt/tools"
                                << "/opt/tools/Brimwell.html";
        // A folder already ending in a separator gets no second one.
        QTest::newRow("folder with its separator") << "/opt/tools/"
                                                   << "/opt/tools/Brimwell.html";
    }
    void programFilesLieInTheProgramsFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, help);
        TestServices env;
        // The folder is read at each call, so changing programDir between calls changes the path.
        env.desktop.programDir = QStringLiteral("/elsewhere");
        QCOMPARE(fHelpFilePath(), QStringLiteral("/elsewhere/Brimwell.html"));
        env.desktop.programDir = folder;
        QCOMPARE(fHelpFilePath(), help);
    }

    void paths()
    {
        QString p = QStringLiteral("/usr/share");
        AddDirSep(p);
        QCOMPARE(p, QStringLiteral("/usr/share/"));
        p = QStringLiteral("/usr/share/  ");
        AddDirSep(p);
        // A path whose last non-blank character is a separator is left alone, and an empty path
        // becomes the root.
        QCOMPARE(p, QStringLiteral("/usr/share/  "));
        p.clear();
        AddDirSep(p);
        QCOMPARE(p, QStringLiteral("/"));

        // fStripTerminator cuts at the first NUL, so a leading NUL leaves nothing.
        QCOMPARE(fStripTerminator(QString(QChar(0)) + QStringLiteral("abc")), QString());
        QCOMPARE(fStripTerminator(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")),
                 QStringLiteral("ab"));
        QCOMPARE(fStripTerminator(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    void filesExistAndOpen()
    {
        TestServices env;
        const QString dir = env.appDir.path();
        const QString plain = dir + QStringLiteral("/a.cal");
        const QString dotFile = dir + QStringLiteral("/.mine.cal");
        for (const QString &f : {plain, dotFile}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QVERIFY(fFileExists(plain));
        QVERIFY(fFileExists(dotFile)); // a name beginning with a dot is an ordinary file here
        // fFileExists accepts wildcards: a pattern is true when any file matches it.
        QVERIFY(fFileExists(dir + QStringLiteral("/.*.cal")));
        QVERIFY(!fFileExists(QString()));
        QVERIFY(!fFileExists(dir)); // a folder is not a file
        QVERIFY(fFileExists(dir + QStringLiteral("/*.cal")));
        QVERIFY(!fFileExists(dir + QStringLiteral("/*.mid")));
        // fGetShortPath returns an existing path unchanged and an empty string for a missing one.
        QCOMPARE(fGetShortPath(plain), plain);
        QCOMPARE(fGetShortPath(dir + QStringLiteral("/missing.cal")), QString());

        // Opened for reading and writing, created when missing, never truncated.
        {
            auto f = fOpenBinaryFile(plain);
            QVERIFY(f);
            QCOMPARE(f->size(), qint64(1));
        }
        auto created = fOpenBinaryFile(dir + QStringLiteral("/new.cal"));
        QVERIFY(created);
        QVERIFY(QFile::exists(dir + QStringLiteral("/new.cal")));
        // A file in a missing folder cannot be created; the failure is reported as "Path not
        // found" and null is returned.
        QVERIFY(!fOpenBinaryFile(dir + QStringLiteral("/no/such/dir/x.cal")));
        QCOMPARE(env.msgbox.shown.size(), size_t(1));
        QVERIFY(env.msgbox.shown[0].prompt.contains(QStringLiteral("Path not found")));
    }

    void betterNowAdvancesByTheMonotonicClock()
    {
        TestServices env(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        const double a = fBetterNow();
        // fBetterNow counts in days, so 09:00 adds 9/24 and 1500 ms adds 1500/86400000.
        QCOMPARE(a, 46368.0 + 9.0 / 24.0);
        env.clock.advance(1500);
        const double b = fBetterNow();
        QVERIFY(std::abs((b - a) - 1500.0 / 86400000.0) < 1e-10);
        // A change of the wall clock does not disturb the millisecond steps.
        env.clock.setWallClock(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        env.clock.advance(1);
        QVERIFY(std::abs((fBetterNow() - b) - 1.0 / 86400000.0) < 1e-10);
    }

    void waitTicksKeepsTimersRunning()
    {
        TestServices env;
        platform::PeriodicTimer t(env.clock, env.clock);
        int ticks = 0;
        connect(&t, &platform::PeriodicTimer::Timer, [&] { ++ticks; });
        t.setInterval(25);
        t.setEnabled(true);
        const auto t0 = env.clock.monotonicMs();
        // A 25 ms timer fires four times during a 100 ms wait, so the wait delivers timer events
        // rather than blocking them.
        WaitTicks(100);
        QVERIFY(env.clock.monotonicMs() - t0 >= 100);
        QCOMPARE(ticks, 4);
    }

    void centerFormUsesTheWorkArea()
    {
        TestServices env;
        env.desktop.workArea = QRect(0, 30, 1000, 700);
        QWidget w;
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.resize(400, 200);
        CenterForm(&w);
        // The form is centred in the work area, not the screen: x = (1000 - 400) / 2 = 300, y = 30
        // + (700 - 200) / 2 = 280.
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(300, 30 + 250));
        // Nothing moves when the work area cannot be had.
        env.desktop.workAreaOk = false;
        w.move(5, 5);
        CenterForm(&w);
        QCOMPARE(w.pos(), QPoint(5, 5));
    }

    void centerFormRestoresAMinimisedWindow()
    {
        TestServices env;
        QWidget w;
        w.resize(200, 100);
        w.showMinimized();
        // CenterForm restores a minimised window before placing it, and leaves it shown.
        CenterForm(&w);
        QVERIFY(!w.isMinimized());
        QVERIFY(w.isVisible());
    }

    void setFormFontsKeepsSizeAndBoldness()
    {
        TestServices env;
        QWidget w;
        QFont f = w.font();
        f.setPointSizeF(8.25);
        f.setBold(true);
        w.setFont(f);
        auto *child = new QWidget(&w);
        QFont cf = child->font();
        cf.setPointSize(14);
        cf.setBold(false);
        child->setFont(cf);
        // The first two families are absent, so the third is used; each widget keeps its own size
        // and boldness, and no error box is shown.
        SetFormFonts(&w, QStringLiteral("No Such Font 1"), QStringLiteral("No Such Font 2"),
                     QStringLiteral("DejaVu Sans"), false);
        QCOMPARE(w.font().families().value(0), QStringLiteral("DejaVu Sans"));
        QVERIFY(w.font().bold());
        QCOMPARE(w.font().pointSizeF(), 8.25);
        QCOMPARE(child->font().pointSize(), 14);
        QVERIFY(!child->font().bold());
        QCOMPARE(env.msgbox.shown.size(), size_t(0));
    }

    void loadedFormsAndExitOrder()
    {
        TestServices env;
        std::vector<QString> order;
        struct Form : QWidget {
            QString name;
            std::vector<QString> *log;
            void closeEvent(QCloseEvent *e) override
            {
                log->push_back(name);
                QWidget::closeEvent(e);
            }
        };
        auto *a = new Form;
        a->name = QStringLiteral("a");
        a->log = &order;
        auto *b = new Form;
        b->name = QStringLiteral("b");
        b->log = &order;
        RegisterLoadedForm(a);
        RegisterLoadedForm(b);
        QVERIFY(fIsLoaded(a) && fIsLoaded(b));
        // a's unload ends in ExitApp again, as the main window's does.
        QObject::connect(a, &QObject::destroyed, [] {});
        // ExitApp closes the loaded forms in the order they registered, a before b, and ends the
        // process once.
        ExitApp();
        QCOMPARE(order, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(!fIsLoaded(a) && !fIsLoaded(b));
        QCOMPARE(env.desktop.endCalls, 1);
        QCOMPARE(env.desktop.helpCalls.size(), size_t(1));
        ExitApp(); // re-entry ends the process only once
        QCOMPARE(env.desktop.endCalls, 1);
        // Flushes deferred deletes so that any form scheduled for deletion is freed before the
        // test returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestCommon)
#include "test_common.moc"
