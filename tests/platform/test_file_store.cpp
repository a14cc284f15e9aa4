// The file store on real files in a temporary folder: the clean-up after a
// killed save removes only the program's own leftovers; special files are named
// for what they are and never waited for; links in shared folders are followed
// only as the kernel would; and a save that fails or is killed at any step
// leaves the old contents or the new ones, never a mix, on every save road.
#include "OrdinaryUser.h"
#include "platform/FileStore.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace platform;

namespace {

const QByteArray kSignature = QByteArrayLiteral("\x09\x00NumEvents");

QByteArray calendarLike(int size, char fill)
{
    QByteArray b = kSignature;
    while (b.size() < size)
        b.append(fill);
    return b;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QSet<QString> namesIn(const QString &folder)
{
    const QStringList l
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(l.begin(), l.end());
}

#ifdef Q_OS_UNIX
// Runs a save in a child process that ends (as if killed) just before the
// `killAt`-th step that changes the disk. Returns true when the child was cut
// off, false when the save finished before reaching that step.
bool saveKilledAt(SaveOptions &saves, const QString &path, const QByteArray &bytes, int killAt,
                  qint64 chunk = 0)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int steps = 0;
        saves.faults = {[&](SaveStep) {
                            if (++steps == killAt)
                                ::_exit(9);
                            return 0;
                        },
                        chunk};
        const FileError e = writeFileStart(path, bytes, kSignature);
        ::_exit(e ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 9;
}
#endif

} // namespace

class TestFileStore : public QObject {
    Q_OBJECT

    // The save options of each test: journals in a folder of its own (never
    // the user's), no faults until the test sets some.
    SaveOptions saves;
    std::optional<QTemporaryDir> journalDir;
    std::optional<ServicesScope> scope;

private slots:
    void init()
    {
        journalDir.emplace();
        saves = SaveOptions{journalDir->path(), {}};
        scope.emplace(Services{.saves = &saves});
    }
    void cleanup()
    {
        scope.reset();
        journalDir.reset();
    }

#ifdef Q_OS_UNIX
    // Opening a calendar removes what a killed save of that calendar left, and
    // nothing else: the user's own copies beside it, however named, stay.
    void cleanUpRemovesOnlyOurOwnLeftovers_data()
    {
        QTest::addColumn<QString>("name"); // empty: the leftover of a killed save
        QTest::addColumn<int>("killAt");
        QTest::addColumn<bool>("removed");
        QTest::newRow("killed before its first byte") << QString() << 1 << true;
        QTest::newRow("killed before its rename") << QString() << 3 << true;
        for (const char *name :
             {"work.cal.backup", "work.cal.241213", "work.cal.before", "work.cal.Xy3kQ9", "work.cal.tmp",
              ".work.cal.Ab12Cd.tmp", ".brimwell-other.cal.Ab12Cd.tmp", ".brimwell-work.cal.Ab12C.tmp",
              ".brimwell-work.cal.Ab12Cd.bak", ".brimwell-work.cal.Ab-2Cd.tmp"})
            QTest::newRow(name) << QString::fromLatin1(name) << 0 << false;
    }
    void cleanUpRemovesOnlyOurOwnLeftovers()
    {
        QFETCH(QString, name);
        QFETCH(int, killAt);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("work.cal"));
        QVERIFY(writeBytes(path, calendarLike(300, 'o')));
        const QSet<QString> before = namesIn(dir.path());
        if (name.isEmpty()) {
            QVERIFY(saveKilledAt(saves, path, calendarLike(200, 'n'), killAt));
            const QSet<QString> left = namesIn(dir.path()) - before;
            QCOMPARE(left.size(), 1);
            name = *left.begin();
        } else {
            // As private as our own and beginning like a calendar: only the name
            // tells them apart.
            QVERIFY(writeBytes(dir.filePath(name), calendarLike(100, 'u')));
            QVERIFY(::chmod(QFile::encodeName(dir.filePath(name)).constData(), 0600) == 0);
        }
        QCOMPARE(removeSaveLeftovers(path, kSignature), removed ? 1 : 0);
        QCOMPARE(QFile::exists(dir.filePath(name)), !removed);
        QCOMPARE(readBytes(path), calendarLike(300, 'o'));
    }

