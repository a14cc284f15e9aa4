// The File commands on real files in a temporary folder: New, Open, Read, Save,
// Save As and the shutdown question, damaged files, and saves that fail.
#include "CalendarTestSupport.h"
#include "TestServices.h"
#include "events/CalendarCodec.h"
#include "events/RecentFiles.h"
#include "platform/FileDialogs.h"

#include <QDir>
#include <QtTest>
#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

struct Env {
    TestServices services;
    platform::FakeFileDialogs dialogs;
    FakeCalendarWindow window;
    QByteArray oldTmpDir;

    Env()
    {
        services.services.fileDialogs = &dialogs;
        services.install();
        // The temporary default calendar goes to this test's own folder.
        oldTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(services.appDir.path()));
        gtEvents.clear();
        gbCalChanged = false;
    }
    ~Env()
    {
        if (oldTmpDir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmpDir);
        gtEvents.clear();
        gbCalChanged = false;
    }
    QString file(const QString &name) const { return QDir(services.appDir.path()).filePath(name); }
    QString tempCalendar() const { return file(QStringLiteral("TempDefault.cal")); }
    QStringList prompts() const
    {
        QStringList p;
        for (const auto &s : services.msgbox.shown)
            p << s.prompt;
        return p;
    }
    // Makes path the current calendar as Open would.
    void makeCurrent(const QString &path) { UpdateRecentFileList(window, path); }
};

bool headerMatchesRows()
{
    return !gtEvents.empty() && gtEvents[0].Message == QString::number(gtEvents.size() - 1);
}

} // namespace

class TestCalendarCommands : public QObject {
    Q_OBJECT
private slots:
    void firstRunCreatesTheTemporaryCalendar()
    {
        Env env;
        bool calOpened = false;
        ActivateCalendar(env.window, calOpened);
        QVERIFY(env.window.recentFileSeparatorVisible());
        QCOMPARE(env.window.recentFileCaption(1), env.tempCalendar());
        QCOMPARE(env.window.caption, env.tempCalendar());
        QCOMPARE(env.services.setting(QStringLiteral("RecentFiles"), QStringLiteral("Number")), QStringLiteral("1"));
        QCOMPARE(readBytes(env.tempCalendar()).size(), 26);
        QCOMPARE(gtEvents.size(), size_t(1));
        QCOMPARE(gtEvents[0].Message, QStringLiteral("0"));
        QCOMPARE(gtEvents[0].DateTime, fNowAsDate());
        QVERIFY(gtWorkEvent == gtEvents[0]);
        QVERIFY(env.services.msgbox.shown.empty());

        // An alarm stored, then the window active again (an editor closed): the
        // table stays as it is.
        SaveEvent(makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("keep me")), env.window, 1);
        ActivateCalendar(env.window, calOpened);
        QCOMPARE(gtEvents.size(), size_t(2));
        QVERIFY(gbCalChanged);

