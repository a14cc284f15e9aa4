// The File commands on real files in a temporary folder: New, Open, Read, Save,
// Save As and the shutdown question, damaged files, and saves that fail.
#include "CalendarTestSupport.h"
#include "TestServices.h"
#include "events/CalendarCodec.h"
#include "events/RecentFiles.h"
#include "platform/FileDialogs.h"
#include "platform/FileService.h"
#include "platform/FileStore.h"

#include <QDir>
#include <QtTest>
#include <optional>
#include <csignal>
#ifdef Q_OS_UNIX
#include "OrdinaryUser.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Each test's own world: fake services and file dialogs installed, a fresh document, and a fake
// main window bound to it. Members are built in declaration order, so the window binds to the
// document already built above it.
struct Env {
    TestServices services;
    platform::FakeFileDialogs dialogs;
    CalendarDocument doc;
    FakeCalendarWindow window{doc};
    QByteArray oldTmpDir;

    // The dialog fake is set before install(), so the installed services carry it.
    Env()
    {
        services.services.fileDialogs = &dialogs;
        services.install();
        // The temporary default calendar goes to this test's own folder.
        oldTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(services.appDir.path()));
    }
    ~Env()
    {
        // The TMPDIR saved on entry is put back; an empty saved value means it was unset, and it
        // is unset again.
        if (oldTmpDir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmpDir);
    }
    // Every test file lives in the services' app folder, which also holds the temporary default
    // calendar through the TMPDIR set above.
    QString file(const QString &name) const { return QDir(services.appDir.path()).filePath(name); }
    QString tempCalendar() const { return file(QStringLiteral("TempDefault.cal")); }
    // The prompts of every message box shown so far, in order, so whole sequences of questions can
    // be compared.
    QStringList prompts() const
    {
        QStringList p;
        for (const auto &s : services.msgbox.shown)
            p << s.prompt;
        return p;
    }
    // Makes path the current calendar as Open would.
    void makeCurrent(const QString &path) { MakeCurrentCalendar(doc, window, path); }
};

// True when the header's message counts the rows after it: with 4 rows it must read "3". An empty
// table gives false.
bool headerMatchesRows(const CalendarDocument &doc)
{
    const auto &rows = doc.gtEvents();
    return !rows.empty() && rows[0].Message == QString::number(rows.size() - 1);
}

// A copy of the row is changed and stored back through setRow, so the document records the change.
void setMessage(CalendarDocument &doc, int row, const QString &message)
{
    EventRecord r = doc.gtEvents().at(size_t(row));
    r.Message = message;
    doc.setRow(row, r);
}

#ifdef Q_OS_UNIX
// umask can only be read by setting it; 0 is set for an instant and the old mask put straight
// back.
mode_t currentUmask()
{
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// Opened without O_CREAT because the /proc files it writes already exist.
bool writeText(const char *path, const char *text)
{
    // True only when the whole text goes in one write.
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text));
    ::close(fd);
    return ok;
}

// In a child process: mounts a 64 KB file system, fills it, saves a calendar
// there. 0 when the save failed with "the disk is full" and left the old file;
// 77 when no file system could be mounted.
int saveOnAFullDisk()
{
    // Taken before unshare, because once a new user namespace exists the ids seen inside change.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root can take a mount namespace alone. An ordinary user needs a user namespace with it, and
    // if neither is allowed the child reports 77.
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return 77;
        // For an unprivileged process, setgroups must be denied before gid_map is written. Each
        // map line gives id 0 inside to the caller's id outside, one id wide.
        writeText("/proc/self/setgroups", "deny");
        writeText(
            "/proc/self/uid_map",
            QByteArray::number(0).append(' ').append(QByteArray::number(uid)).append(" 1").constData());
        writeText(
            "/proc/self/gid_map",
            QByteArray::number(0).append(' ').append(QByteArray::number(gid)).append(" 1").constData());
    }
    // Marking every mount private keeps the tmpfs mounted below out of the parent's view.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 77;
    // mkdtemp replaces the six X's with a unique suffix in place.
    char dir[] = "/tmp/brimwell-full-XXXXXX";
    if (!::mkdtemp(dir))
        return 77;
    // A 64 KB tmpfs of its own that the filler below can fill completely.
    if (::mount("tmpfs", dir, "tmpfs", 0, "size=64k") != 0)
        return 77;
    TestServices services;
    CalendarDocument doc;
    FakeCalendarWindow window{doc};
    const QString path = QString::fromLatin1(dir) + QStringLiteral("/full.cal");
    // An old calendar goes in first; its bytes must survive the failed save.
    if (!writeBytes(path, sampleBytes()))
        return 2;
    // Fill the rest of the disk.
    {
        QFile filler(QString::fromLatin1(dir) + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return 3;
        const QByteArray block(4096, 'x');
        // Writes 4 KB blocks until a write or flush comes up short; the file system is full from
        // then on.
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    // 200 events cannot fit in the space left, so the save must fail while writing.
    doc.setEvents(tableOf(200));
    MakeCurrentCalendar(doc, window, path);
    doc.setCalChanged(true);
    SaveCal(doc, window);
    // Exactly one message, and it names the full disk as the cause.
    const bool shown = services.msgbox.shown.size() == 1
        && services.msgbox.shown[0].prompt.contains(QStringLiteral(": the disk is full."));
    // The old bytes stay and the document still counts as changed.
    const bool kept = readBytes(path) == sampleBytes() && doc.gbCalChanged();
    ::umount2(dir, MNT_DETACH);
    ::rmdir(dir);
    // 4 tells a wrong result apart from the set-up failures 2 and 3 and from the skip code 77.
    return shown && kept ? 0 : 4;
}
#endif

} // namespace