    // Our own name, but not ours to remove: another user's, a link, a folder,
    // something that is not a calendar.
    void cleanUpLeavesWhatIsNotPlainlyOurs_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"another user's", "a link", "a folder", "not a calendar"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void cleanUpLeavesWhatIsNotPlainlyOurs()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("work.cal"));
        const QString name = dir.filePath(QStringLiteral(".brimwell-work.cal.Ab12Cd.tmp"));
        QVERIFY(writeBytes(path, calendarLike(300, 'o')));
        if (how == QLatin1String("a link")) {
            QVERIFY(QFile::link(path, name));
        } else if (how == QLatin1String("a folder")) {
            QVERIFY(QDir().mkdir(name));
        } else {
            QVERIFY(writeBytes(name,
                               how == QLatin1String("not a calendar") ? QByteArray("notes")
                                                                      : calendarLike(50, 'x')));
            QVERIFY(::chmod(QFile::encodeName(name).constData(), 0600) == 0);
        }
        if (how == QLatin1String("another user's")) {
            if (!runningAsRoot())
                QSKIP("only root can give a file to another user");
            QVERIFY(::chown(QFile::encodeName(name).constData(), ordinaryUid(), ordinaryGid()) == 0);
        }
        QCOMPARE(removeSaveLeftovers(path, kSignature), 0);
        QVERIFY(QFileInfo(name).exists() || QFileInfo(name).isSymLink());
    }

    // What cannot be a calendar file is named for what it is, at once.
    void specialFilesAreNamedAndNeverWaitedFor_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("named pipe") << "fifo" << int(FileError::NotAFile) << "a named pipe (FIFO)";
        QTest::newRow("link to /dev/zero") << "zero" << int(FileError::NotAFile) << "a device";
        QTest::newRow("folder") << "folder" << int(FileError::IsFolder) << "a folder";
        QTest::newRow("in an unreadable folder")
            << "locked" << int(FileError::PermissionDenied) << QString::fromLocal8Bit(strerror(EACCES));
        QTest::newRow("missing") << "missing" << int(FileError::Missing)
                                 << QString::fromLocal8Bit(strerror(ENOENT));
        QTest::newRow("dangling link")
            << "dangling" << int(FileError::Missing) << QString::fromLocal8Bit(strerror(ENOENT));
    }
    void specialFilesAreNamedAndNeverWaitedFor()
    {
        QFETCH(QString, what);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("x.cal"));
        if (what == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (what == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (what == QLatin1String("dangling"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.cal")), path));
        else if (what == QLatin1String("locked")) {
            QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("locked"))));
            path = dir.filePath(QStringLiteral("locked/x.cal"));
            QVERIFY(writeBytes(path, calendarLike(40, 'c')));
            giveToOrdinaryUser(dir.path());
            QVERIFY(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0)
                    == 0);
        }
        // A read that waits fails the test instead of holding it.
        ::alarm(20);
        QByteArray out;
        FileError e;
        {
            std::optional<AsOrdinaryUser> as;
            if (what == QLatin1String("locked"))
                as.emplace();
            e = readFileBounded(path, 1 << 20, out);
        }
        ::alarm(0);
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0700);
        QCOMPARE(int(e.kind), kind);
        QCOMPARE(e.systemText, text);
        QVERIFY(out.isEmpty());
        // A save over it is refused the same way, never blocking either.
        if (what == QLatin1String("fifo") || what == QLatin1String("folder")) {
            ::alarm(20);
            const FileError w = writeFileStart(path, calendarLike(40, 'n'), kSignature);
            ::alarm(0);
            QCOMPARE(int(w.kind), kind);
        }
    }

    // Following a link in a sticky, world-writable folder: only one of this
    // user or of the folder's owner, as the kernel allows; elsewhere any.
    void linksInSharedFoldersAreFollowedAsTheKernelWould_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("folderOrdinary"); // the folder belongs to the ordinary user
        QTest::addColumn<bool>("linkOrdinary");   // the link belongs to the ordinary user
        QTest::addColumn<bool>("followed");
        QTest::newRow("shared folder, my link") << 01777 << false << false << true;
        QTest::newRow("shared folder, another user's link") << 01777 << false << true << false;
        QTest::newRow("shared folder of the link's owner") << 01777 << true << true << true;
        QTest::newRow("world-writable, not sticky") << 0777 << false << true << true;
        QTest::newRow("sticky, not world-writable") << 01775 << false << true << true;
    }
    void linksInSharedFoldersAreFollowedAsTheKernelWould()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, folderOrdinary);
        QFETCH(bool, linkOrdinary);
        QFETCH(bool, followed);
        if (!runningAsRoot())
            QSKIP("links of another user need root to be made");
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("secret"));
        QVERIFY(writeBytes(secret, QByteArray("root only, keep me")));
        QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)) == 0);
        if (folderOrdinary)
            QVERIFY(::chown(QFile::encodeName(shared).constData(), ordinaryUid(), ordinaryGid()) == 0);
        const QString link = shared + QStringLiteral("/cal.cal");
        QVERIFY(QFile::link(secret, link));
        if (linkOrdinary)
            QVERIFY(::lchown(QFile::encodeName(link).constData(), ordinaryUid(), ordinaryGid()) == 0);

        const FileError e = writeFileStart(link, calendarLike(30, 'n'), kSignature);
        if (followed) {
            QVERIFY2(!e, qPrintable(e.systemText));
            QCOMPARE(readBytes(secret), calendarLike(30, 'n'));
        } else {
            QCOMPARE(int(e.kind), int(FileError::UntrustedLink));
            QCOMPARE(readBytes(secret), QByteArray("root only, keep me"));
        }
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // Every save road, each step failing with a full disk or the program killed
    // there: the file holds the old contents or the new ones (the old ones
    // after a reported failure), a second link agrees, and nothing is left.
    void savesEndOldOrNewOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        for (const char *road :
             {"normal", "hard link", "read-only folder", "dangling link", "link to another folder"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void savesEndOldOrNewOnEveryRoad()
    {
        QFETCH(QString, road);
        QTemporaryDir dir;
        const QString journals = dir.filePath(QStringLiteral("journal"));
        saves.journalFolder = journals;
        const QString folder = dir.filePath(QStringLiteral("cals"));
        const QString other = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QDir().mkdir(other));
        QString path = folder + QStringLiteral("/cal.cal");
        QString file = path;
        QString secondName;
        bool ordinary = false;
        // The old contents are longer than the new ones at the start, so the
        // old tail stays; the new ones then grow the file.
        const QByteArray oldBytes = calendarLike(900, 'o');
        const QByteArray newBytes = calendarLike(1400, 'n');
        auto setUp = [&] {
            QFile::remove(file);
            if (road == QLatin1String("dangling link")) {
                file = other + QStringLiteral("/real.cal");
                path = folder + QStringLiteral("/via.cal");
                QFile::remove(file);
                if (!QFileInfo(path).isSymLink())
                    QVERIFY(QFile::link(file, path));
                return;
            }
            if (road == QLatin1String("link to another folder")) {
                file = other + QStringLiteral("/real.cal");
                path = folder + QStringLiteral("/via.cal");
                if (!QFileInfo(path).isSymLink())
                    QVERIFY(QFile::link(file, path));
            }
            QVERIFY(writeBytes(file, oldBytes));
            if (road == QLatin1String("hard link")) {
                secondName = other + QStringLiteral("/second.cal");
                QFile::remove(secondName);
                QVERIFY(::link(QFile::encodeName(file).constData(),
                               QFile::encodeName(secondName).constData())
                        == 0);
            }
            if (road == QLatin1String("read-only folder")) {
                ::chmod(QFile::encodeName(folder).constData(), 0755);
                giveToOrdinaryUser(dir.path());
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
                ordinary = true;
            }
        };
        const bool existed = road != QLatin1String("dangling link");
        const QByteArray expectedNew = newBytes; // longer than the old: nothing of it stays
        auto check = [&](const char *what, int at, bool mayBeNew) {
            const QByteArray now = QFileInfo::exists(file) ? readBytes(file) : QByteArray();
            const bool isOld = existed ? now == oldBytes : !QFileInfo::exists(file);
            const bool isNew = now == expectedNew;
            QVERIFY2(
                isOld || (mayBeNew && isNew),
                qPrintable(QStringLiteral("%1 at step %2: %3 bytes").arg(what).arg(at).arg(now.size())));
            if (!secondName.isEmpty())
                QCOMPARE(readBytes(secondName), now);
            // Nothing of ours stays behind.
            for (const QString &n : namesIn(folder) + namesIn(other))
                QVERIFY2(n.endsWith(QLatin1String(".cal")), qPrintable(n));
            QVERIFY(namesIn(journals).isEmpty());
        };

        int steps = 0;
        for (int at = 1;; ++at) {
            // A full disk at this step.
            setUp();
            {
                std::optional<AsOrdinaryUser> as;
                if (ordinary)
                    as.emplace();
                steps = 0;
                saves.faults = {[&](SaveStep) { return ++steps == at ? ENOSPC : 0; }, 256};
                const FileError e = writeFileStart(path, newBytes, kSignature);
                saves.faults = {};
                if (steps < at) {
                    // No step left to fail: the save went through.
                    QVERIFY2(!e, qPrintable(e.systemText));
                    QCOMPARE(readBytes(file), expectedNew);
                    break;
                }
                // A failure after the journal is gone (its removal) leaves the
                // new contents, reported saved; every other one the old ones.
                if (e) {
                    QCOMPARE(int(e.kind), int(FileError::DiskFull));
                    check("disk full", at, false);
                } else {
                    QCOMPARE(readBytes(file), expectedNew);
                }
            }
            // Killed at this step, then opened again.
            setUp();
            {
                std::optional<AsOrdinaryUser> as;
                if (ordinary)
                    as.emplace();
                QVERIFY(saveKilledAt(saves, path, newBytes, at, 256));
                finishInterruptedSave(path);
                removeSaveLeftovers(path, kSignature);
            }
            check("killed", at, true);
        }
        QVERIFY(steps > 3);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }

    // A journal that is not whole, or a file someone changed after the cut-off
    // save, is never written over: theirs stays.
    void journalsOnlyFinishTheirOwnSave()
    {
        QTemporaryDir dir;
        saves.journalFolder = dir.filePath(QStringLiteral("journal"));
        const QString path = dir.filePath(QStringLiteral("cal.cal"));
        const QString second = dir.filePath(QStringLiteral("second.cal"));
        QVERIFY(writeBytes(path, calendarLike(500, 'o')));
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) == 0);
        // Killed in the middle of writing the file itself, after the journal:
        // a first save finds where that is.
        int firstWrite = 0;
        int steps = 0;
        saves.faults = {[&](SaveStep s) {
                            ++steps;
                            if (s == SaveStep::WriteInPlace && firstWrite == 0)
                                firstWrite = steps;
                            return 0;
                        },
                        64};
        QVERIFY(!writeFileStart(path, calendarLike(700, 'n'), kSignature));
        saves.faults = {};
        QVERIFY(firstWrite > 0);
        QVERIFY(writeBytes(path, calendarLike(500, 'o')));
        const int kill = firstWrite + 3; // three pieces written
        QVERIFY(saveKilledAt(saves, path, calendarLike(700, 'n'), kill, 64));
        QCOMPARE(namesIn(dir.filePath(QStringLiteral("journal"))).size(), 1);
        // Someone writes the file meanwhile: their contents stay.
        QVERIFY(writeBytes(second, QByteArray("someone else's")));
        QCOMPARE(finishInterruptedSave(path), SaveRecovery::Discarded);
        QCOMPARE(readBytes(path), QByteArray("someone else's"));
        QVERIFY(namesIn(dir.filePath(QStringLiteral("journal"))).isEmpty());

        // The same cut-off save, the file left as it was: finished.
        QVERIFY(writeBytes(path, calendarLike(500, 'o')));
        QVERIFY(saveKilledAt(saves, path, calendarLike(700, 'n'), kill, 64));
        QVERIFY(readBytes(path) != calendarLike(700, 'n'));
        QCOMPARE(finishInterruptedSave(path), SaveRecovery::Finished);
        QCOMPARE(readBytes(second), calendarLike(700, 'n'));
        QCOMPARE(finishInterruptedSave(path), SaveRecovery::Nothing);
    }
#endif
};

QTEST_GUILESS_MAIN(TestFileStore)
#include "test_file_store.moc"