        // The next start reads back what New listed, once.
        FakeCalendarWindow next;
        gtEvents.clear();
        bool nextOpened = false;
        ActivateCalendar(next, nextOpened);
        QVERIFY(nextOpened);
        QCOMPARE(next.caption, QStringLiteral("Tollbrook 2000 - ") + env.tempCalendar());
        QCOMPARE(gtEvents.size(), size_t(1));
        gtEvents.clear();
        ActivateCalendar(next, nextOpened);
        QVERIFY(gtEvents.empty());
        QVERIFY(env.services.msgbox.shown.empty());
    }

    void newAndOpenOfferToSaveChanges_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("answer");
        QTest::newRow("new, yes") << false << int(platform::vbYes);
        QTest::newRow("new, no") << false << int(platform::vbNo);
        QTest::newRow("open, yes") << true << int(platform::vbYes);
        QTest::newRow("open, no") << true << int(platform::vbNo);
    }
    void newAndOpenOfferToSaveChanges()
    {
        QFETCH(bool, open);
        QFETCH(int, answer);
        Env env;
        const QString path = env.file(QStringLiteral("mine.cal"));
        gtEvents = tableOf(1);
        QVERIFY(fSaveEventFile(path));
        env.makeCurrent(path);
        gtEvents = tableOf(2);
        gbCalChanged = true;
        const QString other = env.file(QStringLiteral("other.cal"));
        QVERIFY(writeBytes(other, sampleBytes()));
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(other));
        env.services.msgbox.answers = {answer};
        if (open)
            OpenCal(env.window);
        else
            NewCal(env.window);
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("Save changes to ") + path + QStringLiteral("?")});
        QVERIFY(!gbCalChanged);
        QCOMPARE(calcodec::fReadCalendar(readBytes(path)).rows.size(), size_t(answer == platform::vbYes ? 3 : 2));
        QVERIFY(gtEvents == (open ? sampleTable() : std::vector<EventRecord>{gtWorkEvent}));

        // Nothing changed: no question.
        env.services.msgbox.shown.clear();
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(other));
        if (open)
            OpenCal(env.window);
        else
            NewCal(env.window);
        QVERIFY(env.services.msgbox.shown.empty());
    }

    void newKeepsTheTailOfAnOlderTemporaryCalendar()
    {
        Env env;
        gtEvents = tableOf(4);
        QVERIFY(fSaveEventFile(env.tempCalendar()));
        const QByteArray before = readBytes(env.tempCalendar());
        NewCal(env.window);
        const QByteArray after = readBytes(env.tempCalendar());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.mid(26), before.mid(26));
        QCOMPARE(calcodec::fReadCalendar(after).rows.size(), size_t(1));
    }

    void openCancelledChangesNothing()
    {
        Env env;
        const QString path = env.file(QStringLiteral("a.cal"));
        gtEvents = tableOf(2);
        QVERIFY(fSaveEventFile(path));
        env.makeCurrent(path);
        env.window.caption = QStringLiteral("before");
        OpenCal(env.window);
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("No file selected")});
        QCOMPARE(env.services.msgbox.shown[0].style, 48);
        QCOMPARE(env.services.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        QVERIFY(gtEvents == tableOf(2));
        QCOMPARE(env.window.caption, QStringLiteral("before"));
        QCOMPARE(env.window.recentFileCaption(1), path);

        const auto &req = env.dialogs.requests.at(0);
        QVERIFY(!req.save);
        QCOMPARE(req.title, QStringLiteral("Open"));
        QCOMPARE(req.filters.size(), size_t(1));
        QCOMPARE(req.filters[0].first, QStringLiteral("Calendar Files (*.cal)"));
        QCOMPARE(req.filters[0].second, QStringLiteral("*.cal"));
        QCOMPARE(req.defaultExtension, QStringLiteral("cal"));
        QVERIFY(req.fileMustExist);
        QVERIFY(!req.showReadOnlyBox);
        QVERIFY(req.initialFolder.isEmpty() && req.initialFileName.isEmpty());
    }

    void openReadsTheChosenFile()
    {
        Env env;
        const QString path = env.file(QStringLiteral("sample.cal"));
        QVERIFY(writeBytes(path, sampleBytes()));
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(path));
        OpenCal(env.window);
        QVERIFY(gtEvents == sampleTable());
        QCOMPARE(env.window.recentFileCaption(1), path);
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
        QVERIFY(env.services.msgbox.shown.empty());
    }

    void missingFileStartsANewCalendar()
    {
        Env env;
        const QString missing = env.file(QStringLiteral("gone.cal"));
        env.makeCurrent(missing);
        ReadEventFile(missing, env.window);
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("Cannot find the file, ") + missing
                                            + QStringLiteral(".\r\nCreating a new default file... ")});
        QCOMPARE(env.services.msgbox.shown[0].style, 64);
        QCOMPARE(env.window.recentFileCaption(1), env.tempCalendar());
        QCOMPARE(env.window.recentFileCaption(2), missing);
        QVERIFY(QFile::exists(env.tempCalendar()));
        QVERIFY(headerMatchesRows());
    }

    void damagedFilesGiveAMessageAndAConsistentTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("events");
        const QByteArray three = calcodec::fEncodeCalendar(tableOf(3)).bytes;
        QByteArray tooMany = three;
        tooMany[21] = '9'; // header "3" -> "9"
        QByteArray huge = calcodec::fEncodeCalendar({makeEvent("NumEvents", 1, "4294967295", 0)}).bytes + three.mid(26);
        QTest::newRow("zero length") << QByteArray() << "Invalid calendar file format" << 0;
        QTest::newRow("truncated inside a record") << three.left(three.size() - 3) << "damaged" << 2;
        QTest::newRow("header not a number") << calcodec::fEncodeCalendar({makeEvent("NumEvents", 1, "GIF89a", 0)}).bytes
                                             << "Invalid calendar file format" << 0;
        QTest::newRow("count too large") << tooMany << "damaged" << 3;
        QTest::newRow("count 4294967295") << huge << "damaged" << 3;
    }
    void damagedFilesGiveAMessageAndAConsistentTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, events);
        Env env;
        const QString path = env.file(QStringLiteral("damaged.cal"));
        QVERIFY(writeBytes(path, bytes));
        ReadEventFile(path, env.window);
        QCOMPARE(env.services.msgbox.shown.size(), size_t(1));
        QVERIFY2(env.prompts()[0].contains(message), qPrintable(env.prompts()[0]));
        QCOMPARE(env.services.msgbox.shown[0].style, 48);
        QCOMPARE(fEventUpperBound(), events);
        if (!env.prompts()[0].startsWith(QStringLiteral("Invalid")))
            QVERIFY(headerMatchesRows());
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
        QCOMPARE(readBytes(path), bytes); // reading never writes
        // The first stored event leaves a sound header in any case.
        env.makeCurrent(path);
        SaveEvent(makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("x")), env.window, 99);
        QVERIFY(headerMatchesRows());
    }

    void saveOverALongerFileKeepsItsTail()
    {
        Env env;
        const QString path = env.file(QStringLiteral("ten.cal"));
        gtEvents = tableOf(10);
        QVERIFY(fSaveEventFile(path));
        const QByteArray ten = readBytes(path);
        env.makeCurrent(path);
        gtEvents = tableOf(3);
        gbCalChanged = true;
        SaveCal(env.window);
        QVERIFY(!gbCalChanged);
        const QByteArray saved = readBytes(path);
        QCOMPARE(saved.size(), ten.size());
        const QByteArray three = calcodec::fEncodeCalendar(tableOf(3)).bytes;
        QCOMPARE(saved.left(three.size()), three);
        QCOMPARE(saved.mid(three.size()), ten.mid(three.size()));
        gtEvents.clear();
        ReadEventFile(path, env.window);
        QVERIFY(gtEvents == tableOf(3));
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
    }

    void savingAnEmptyCalendarWritesAFreshHeader()
    {
        Env env;
        const QString path = env.file(QStringLiteral("empty.cal"));
        env.makeCurrent(path);
        gtEvents = {makeHeader(0, 1.0)};
        SaveCal(env.window);
        const auto r = calcodec::fReadCalendar(readBytes(path));
        QCOMPARE(r.rows.size(), size_t(1));
        QCOMPARE(r.rows[0].Message, QStringLiteral("0"));
        QCOMPARE(r.rows[0].DateTime, fNowAsDate());
    }

    void saveAsToANewName()
    {
        Env env;
        const QString path = env.file(QStringLiteral("new.cal"));
        env.makeCurrent(env.file(QStringLiteral("old.cal")));
        gtEvents = tableOf(2);
        gbCalChanged = true;
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(path));
        SaveCalAs(env.window);
        QVERIFY(!gbCalChanged);
        QVERIFY(calcodec::fReadCalendar(readBytes(path)).rows == tableOf(2));
        QCOMPARE(env.window.recentFileCaption(1), path);
        QCOMPARE(env.window.recentFileCaption(2), env.file(QStringLiteral("old.cal")));
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
        QVERIFY(env.dialogs.requests.at(0).save);
        QCOMPARE(env.dialogs.requests.at(0).title, QStringLiteral("Save As"));

        // Cancelled: the current file stays.
        gbCalChanged = true;
        SaveCalAs(env.window);
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("No file selected")});
        QCOMPARE(env.window.recentFileCaption(1), path);
        QVERIFY(gbCalChanged);
    }

    void saveKeepsTheFilePermissions()
    {
        Env env;
        const QString path = env.file(QStringLiteral("perm.cal"));
        QVERIFY(writeBytes(path, sampleBytes()));
        const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        env.makeCurrent(path);
        gtEvents = tableOf(5);
        SaveCal(env.window);
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), perms);
    }

    void failedSaveKeepsTheOldFileAndTheChangedFlag_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder gone") << "folder";
        QTest::newRow("text too long") << "long";