class TestCalendarCommands : public QObject {
    Q_OBJECT
private slots:
    void firstRunCreatesTheTemporaryCalendar()
    {
        Env env;
        bool calOpened = false;
        // With no recent file listed, activation creates the temporary default calendar and lists
        // it first.
        ActivateCalendar(env.doc, env.window, calOpened);
        QVERIFY(env.window.recentFileSeparatorVisible());
        QCOMPARE(env.window.recentFileCaption(1), env.tempCalendar());
        // On this first run the caption is the bare path; a file read later gets the "Tollbrook
        // 2000 - " prefix.
        QCOMPARE(env.window.caption, env.tempCalendar());
        QCOMPARE(env.services.setting(QStringLiteral("RecentFiles"), QStringLiteral("Number")),
                 QStringLiteral("1"));
        // 26 bytes: the header alone, with the one-character message "0".
        QCOMPARE(readBytes(env.tempCalendar()).size(), 26);
        QCOMPARE(env.doc.gtEvents().size(), size_t(1));
        QCOMPARE(env.doc.gtEvents()[0].Message, QStringLiteral("0"));
        // The new header is stamped with the current time.
        QCOMPARE(env.doc.gtEvents()[0].DateTime, fNowAsDate());
        QVERIFY(env.doc.gtWorkEvent() == env.doc.gtEvents()[0]);
        // Creating the temporary calendar shows no message.
        QVERIFY(env.services.msgbox.shown.empty());

        // An alarm stored, then the window active again (an editor closed): the
        // table stays as it is.
        SaveEvent(env.doc, makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("keep me")),
                  env.window, 1);
        // calOpened is already true, so this activation rereads nothing and the unsaved alarm
        // stays in the table.
        ActivateCalendar(env.doc, env.window, calOpened);
        QCOMPARE(env.doc.gtEvents().size(), size_t(2));
        QVERIFY(env.doc.gbCalChanged());

