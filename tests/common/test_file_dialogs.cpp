// The Open and Save As wrappers over a fake dialog: filters, index, flags,
// chosen path and title, cancel, and fStripNulls.
#include "TestServices.h"
#include "common/RuntimeError.h"
#include "common/stdBFileCDLG.h"
#include "platform/FileDialogs.h"
#include "platform/QtFileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using platform::FakeFileDialogs;

// Each test installs a FakeFileDialogs that records each request it receives and replays queued
// answers; with no answer queued, the dialog is cancelled.
class TestFileDialogs : public QObject {
    Q_OBJECT

    struct Env {
        TestServices services;
        FakeFileDialogs dialogs;
        Env()
        {
            // install must follow the assignment, since it is install that puts this set in force.
            services.services.fileDialogs = &dialogs;
            services.install();
        }
    };

private slots:
    void filtersAndIndex_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<int>("selected");
        const QChar nul(0);
        // The index is 1-based: kAllFilesFilter with 1 selects the first pair, and 2 selects the
        // second pair in the bar-separated row.
        QTest::newRow("default") << kAllFilesFilter << 1 << QStringList{"All (*.*)", "*.*"} << 0;
        QTest::newRow("bars") << "Text (*.txt)|*.txt|Wave (*.wav)|*.wav;*.WAV" << 2
                              << QStringList{"Text (*.txt)", "*.txt", "Wave (*.wav)", "*.wav;*.WAV"}
                              << 1;
        // NUL-separated pairs ended by two NULs give the same pairs as bars; index 0 also selects
        // the first.
        QTest::newRow("nuls") << QString("Calendar Files (*.cal)") + nul + "*.cal" + nul + nul << 0
                              << QStringList{"Calendar Files (*.cal)", "*.cal"} << 0;
        // An index past the last pair falls back to the first, 0.
        QTest::newRow("index out of range")
            << "A|*.a|B|*.b" << 7 << QStringList{"A", "*.a", "B", "*.b"} << 0;
    }
    void filtersAndIndex()
    {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QStringList, pairs);
        QFETCH(int, selected);
        Env env;
        QString name;
        // Every argument ends up in the recorded request, so the test reads them back from
        // requests.at(0).
        fGetOpenFileName(name, nullptr, nullptr, nullptr, filter, index, QStringLiteral("/start"),
                         QStringLiteral("Pick"), QStringLiteral("txt"));
        const auto &req = env.dialogs.requests.at(0);
        QStringList got;
        for (const auto &[d, p] : req.filters)
            got << d << p;
        QCOMPARE(got, pairs);
        QCOMPARE(req.selectedFilter, selected);
        QCOMPARE(req.initialFolder, QStringLiteral("/start"));
        QCOMPARE(req.title, QStringLiteral("Pick"));
        QCOMPARE(req.defaultExtension, QStringLiteral("txt"));
    }

    void chosenAndCancelled_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("flagsIn");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("flagsOut");
        QTest::addColumn<bool>("mustExist");
        QTest::addColumn<bool>("box");
        // Columns: flags given, whether a file is chosen, whether the read-only box is ticked;
        // then the return, flags back, and the request's must-exist and read-only-box settings.
        QTest::newRow("open 4100 chosen")
            << false << 4100 << true << false << true << 4100 << true << false;
        QTest::newRow("open read-only ticked")
            << false << 0 << true << true << true << 1 << false << true;
        QTest::newRow("open read-only unticked")
            << false << 1 << true << false << true << 0 << false << true;
        QTest::newRow("hook bits dropped")
            << false << (4 | 32 | 64 | 128 | 0x100000) << true << false << true << 4 << false << false;
        QTest::newRow("open cancelled")
            << false << 4100 << false << false << false << 0 << true << false;
        QTest::newRow("save 4100 chosen")
            << true << 4100 << true << false << true << 4100 << true << false;
        QTest::newRow("save cancelled") << true << 4100 << false << false << false << 0 << true << false;
    }
    void chosenAndCancelled()
    {
        QFETCH(bool, save);
        QFETCH(int, flagsIn);
        QFETCH(bool, choose);
        QFETCH(bool, tick);
        QFETCH(bool, result);
        QFETCH(int, flagsOut);
        QFETCH(bool, mustExist);
        QFETCH(bool, box);
        Env env;
        // The file is there: an Open for an existing file can choose no other.
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("My Cal.cal"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        if (choose)
            env.dialogs.answers.push_back(FakeFileDialogs::choose(chosen, tick));
        QString name = QStringLiteral("start.cal");
        QString title = QStringLiteral("start");
        std::int32_t flags = flagsIn;
        const bool r
            = save ? fGetSaveFileName(name, &title, &flags) : fGetOpenFileName(name, &title, &flags);
        QCOMPARE(r, result);
        QCOMPARE(flags, flagsOut);
        QCOMPARE(name, result ? chosen : QString());
        // The title comes back as the chosen file's name alone, without its folder.
        QCOMPARE(title, result ? QStringLiteral("My Cal.cal") : QString());
        const auto &req = env.dialogs.requests.at(0);
        QCOMPARE(req.save, save);
        // The name passed in is offered as the dialog's initial file name.
        QCOMPARE(req.initialFileName, QStringLiteral("start.cal"));
        QCOMPARE(req.fileMustExist, mustExist);
        QCOMPARE(req.showReadOnlyBox, box);
        // Neither a choice nor a cancel shows any message box.
        QCOMPARE(env.services.msgbox.shown.size(), size_t(0));
    }

    void longPathsAreAccepted()
    {
        Env env;
        // A folder name of 200 characters still comes back whole.
        const QString deep
            = QStringLiteral("/home/user/") + QString(200, QLatin1Char('d')) + QStringLiteral("/x.cal");
        env.dialogs.answers.push_back(FakeFileDialogs::choose(deep));
        QString name;
        // Called with only a name, the wrapper needs no title or flags to return the choice.
        QVERIFY(fGetOpenFileName(name));
        QCOMPARE(name, deep);
    }

    void failingDialogServiceIsReportedAsCancel()
    {
        struct FailingDialogs final : platform::IFileDialogs {
            platform::FileDialogAnswer run(const platform::FileDialogRequest &) override
            {
                // The dialog service throws before giving any answer.
                raiseError(ErrorCode::OutOfMemory);
            }
        } failing;
        TestServices env;
        env.services.fileDialogs = &failing;
        env.install();
        QString name = QStringLiteral("x");
        std::int32_t flags = 4100;
        // The failure reads as a cancel: false, an empty name, flags 0, and one error report.
        QVERIFY(!fGetSaveFileName(name, nullptr, &flags));
        QCOMPARE(name, QString());
        QCOMPARE(flags, 0);
        QCOMPARE(fErrorReportCount(), 1);
    }

    // The real dialog: the read-only box is there only when asked for, the chosen
    // file and the box's state come back, and a rejected dialog chooses nothing.
    void qtDialogReadOnlyBoxAndCancel_data()
    {
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("accept");
        QTest::newRow("box ticked, accepted") << true << true;
        QTest::newRow("no box, accepted") << false << true;
        QTest::newRow("rejected") << true << false;
    }
    void qtDialogReadOnlyBoxAndCancel()
    {
        QFETCH(bool, box);
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pick.cal"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        platform::FileDialogRequest req;
        req.title = QStringLiteral("Open");
        req.filters = {{QStringLiteral("Calendar Files (*.cal)"), QStringLiteral("*.cal")}};
        req.initialFolder = dir.path();
        req.fileMustExist = true;
        req.showReadOnlyBox = box;
        bool sawBox = false;
        QString title;
        // run blocks until the dialog closes, so this timer acts once the dialog's event loop
        // runs, finding the visible dialog among the top-level widgets.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dlg = qobject_cast<QFileDialog *>(w);
                if (!dlg || !dlg->isVisible())
                    continue;
                title = dlg->windowTitle();
                if (auto *check = dlg->findChild<QCheckBox *>()) {
                    sawBox = true;
                    // The box is ticked so that a dialog showing it must report readOnlyTicked.
                    check->setChecked(true);
                }
                if (accept) {
                    dlg->selectFile(path);
                    static_cast<QDialog *>(dlg)->accept();
                } else {
                    dlg->reject();
                }
            }
        });
        platform::QtFileDialogs dialogs;
        const platform::FileDialogAnswer a = dialogs.run(req);
        QCOMPARE(title, QStringLiteral("Open"));
        QCOMPARE(sawBox, box);
        QCOMPARE(a.chosen, accept);
        QCOMPARE(a.path, accept ? path : QString());
        // readOnlyTicked is true only when the box was shown and the dialog was accepted.
        QCOMPARE(a.readOnlyTicked, accept && box);
    }

    void stripNulls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QChar nul(0);
        // A path left in a larger NUL-filled buffer comes back trimmed.
        QTest::newRow("dialog buffer") << QString("/a/b.cal") + QString(120, nul) << "/a/b.cal";
        // NULs are removed wherever they stand, not only at the end, unlike fStripTerminator,
        // which stops at the first.
        QTest::newRow("inside") << QString("a") + nul + nul + "b" + nul << "ab";
        QTest::newRow("none") << "plain"
                              << "plain";
        QTest::newRow("only nuls") << QString(3, nul) << "";
    }
    void stripNulls()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(fStripNulls(text), expected);
        // fStripNulls also changes its argument in place, leaving the same text it returns.
        QCOMPARE(text, expected);
    }
};

QTEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