#ifdef Q_OS_UNIX
        QTest::newRow("no room") << "room";
#endif
    }
    void failedSaveKeepsTheOldFileAndTheChangedFlag()
    {
        QFETCH(QString, how);
        Env env;
        QString path = env.file(QStringLiteral("keep.cal"));
        QVERIFY(writeBytes(path, sampleBytes()));
        gtEvents = tableOf(20);
        if (how == QLatin1String("folder"))
            path = env.file(QStringLiteral("no such folder/keep.cal"));
        if (how == QLatin1String("long"))
            gtEvents[7].Message = QString(70000, QLatin1Char('m'));
        env.makeCurrent(path);
        gbCalChanged = true;
#ifdef Q_OS_UNIX
        // A file size limit stands in for a full disk.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (how == QLatin1String("room")) {
            rlimit small = old;
            small.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &small);
        }
#endif
        SaveCal(env.window);
#ifdef Q_OS_UNIX
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
#endif
        QVERIFY(gbCalChanged);
        QCOMPARE(env.services.msgbox.shown.size(), size_t(1));
        QCOMPARE(readBytes(env.file(QStringLiteral("keep.cal"))), sampleBytes());
        QCOMPARE(QDir(env.services.appDir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("keep.cal")});
        if (how == QLatin1String("long"))
            QVERIFY(env.prompts()[0].contains(QStringLiteral("65535")));

        // At shutdown the change is offered again. Where the cause is gone (room
        // again, text shortened) Yes saves; where the folder is still gone, Yes
        // fails again and the user is offered another name and takes it.
        const QString other = env.file(QStringLiteral("other.cal"));
        const bool folderGone = how == QLatin1String("folder");
        env.services.msgbox.shown.clear();
        // Yes to the question, OK to the error report, Yes to another name.
        env.services.msgbox.answers = {platform::vbYes, platform::vbOK, platform::vbYes};
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(other));
        if (how == QLatin1String("long"))
            gtEvents[7].Message = QStringLiteral("shorter");
        VerifySave(env.window, env.window.recentFileCaption(1));
        QVERIFY(!gbCalChanged);
        QCOMPARE(env.prompts().size(), folderGone ? 3 : 1);
        if (folderGone)
            QVERIFY(env.prompts().last().startsWith(QStringLiteral("The calendar could not be saved to ")));
        QVERIFY(calcodec::fReadCalendar(readBytes(folderGone ? other : path)).rows == gtEvents);
    }

    void shutdownQuestion()
    {
        Env env;
        const QString path = env.file(QStringLiteral("cal.cal"));
        gtEvents = tableOf(1);
        QVERIFY(fSaveEventFile(path));
        const QByteArray saved = readBytes(path);
        env.makeCurrent(path);

        VerifySave(env.window, path); // unchanged: no question
        QVERIFY(env.services.msgbox.shown.empty());

        gtEvents = tableOf(2);
        gbCalChanged = true;
        env.services.msgbox.answers = {platform::vbNo};
        VerifySave(env.window, path);
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("Save changes to ") + path + QStringLiteral("?")});
        QCOMPARE(env.services.msgbox.shown[0].style, 4);
        QVERIFY(!gbCalChanged);
        QCOMPARE(readBytes(path), saved);

        gbCalChanged = true;
        env.services.msgbox.answers = {platform::vbYes};
        VerifySave(env.window, path);
        QVERIFY(!gbCalChanged);
        QVERIFY(calcodec::fReadCalendar(readBytes(path)).rows == tableOf(2));
        QCOMPARE(env.services.msgbox.shown.size(), size_t(2));
    }
};

QTEST_MAIN(TestCalendarCommands)
#include "test_calendar_commands.moc"