        // The next start reads back what New listed, once.
        FakeCalendarWindow next{env.doc};
        // A cleared table and a fresh flag stand for the next start. The file still holds only the
        // header, since the alarm was never saved, so one row comes back.
        env.doc.setEvents({});
        bool nextOpened = false;
        ActivateCalendar(env.doc, next, nextOpened);
        // The flag is set once the file has been read.
        QVERIFY(nextOpened);
        QCOMPARE(next.caption, QStringLiteral("Tollbrook 2000 - ") + env.tempCalendar());
        QCOMPARE(env.doc.gtEvents().size(), size_t(1));
        env.doc.setEvents({});
        // nextOpened is now true, so a second activation reads nothing and the cleared table stays
        // empty.
        ActivateCalendar(env.doc, next, nextOpened);
        QVERIFY(env.doc.gtEvents().empty());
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
        // tableOf(1) puts 2 rows on disk and tableOf(2) keeps 3 in memory, so the row count read
        // back shows whether Yes saved.
        env.doc.setEvents(tableOf(1));
        QVERIFY(fSaveEventFile(env.doc, path));
        env.makeCurrent(path);
        env.doc.setEvents(tableOf(2));
        env.doc.setCalChanged(true);
        const QString other = env.file(QStringLiteral("other.cal"));
        QVERIFY(writeBytes(other, sampleBytes()));
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(other));
        // One answer for the single save question.
        env.services.msgbox.answers = {answer};
        if (open)
            OpenCal(env.doc, env.window);
        else
            NewCal(env.doc, env.window);
        // The question names the current file.
        QCOMPARE(env.prompts(),
                 QStringList{QStringLiteral("Save changes to ") + path + QStringLiteral("?")});
        // Either answer clears the changed mark: Yes by saving, No by dropping the changes.
        QVERIFY(!env.doc.gbCalChanged());
        QCOMPARE(calcodec::fReadCalendar(readBytes(path)).rows.size(),
                 size_t(answer == platform::vbYes ? 3 : 2));
        // After Open the table is the chosen file's. After New it is a single header row, the same
        // as the work event.
        QVERIFY(env.doc.gtEvents()
                == (open ? sampleTable() : std::vector<EventRecord>{env.doc.gtWorkEvent()}));

        // Nothing changed: no question.
        env.services.msgbox.shown.clear();
        // With nothing changed, a second New or Open must not ask.
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(other));
        if (open)
            OpenCal(env.doc, env.window);
        else
            NewCal(env.doc, env.window);
        QVERIFY(env.services.msgbox.shown.empty());
    }

    // Open, No to the save question, then a file that cannot be read: the
    // table stays in memory with its changes unsaved, so Exit asks again.
    void openThatFailsKeepsTheChanges_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("words");
        QTest::newRow("refused by the system")
            << "refused"
            << "could not be read: you have no permission to read it or its folder.";
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << "fifo"
                                    << "is a named pipe (FIFO), not a calendar file; it was not opened.";
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "is a device, not a calendar file; it was not opened.";
#endif
        QTest::newRow("folder") << "folder"
                                << "is a folder, not a calendar file; it was not opened.";
        QTest::newRow("10001 empty records") << "rows"
                                             << "is larger than any calendar";
        QTest::newRow("1 GB sparse file, system's files") << "sparse"
                                                          << "is larger than any calendar";
    }
    void openThatFailsKeepsTheChanges()
    {
        QFETCH(QString, how);
        QFETCH(QString, words);
        Env env;
        std::optional<platform::QtFileService> real;
        // The sparse case reads through the real file service instead of the fake one.
        if (how == QLatin1String("sparse")) {
            real.emplace();
            env.services.services.files = &*real;
            env.services.install();
        }
        const QString path = env.file(QStringLiteral("mine.cal"));
        env.doc.setEvents(tableOf(1));
        QVERIFY(fSaveEventFile(env.doc, path));
        env.makeCurrent(path);
        env.doc.setEvents(tableOf(2));
        env.doc.setCalChanged(true);
        const QString bad = env.file(QStringLiteral("bad.cal"));
        if (how == QLatin1String("refused")) {
            QVERIFY(writeBytes(bad, sampleBytes()));
            // The file exists and is sound; only the fake file service refuses to read it.
            env.services.files.failReads[bad] = platform::FakeFileService::unreadable();
#ifdef Q_OS_UNIX
        } else if (how == QLatin1String("fifo")) {
            // A named pipe must be refused by its type, with its own message.
            QVERIFY(::mkfifo(QFile::encodeName(bad).constData(), 0600) == 0);
        } else if (how == QLatin1String("zero")) {
            // Reached through a link, /dev/zero must still be seen as a device.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), bad));
#endif
        } else if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(bad));
        } else {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const bool sparse = how == QLatin1String("sparse");
            // A header counting kMaxCalendarEvents + 1 events, or 2147483647 for the sparse file,
            // with no records yet.
            QVERIFY(f.write(calcodec::fEncodeCalendar(
                                {makeHeader(sparse ? 2147483647 : calcodec::kMaxCalendarEvents + 1)})
                                .bytes)
                    > 0);
            // The sparse file grows to 1 GiB of zeros after the header. The other file gets that
            // many records of 16 zero bytes, each a whole record with empty texts. It then really
            // holds one event more than any calendar.
            if (sparse)
                QVERIFY(f.resize(qint64(1) << 30));
            else
                QVERIFY(f.write(QByteArray(16 * (calcodec::kMaxCalendarEvents + 1), '\0')) > 0);
        }
        // The Open dialog goes into a folder rather than choose it; a folder
        // comes by the command line.
        const auto openBad = [&] {
            // The fake Open dialog is given no folder; a folder arrives by path, as from the
            // command line.
            if (how == QLatin1String("folder")) {
                OpenCalPath(env.doc, env.window, bad);
            } else {
                env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(bad));
                OpenCal(env.doc, env.window);
            }
        };
        // No to the save question: the changes stay only in memory.
        env.services.msgbox.answers = {platform::vbNo};
        openBad();
        // Two messages: the save question, then why the file could not be opened.
        QCOMPARE(env.prompts().size(), 2);
        QCOMPARE(env.prompts()[0], QStringLiteral("Save changes to ") + path + QStringLiteral("?"));
        // The prompt is printed on failure so the wording can be seen.
        QVERIFY2(env.prompts()[1].contains(words), qPrintable(env.prompts()[1]));
        // The failed open left the table, its changed mark, the current path and the recent list
        // as they were.
        QVERIFY(env.doc.gtEvents() == tableOf(2));
        QVERIFY(env.doc.gbCalChanged());
        QCOMPARE(env.doc.currentPath(), path);
        QCOMPARE(env.window.recentFileCaption(1), path);

        // Exit asks about them, naming the file they belong to; Yes saves them there.
        env.services.msgbox.shown.clear();
        env.services.msgbox.answers = {platform::vbYes};
        // VerifySave is the shutdown question; it names the file the unsaved table belongs to.
        VerifySave(env.doc, env.window, env.doc.currentPath());
        QCOMPARE(env.prompts(),
                 QStringList{QStringLiteral("Save changes to ") + path + QStringLiteral("?")});
        // Yes saved the kept table to that file and cleared the mark.
        QVERIFY(calcodec::fReadCalendar(readBytes(path)).rows == tableOf(2));
        QVERIFY(!env.doc.gbCalChanged());

        // Yes to the first question saves them before the failed read: nothing
        // is left unsaved, and Exit asks nothing.
        env.doc.setEvents(tableOf(3));
        env.doc.setCalChanged(true);
        env.services.msgbox.shown.clear();
        env.services.msgbox.answers = {platform::vbYes};
        // This time Yes saves tableOf(3) to the current file before the open fails.
        openBad();
        QVERIFY(!env.doc.gbCalChanged());
        QVERIFY(calcodec::fReadCalendar(readBytes(path)).rows == tableOf(3));
        env.services.msgbox.shown.clear();
        // Nothing is left unsaved, so the shutdown check asks nothing.
        VerifySave(env.doc, env.window, env.doc.currentPath());
        QVERIFY(env.services.msgbox.shown.empty());
    }

    void newKeepsTheTailOfAnOlderTemporaryCalendar()
    {
        Env env;
        // 4 events make a file longer than the 26-byte header New writes.
        env.doc.setEvents(tableOf(4));
        QVERIFY(fSaveEventFile(env.doc, env.tempCalendar()));
        const QByteArray before = readBytes(env.tempCalendar());
        // New writes its header over the start of the temporary calendar in place.
        NewCal(env.doc, env.window);
        const QByteArray after = readBytes(env.tempCalendar());
        QCOMPARE(after.size(), before.size());
        // Everything after the first 26 bytes is still the old file's.
        QCOMPARE(after.mid(26), before.mid(26));
        // The new header counts 0 events, so reading stops after it.
        QCOMPARE(calcodec::fReadCalendar(after).rows.size(), size_t(1));
    }

    void openCancelledChangesNothing()
    {
        Env env;
        const QString path = env.file(QStringLiteral("a.cal"));
        env.doc.setEvents(tableOf(2));
        QVERIFY(fSaveEventFile(env.doc, path));
        env.makeCurrent(path);
        env.window.caption = QStringLiteral("before");
        // No dialog answer is queued, so the fake dialog reports a cancel.
        OpenCal(env.doc, env.window);
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("No file selected")});
        // Style 48 is the same one the damaged-file and failed-save messages use.
        QCOMPARE(env.services.msgbox.shown[0].style, 48);
        QCOMPARE(env.services.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        QVERIFY(env.doc.gtEvents() == tableOf(2));
        QCOMPARE(env.window.caption, QStringLiteral("before"));
        QCOMPARE(env.window.recentFileCaption(1), path);

        // The Open dialog's request: one *.cal filter, default extension cal, the file must exist,
        // no read-only box, and no folder or name filled in.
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

    void openReadsTheChosenFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "sample.cal";
        // A name starting with a dot is opened like any other name.
        QTest::newRow("name beginning with a dot") << ".mine.cal";
    }
    void openReadsTheChosenFile()
    {
        QFETCH(QString, name);
        Env env;
        const QString path = env.file(name);
        QVERIFY(writeBytes(path, sampleBytes()));
        // fFileExists must find the dot name too.
        QVERIFY(fFileExists(path));
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(path));
        OpenCal(env.doc, env.window);
        QVERIFY(env.doc.gtEvents() == sampleTable());
        QCOMPARE(env.doc.currentPath(), path);
        QCOMPARE(env.window.recentFileCaption(1), path);
        // A file read by Open gets the prefixed caption.
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
        QVERIFY(env.services.msgbox.shown.empty());
    }

    // Files larger than any calendar are refused unread; the open calendar, its
    // file and the recent-file list stay as they were.
    void filesLargerThanAnyCalendarAreRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("1 GB sparse file announcing 2147483647 events") << "sparse";
        QTest::newRow("10001 empty records") << "rows";
    }
    void filesLargerThanAnyCalendarAreRefused()
    {
        QFETCH(QString, how);
        Env env;
        const QString current = env.file(QStringLiteral("current.cal"));
        env.doc.setEvents(tableOf(2));
        QVERIFY(fSaveEventFile(env.doc, current));
        env.makeCurrent(current);
        const QString big = env.file(QStringLiteral("big.cal"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const int count
                = how == QLatin1String("sparse") ? 2147483647 : calcodec::kMaxCalendarEvents + 1;
            // Only the header is encoded; the rest of the file follows raw.
            QVERIFY(f.write(calcodec::fEncodeCalendar({makeHeader(count)}).bytes) > 0);
            if (how == QLatin1String("sparse"))
                QVERIFY(f.resize(qint64(1) << 30)); // zeros, taking no disk space
            else
                QVERIFY(f.write(QByteArray(16 * (calcodec::kMaxCalendarEvents + 1), '\0')) > 0);
        }
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(big));
        // Refused by size before reading: one message, and nothing of the session changes.
        OpenCal(env.doc, env.window);
        QCOMPARE(env.services.msgbox.shown.size(), size_t(1));
        QVERIFY2(
            env.prompts()[0].contains(QStringLiteral("is larger than any calendar this program reads")),
            qPrintable(env.prompts()[0]));
        QVERIFY(env.doc.gtEvents() == tableOf(2));
        QCOMPARE(env.doc.currentPath(), current);
        QCOMPARE(env.window.recentFileCaption(1), current);

        // Listed as the most recent file at start-up: a new calendar instead.
        env.doc.reset();
        // An empty document with the big file listed first stands for a start whose last file was
        // this one.
        env.makeCurrent(big);
        env.services.msgbox.shown.clear();
        FakeCalendarWindow next{env.doc};
        bool opened = false;
        // Start-up shows the refusal, falls back to the temporary calendar listed first, and moves
        // the big file to second place.
        ActivateCalendar(env.doc, next, opened);
        QCOMPARE(env.services.msgbox.shown.size(), size_t(1));
        QCOMPARE(env.doc.currentPath(), env.tempCalendar());
        QCOMPARE(next.recentFileCaption(2), big);
        // Upper bound 0: the new calendar holds its header only.
        QCOMPARE(env.doc.upperBound(), 0);
    }

    // New on the temporary calendar: "Save changes?" Yes must not save to the
    // file New is about to reset.
    void newOnTheTemporaryCalendarKeepsWhatTheUserSaves_data()
    {
        QTest::addColumn<bool>("nameGiven");
        QTest::newRow("a name given") << true;
        QTest::newRow("Save As cancelled") << false;
    }
    void newOnTheTemporaryCalendarKeepsWhatTheUserSaves()
    {
        QFETCH(bool, nameGiven);
        Env env;
        bool opened = false;
        ActivateCalendar(env.doc, env.window, opened); // first run: the temporary calendar
        // The bytes of the empty temporary calendar, to show later that a cancelled New left them
        // alone.
        const QByteArray emptyTemp = readBytes(env.tempCalendar());
        const EventRecord alarm = makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("keep me"));
        // Stored in memory only, so the calendar is changed but its file is not.
        SaveEvent(env.doc, alarm, env.window, 1);
        const QString kept = env.file(QStringLiteral("kept.cal"));
        if (nameGiven)
            env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(kept));
        env.services.msgbox.answers = {platform::vbYes};
        // Yes on the temporary calendar goes to Save As rather than saving to the file New is
        // about to rewrite.
        NewCal(env.doc, env.window);
        QCOMPARE(env.prompts().at(0),
                 QStringLiteral("Save changes to ") + env.tempCalendar() + QStringLiteral("?"));
        // Exactly one file dialog, the Save As; New itself asks for no file.
        QCOMPARE(env.dialogs.requests.size(), size_t(1));
        QCOMPARE(env.dialogs.requests[0].title, QStringLiteral("Save As"));
        if (nameGiven) {
            const auto saved = calcodec::fReadCalendar(readBytes(kept));
            QCOMPARE(saved.rows.size(), size_t(2));
            QVERIFY(saved.rows[1] == alarm);
            // With a name given, New went on and cleared the table. The saved file sits second in
            // the list, behind the temporary calendar.
            QCOMPARE(env.doc.upperBound(), 0); // New went ahead
            QVERIFY(!env.doc.gbCalChanged());
            QCOMPARE(env.window.recentFileCaption(2), kept);
        } else {
            // Save As cancelled: New stops, keeping the alarm, the changed mark and the temporary
            // file's bytes.
            QCOMPARE(env.prompts().at(1), QStringLiteral("No file selected"));
            QCOMPARE(env.doc.upperBound(), 1); // New did nothing: the alarm is still there
            QVERIFY(env.doc.gtEvents()[1] == alarm);
            QVERIFY(env.doc.gbCalChanged());
            QCOMPARE(readBytes(env.tempCalendar()), emptyTemp);
        }
        // Either way the temporary calendar is still the current file.
        QCOMPARE(env.doc.currentPath(), env.tempCalendar());
    }

    void missingFileStartsANewCalendar()
    {
        Env env;
        const QString missing = env.file(QStringLiteral("gone.cal"));
        env.makeCurrent(missing);
        // A listed file that is gone gives an information message of style 64, then a new
        // temporary calendar.
        ReadEventFile(env.doc, missing, env.window);
        QCOMPARE(env.prompts(),
                 QStringList{QStringLiteral("Cannot find the file, ") + missing
                             + QStringLiteral(".\r\nCreating a new default file... ")});
        QCOMPARE(env.services.msgbox.shown[0].style, 64);
        // The temporary calendar goes first in the list and the missing path moves to second.
        QCOMPARE(env.window.recentFileCaption(1), env.tempCalendar());
        QCOMPARE(env.window.recentFileCaption(2), missing);
        QVERIFY(QFile::exists(env.tempCalendar()));
        // The new table's header counts its rows.
        QVERIFY(headerMatchesRows(env.doc));
    }

    void damagedFilesGiveAMessageAndAConsistentTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("events");
        // tableOf(3) encodes with a 26-byte header, since its count "3" is one character.
        const QByteArray three = calcodec::fEncodeCalendar(tableOf(3)).bytes;
        QByteArray tooMany = three;
        // Byte 21 is the header's count: 2 length bytes, 9 for "NumEvents", 8 for the date and 2
        // for the message length come before it. The file then announces 9 events but holds 3.
        tooMany[21] = '9'; // header "3" -> "9"
        // A header counting 4294967295, followed by the three records that come after the
        // tableOf(3) file's 26-byte header.
        QByteArray huge = calcodec::fEncodeCalendar({makeEvent("NumEvents", 1, "4294967295", 0)}).bytes
            + three.mid(26);
        QTest::newRow("zero length") << QByteArray() << "Invalid calendar file format" << 0;
        // Cutting 3 bytes off the last record leaves 2 whole events.
        QTest::newRow("truncated inside a record") << three.left(three.size() - 3) << "damaged" << 2;
        QTest::newRow("header not a number")
            << calcodec::fEncodeCalendar({makeEvent("NumEvents", 1, "GIF89a", 0)}).bytes
            << "Invalid calendar file format" << 0;
        QTest::newRow("count too large") << tooMany << "damaged" << 3;
        QTest::newRow("count 4294967295")
            << huge << "It announces 4294967295 events; 3 could be read." << 3;
        // 1e308 reads as a number but beyond any count; the message speaks of more events than any
        // calendar holds instead of printing it.
        QByteArray vast
            = calcodec::fEncodeCalendar({makeEvent("NumEvents", 1, "1e308", 0)}).bytes + three.mid(26);
        QTest::newRow("count 1e308")
            << vast << "It announces more events than any calendar can hold; 3 could be read." << 3;
    }
    void damagedFilesGiveAMessageAndAConsistentTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, events);
        Env env;
        const QString path = env.file(QStringLiteral("damaged.cal"));
        QVERIFY(writeBytes(path, bytes));
        ReadEventFile(env.doc, path, env.window);
        // Every damaged file gives exactly one message, of style 48.
        QCOMPARE(env.services.msgbox.shown.size(), size_t(1));
        QVERIFY2(env.prompts()[0].contains(message), qPrintable(env.prompts()[0]));
        QCOMPARE(env.services.msgbox.shown[0].style, 48);
        // The upper bound is the number of events kept after the header.
        QCOMPARE(env.doc.upperBound(), events);
        // Except where the header itself was unreadable, the kept table's header counts the rows
        // actually read.
        if (!env.prompts()[0].startsWith(QStringLiteral("Invalid")))
            QVERIFY(headerMatchesRows(env.doc));
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
        // The damaged file's bytes are the same after the read.
        QCOMPARE(readBytes(path), bytes); // reading never writes
        // The first stored event leaves a sound header in any case.
        env.makeCurrent(path);
        // Row index 99 lies past the table, yet the stored event must leave a header that matches
        // the rows.
        SaveEvent(env.doc, makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("x")), env.window, 99);
        QVERIFY(headerMatchesRows(env.doc));
    }

    void saveOverALongerFileKeepsItsTail()
    {
        Env env;
        const QString path = env.file(QStringLiteral("ten.cal"));
        env.doc.setEvents(tableOf(10));
        QVERIFY(fSaveEventFile(env.doc, path));
        const QByteArray ten = readBytes(path);
        env.makeCurrent(path);
        env.doc.setEvents(tableOf(3));
        env.doc.setCalChanged(true);
        // SaveCal writes in place over a 10-event file, and the 3-event bytes cover only its
        // start.
        SaveCal(env.doc, env.window);
        QVERIFY(!env.doc.gbCalChanged());
        const QByteArray saved = readBytes(path);
        // The file keeps its old length.
        QCOMPARE(saved.size(), ten.size());
        const QByteArray three = calcodec::fEncodeCalendar(tableOf(3)).bytes;
        QCOMPARE(saved.left(three.size()), three);
        QCOMPARE(saved.mid(three.size()), ten.mid(three.size()));
        env.doc.setEvents({});
        // Reading back gives the 3 events: the header count ends the read before the stale tail.
        ReadEventFile(env.doc, path, env.window);
        QVERIFY(env.doc.gtEvents() == tableOf(3));
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
    }

    void savingAnEmptyCalendarWritesAFreshHeader()
    {
        Env env;
        const QString path = env.file(QStringLiteral("empty.cal"));
        env.makeCurrent(path);
        // A header dated 1.0 with no events.
        env.doc.setEvents({makeHeader(0, 1.0)});
        SaveCal(env.doc, env.window);
        const auto r = calcodec::fReadCalendar(readBytes(path));
        QCOMPARE(r.rows.size(), size_t(1));
        QCOMPARE(r.rows[0].Message, QStringLiteral("0"));
        // The saved header carries the current time, not the 1.0 held in memory.
        QCOMPARE(r.rows[0].DateTime, fNowAsDate());
    }

    void saveAsToANewName()
    {
        Env env;
        const QString path = env.file(QStringLiteral("new.cal"));
        env.makeCurrent(env.file(QStringLiteral("old.cal")));
        env.doc.setEvents(tableOf(2));
        env.doc.setCalChanged(true);
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(path));
        // Save As with a name: the table is saved and the mark cleared. The new path goes first in
        // the list and the old one second.
        SaveCalAs(env.doc, env.window);
        QVERIFY(!env.doc.gbCalChanged());
        QVERIFY(calcodec::fReadCalendar(readBytes(path)).rows == tableOf(2));
        QCOMPARE(env.window.recentFileCaption(1), path);
        QCOMPARE(env.window.recentFileCaption(2), env.file(QStringLiteral("old.cal")));
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + path);
        QVERIFY(env.dialogs.requests.at(0).save);
        QCOMPARE(env.dialogs.requests.at(0).title, QStringLiteral("Save As"));

        // Cancelled: the current file stays.
        env.doc.setCalChanged(true);
        // No answer queued: the dialog is cancelled, and the changes stay marked.
        SaveCalAs(env.doc, env.window);
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("No file selected")});
        QCOMPARE(env.window.recentFileCaption(1), path);
        QVERIFY(env.doc.gbCalChanged());
    }

#ifdef Q_OS_UNIX
    // Saving keeps the file what it was: owner, group, mode, hard links, the
    // symlink; it works where only an in-place write can; it clears up after a
    // save that was killed. Permission cases run as an ordinary user.
    void savingKeepsTheFileWhatItWas_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"mode", "owner", "hard link", "read-only folder", "dangling symlink",
                                "symlink to a file", "leftover", "dot file"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void savingKeepsTheFileWhatItWas()
    {
        QFETCH(QString, how);
        Env env;
        // path is the name the user opened; file is where the saved bytes must land. The two
        // differ only through a symlink.
        QString path = env.file(QStringLiteral("cal.cal"));
        QString file = path; // the file that must end up holding the table
        QVERIFY(writeBytes(path, calcodec::fEncodeCalendar(tableOf(9)).bytes));
        // A mode set by hand, so a save that left a freshly created file with the default mode
        // would fail the mode check.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        // Named as this program's own temporary files are; a save may remove it.
        const QString leftover = env.file(QStringLiteral(".brimwell-cal.cal.Xy3kQ9.tmp"));
        // Named as a save of old left its temporary files: now the user's own.
        const QString notOurs = path + QStringLiteral(".Xy3kQ9");
        // A second name for the same file in the hard link case.
        const QString secondLink = env.file(QStringLiteral("link.cal"));
        bool asOrdinaryUser = false;
        // Giving the file to another user needs root; otherwise the case is skipped.
        if (how == QLatin1String("owner")) {
            if (!runningAsRoot())
                QSKIP("only root can save a file that belongs to another user");
            QVERIFY(::chown(QFile::encodeName(path).constData(), ordinaryUid(), ordinaryGid()) == 0);
        } else if (how == QLatin1String("hard link")) {
            QVERIFY(
                ::link(QFile::encodeName(path).constData(), QFile::encodeName(secondLink).constData())
                == 0);
        } else if (how == QLatin1String("read-only folder")) {
            // A shared folder the user may not create files in, with a calendar
            // the user may write.
            const QString folder = env.file(QStringLiteral("shared"));
            QVERIFY(QDir().mkdir(folder));
            // The folder's mode 0555 lets no file be created beside the calendar, so only writing
            // the calendar in place can succeed.
            file = path = folder + QStringLiteral("/cal.cal");
            QVERIFY(writeBytes(path, calcodec::fEncodeCalendar(tableOf(9)).bytes));
            // The test folder goes to the ordinary user, under whom this case's save runs so that
            // the folder's mode applies.
            giveToOrdinaryUser(env.services.appDir.path());
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
            asOrdinaryUser = true;
        } else if (how == QLatin1String("dangling symlink")) {
            // The link points at target/real.cal, which does not exist yet; the save must create
            // it through the link.
            QVERIFY(QDir().mkdir(env.file(QStringLiteral("target"))));
            file = env.file(QStringLiteral("target/real.cal"));
            path = env.file(QStringLiteral("via-link.cal"));
            QVERIFY(QFile::link(QStringLiteral("target/real.cal"), path));
        } else if (how == QLatin1String("symlink to a file")) {
            file = path;
            path = env.file(QStringLiteral("via-link.cal"));
            // A relative link, resolved against the link's own folder.
            QVERIFY(QFile::link(QStringLiteral("cal.cal"), path));
        } else if (how == QLatin1String("leftover")) {
            // What a save killed before its rename leaves: our temporary file.
            QVERIFY(writeBytes(leftover, calcodec::fEncodeCalendar(tableOf(9)).bytes));
            QVERIFY(::chmod(QFile::encodeName(leftover).constData(), 0600) == 0);
            // A look-alike of an old temporary name that is now the user's file, and must survive
            // the save.
            QVERIFY(writeBytes(notOurs, calcodec::fEncodeCalendar(tableOf(2)).bytes));
        } else if (how == QLatin1String("dot file")) {
            file = path = env.file(QStringLiteral(".mine.cal"));
            QVERIFY(writeBytes(path, calcodec::fEncodeCalendar(tableOf(9)).bytes));
        }
        struct stat before { };
        // Only the dangling link has nothing to stat before the save.
        QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0
                || how == QLatin1String("dangling symlink"));

        env.makeCurrent(path);
        env.doc.setEvents(tableOf(3));
        env.doc.setCalChanged(true);
        {
            std::optional<AsOrdinaryUser> as;
            // The ordinary user is taken on for the save alone and given back when the block ends.
            if (asOrdinaryUser)
                as.emplace();
            SaveCal(env.doc, env.window);
        }
        // A sound save shows no message; on failure the prompts are printed.
        QVERIFY2(env.services.msgbox.shown.empty(), qPrintable(env.prompts().join(QLatin1Char('\n'))));
        QVERIFY(!env.doc.gbCalChanged());
        const auto r = calcodec::fReadCalendar(readBytes(file));
        QCOMPARE(r.status, calcodec::ReadStatus::Ok);
        // The target holds exactly the new table.
        QVERIFY(r.rows == tableOf(3));
        struct stat after { };
        QVERIFY(::stat(QFile::encodeName(file).constData(), &after) == 0);
        if (how == QLatin1String("dangling symlink")) {
            QVERIFY(QFileInfo(path).isSymLink());
            // A file created through a dangling link gets the default mode, 0666 less the umask:
            // with umask 022 that is 0644.
            QCOMPARE(after.st_mode & 07777, mode_t(0666 & ~currentUmask()));
            return;
        }
        // Mode, owner and group are those the file had before the save.
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        if (how.contains(QLatin1String("symlink")))
            QVERIFY(QFileInfo(path).isSymLink());
        if (how == QLatin1String("hard link")) {
            // The same inode means the file was written where it was, so the other name sees the
            // new bytes.
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(readBytes(secondLink), readBytes(path));
        }
        if (how == QLatin1String("leftover")) {
            // The stale temporary file is cleared up; the user's look-alike file stays.
            QVERIFY(!QFile::exists(leftover));
            QVERIFY(QFile::exists(notOurs));
        }
        // No temporary file stays behind.
        const QStringList names = QFileInfo(file).absoluteDir().entryList(QDir::Files | QDir::Hidden);
        // Our temporary names begin with a dot, hence QDir::Hidden above. Any .brimwell-*.tmp left
        // behind means a save did not clean up.
        for (const QString &n : names)
            QVERIFY2(!QRegularExpression(QStringLiteral("^\\.brimwell-.*\\.tmp$")).match(n).hasMatch(),
                     qPrintable(n));
    }

    // A failed Save, Save As or save at shutdown is always shown, in plain words,
    // also after the run's four error reports; the old file stays as it was, the
    // current file stays the current one, and the changes stay marked.
    void failedSavesAreSeenAndChangeNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("words");
        QTest::newRow("folder gone") << "folder"
                                     << "the folder does not exist";
        QTest::newRow("text too long") << "long"
                                       << "at most 65535 characters";
        QTest::newRow("file size limit") << "room"
                                         << "larger than the system allows";
        QTest::newRow("read-only file") << "read-only file"
                                        << "permission denied";
        QTest::newRow("read-only file in a read-only folder") << "read-only folder"
                                                              << "permission denied";
    }
    void failedSavesAreSeenAndChangeNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, words);
        Env env;
        const QString good = env.file(QStringLiteral("current.cal"));
        QVERIFY(writeBytes(good, sampleBytes()));
        QString path = env.file(QStringLiteral("keep.cal"));
        QVERIFY(writeBytes(path, sampleBytes()));
        // The folder case names a file inside a folder that does not exist.
        if (how == QLatin1String("folder"))
            path = env.file(QStringLiteral("no such folder/keep.cal"));
        if (how == QLatin1String("read-only folder")) {
            QVERIFY(QDir().mkdir(env.file(QStringLiteral("ro"))));
            path = env.file(QStringLiteral("ro/keep.cal"));
            QVERIFY(writeBytes(path, sampleBytes()));
        }
        // The whole test folder goes to the ordinary user, under whom every save below runs, so
        // permission bits take effect.
        giveToOrdinaryUser(env.services.appDir.path());
        if (how.startsWith(QLatin1String("read-only")))
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        if (how == QLatin1String("read-only folder"))
            QVERIFY(::chmod(QFile::encodeName(env.file(QStringLiteral("ro"))).constData(), 0555) == 0);
        env.doc.setEvents(tableOf(20));
        // Row 7's message of 70000 characters is over the 65535 limit, so encoding refuses the
        // table before any file is touched.
        if (how == QLatin1String("long"))
            setMessage(env.doc, 7, QString(70000, QLatin1Char('m')));
        // The run has used up its error reports already.
        for (int i = 0; i < 4; ++i)
            ReportError(QStringLiteral("elsewhere"), 5,
                        QStringLiteral("Invalid procedure call or argument"));
        // With four reports made first, the failed saves below must still each show their message.
        env.services.msgbox.shown.clear();

        // Held to the end of the test, so every command below runs as the ordinary user.
        AsOrdinaryUser as;
        // A file size limit stands in for a full disk.
        rlimit old{};
        // The old limit and SIGXFSZ handler are kept to put back after the saves. With the signal
        // ignored, a write past the limit returns an error instead of ending the process.
        getrlimit(RLIMIT_FSIZE, &old);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (how == QLatin1String("room")) {
            // A 100-byte limit is far below a 20-event calendar, so the write fails part way.
            rlimit small = old;
            small.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        // Each failing command must show exactly one message of style 48 with the cause. Except
        // for the long text, it also starts with the path and carries a Number line. The shown
        // list is then cleared for the next command.
        auto expectOneFailure = [&](const char *what) {
            QVERIFY2(env.services.msgbox.shown.size() == 1, what);
            const QString prompt = env.prompts()[0];
            QVERIFY2(prompt.contains(words), qPrintable(prompt));
            // The long text is checked only for its cause.
            if (how != QLatin1String("long")) {
                QVERIFY2(prompt.startsWith(QStringLiteral("The calendar could not be saved to ") + path
                                           + QStringLiteral(": ")),
                         qPrintable(prompt));
                QVERIFY(prompt.contains(QStringLiteral("   Number:     \t")));
            }
            QCOMPARE(env.services.msgbox.shown[0].style, 48);
            env.services.msgbox.shown.clear();
        };

        // Save.
        env.makeCurrent(path);
        env.doc.setCalChanged(true);
        SaveCal(env.doc, env.window);
        expectOneFailure("Save");
        QVERIFY(env.doc.gbCalChanged());
        // In the folder case there is no file to compare.
        if (how != QLatin1String("folder"))
            QCOMPARE(readBytes(path), sampleBytes());

        // Save As to the failing path: the current file stays.
        env.makeCurrent(good);
        // Save As starts from a sound current file, so it can be checked that nothing moves over
        // to the failing path.
        env.window.caption = QStringLiteral("Tollbrook 2000 - ") + good;
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(path));
        SaveCalAs(env.doc, env.window);
        expectOneFailure("Save As");
        QCOMPARE(env.doc.currentPath(), good);
        QCOMPARE(env.window.recentFileCaption(1), good);
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + good);
        // The stored recent-file setting keeps the good file first as well.
        QCOMPARE(env.services.setting(QStringLiteral("RecentFiles"), QStringLiteral("1")), good);
        QCOMPARE(readBytes(good), sampleBytes());
        QVERIFY(env.doc.gbCalChanged());

        // At shutdown: Yes, the failure, and No to another name.
        env.makeCurrent(path);
        // Yes to save, OK to the failure message, No to saving under another name: three answers
        // for three messages.
        env.services.msgbox.answers = {platform::vbYes, platform::vbOK, platform::vbNo};
        VerifySave(env.doc, env.window, env.doc.currentPath());
        // Limits come back before the checks below, so a failed check cannot leave the process
        // limited.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(env.prompts().size(), 3);
        QVERIFY(env.prompts()[1].contains(words));
        // The last question offers another name.
        QVERIFY(env.prompts()[2].endsWith(QStringLiteral("Save it under another name?")));
        if (how != QLatin1String("folder"))
            QCOMPARE(readBytes(path), sampleBytes());
        // No temporary file stays behind anywhere.
        QDirIterator it(env.services.appDir.path(), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        // Every file left in the tree must be a calendar: no temporary file survives a failed
        // save.
        while (it.hasNext()) {
            const QString n = it.next();
            QVERIFY2(n.endsWith(QLatin1String(".cal")), qPrintable(n));
        }
        // Writable again, so the test folder can be removed.
        if (how == QLatin1String("read-only folder"))
            ::chmod(QFile::encodeName(env.file(QStringLiteral("ro"))).constData(), 0755);
    }

    // Save on each road with the disk full before its first byte or in the
    // middle of the file (a fault-injecting file store): the failure is shown,
    // both names of a hard-linked calendar still hold the old calendar, and the
    // changes stay marked unsaved. A save killed in the middle of an in-place
    // write is finished when the calendar is opened next.
    void fullDiskOnEveryRoadLeavesTheOldCalendar_data()
    {
        QTest::addColumn<bool>("hardLink");
        QTest::addColumn<QString>("when");
        for (bool link : {false, true})
            for (const char *when : {"before", "during", "killed"})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(link ? "hard link" : "normal", when)))
                    << link << QString::fromLatin1(when);
    }
    void fullDiskOnEveryRoadLeavesTheOldCalendar()
    {
        QFETCH(bool, hardLink);
        QFETCH(QString, when);
        Env env;
        const QString path = env.file(QStringLiteral("cal.cal"));
        const QString second = env.file(QStringLiteral("second.cal"));
        // 9 old events against 30 new, so old and new can be told apart by row count.
        const QByteArray old = calcodec::fEncodeCalendar(tableOf(9)).bytes;
        QVERIFY(writeBytes(path, old));
        // A second name for the same file, which must see whatever the first name sees.
        if (hardLink)
            QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData())
                    == 0);
        env.makeCurrent(path);
        env.doc.setEvents(tableOf(30));
        env.doc.setCalChanged(true);
        // The first step that writes the calendar's own bytes (the temporary
        // file, or the file itself in place), and a later piece of it.
        const platform::SaveStep writing
            = hardLink ? platform::SaveStep::WriteInPlace : platform::SaveStep::WriteTemporary;
        // A hard-linked calendar is written in place, so both names stay on one file. Piece 1
        // fails before any of the calendar's bytes are written, piece 3 after some have been.
        const int piece = when == QLatin1String("before") ? 1 : 3;
        if (when == QLatin1String("killed")) {
            // The killed case runs the save in a child that ends itself at that piece, as a killed
            // program would.
            const pid_t child = ::fork();
            if (child == 0) {
                int n = 0;
                // The fault hook sees each step and ends the child with code 9 at the chosen
                // piece; every other step passes.
                env.services.saves.faults = {[&](platform::SaveStep s) {
                                                 if (s == writing && ++n == piece)
                                                     ::_exit(9);
                                                 return 0;
                                             },
                                             64};
                SaveCal(env.doc, env.window);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            // Exit code 9 shows the child died inside the save, not after it.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 9);
            // Opened again: the old calendar or the new one, whole.
            QVERIFY(ReadEventFile(env.doc, path, env.window));
            const auto &rows = env.doc.gtEvents();
            // Reading the file again gives one whole table, the old or the new one; on failure the
            // row count is printed.
            QVERIFY2(rows == tableOf(9) || rows == tableOf(30),
                     qPrintable(QString::number(rows.size())));
            QCOMPARE(calcodec::fReadCalendar(readBytes(path)).status, calcodec::ReadStatus::Ok);
            // Both names of a hard-linked calendar hold the same bytes after the recovery.
            if (hardLink)
                QCOMPARE(readBytes(second), readBytes(path));
            QVERIFY2(env.services.msgbox.shown.empty(),
                     qPrintable(env.prompts().join(QLatin1Char('\n'))));
            return;
        }
        int n = 0;
        // ENOSPC at the chosen piece stands for a full disk; clearing the faults after the save
        // lets the checks read normally.
        env.services.saves.faults
            = {[&](platform::SaveStep s) { return s == writing && ++n == piece ? ENOSPC : 0; }, 64};
        SaveCal(env.doc, env.window);
        env.services.saves.faults = {};
        // Exactly one message, naming the full disk.
        QCOMPARE(env.prompts().size(), 1);
        QVERIFY2(env.prompts()[0].contains(QStringLiteral(": the disk is full.")),
                 qPrintable(env.prompts()[0]));
        // The changes stay marked unsaved.
        QVERIFY(env.doc.gbCalChanged());
        QCOMPARE(readBytes(path), old);
        // The other name of a hard-linked calendar also keeps the old bytes.
        if (hardLink)
            QCOMPARE(readBytes(second), old);
        // Nothing of the save is left behind.
        for (const QString &name :
             QDir(env.services.appDir.path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(name.endsWith(QLatin1String(".cal")), qPrintable(name));
    }

    // A really full disk: a small file system of its own, where the system
    // allows one (a user and mount namespace in a child process).
    void fullDiskIsReportedAsSuch()
    {
        // The save runs in a child, so its namespaces and mounts never touch the test process.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
            ::_exit(saveOnAFullDisk());
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child must have exited rather than died by a signal.
        QVERIFY(WIFEXITED(status));
        // 77 means the system let no small file system be mounted here.
        if (WEXITSTATUS(status) == 77)
            QSKIP("no small file system can be mounted here");
        QCOMPARE(WEXITSTATUS(status), 0);
    }
#endif
    void shutdownQuestion()
    {
        Env env;
        const QString path = env.file(QStringLiteral("cal.cal"));
        env.doc.setEvents(tableOf(1));
        QVERIFY(fSaveEventFile(env.doc, path));
        const QByteArray saved = readBytes(path);
        env.makeCurrent(path);

        // The table is unchanged, so no question is asked.
        VerifySave(env.doc, env.window, path); // unchanged: no question
        QVERIFY(env.services.msgbox.shown.empty());

        env.doc.setEvents(tableOf(2));
        env.doc.setCalChanged(true);
        env.services.msgbox.answers = {platform::vbNo};
        VerifySave(env.doc, env.window, path);
        QCOMPARE(env.prompts(),
                 QStringList{QStringLiteral("Save changes to ") + path + QStringLiteral("?")});
        // The question is shown with style 4.
        QCOMPARE(env.services.msgbox.shown[0].style, 4);
        // No drops the changes and clears the mark.
        QVERIFY(!env.doc.gbCalChanged());
        // After No the file is exactly as it was.
        QCOMPARE(readBytes(path), saved);

        env.doc.setCalChanged(true);
        env.services.msgbox.answers = {platform::vbYes};
        VerifySave(env.doc, env.window, path);
        QVERIFY(!env.doc.gbCalChanged());
        QVERIFY(calcodec::fReadCalendar(readBytes(path)).rows == tableOf(2));
        // Two messages in all, since the shown list was not cleared between the No and the Yes.
        QCOMPARE(env.services.msgbox.shown.size(), size_t(2));
    }
};

QTEST_MAIN(TestCalendarCommands)
#include "test_calendar_commands.moc"
