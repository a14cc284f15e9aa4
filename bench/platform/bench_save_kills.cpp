// Saves killed at random moments, on every save road: the file must hold the
// old contents or the new ones once it has been opened again (the next open
// finishes or drops what a cut-off in-place save left). For each road: how many
// saves were killed, how many files ended old, new, or torn (a mix, or
// anything else), and how many were torn before the reopen -- what a reader
// that ignores the journal would see.
//
//   bench_save_kills [killed saves per road, default 1000] [folder, default the temporary folder]
//
// The read-only-folder road needs a user that root is not; run as root, the
// saving child becomes "nobody" for it.
#include "platform/FileStore.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <csignal>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace platform;

namespace {

const QByteArray kSignature = QByteArrayLiteral("\x09\x00NumEvents");

QByteArray contents(qsizetype size, char fill)
{
    QByteArray b = kSignature;
    b.resize(size, fill);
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

#ifdef Q_OS_UNIX

struct Road {
    const char *name;
    bool hardLink = false;
    bool readOnlyFolder = false;
    bool dangling = false;
    bool otherFolder = false;
};

struct Counts {
    int killed = 0;
    int finished = 0; // the child finished before the kill
    int oldOnes = 0;
    int newOnes = 0;
    int torn = 0;
    int tornBeforeReopen = 0;
};

uid_t nobodyUid()
{
    const passwd *p = ::getpwnam("nobody");
    return p ? p->pw_uid : 65534;
}
gid_t nobodyGid()
{
    const passwd *p = ::getpwnam("nobody");
    return p ? p->pw_gid : 65534;
}

void sleepMicroseconds(qint64 us)
{
    timespec t{time_t(us / 1000000), long((us % 1000000) * 1000)};
    while (::nanosleep(&t, &t) != 0) { }
}

class Run {
public:
    Run(const Road &road, const QString &base)
        : mRoad(road), mBase(base), mSaves{mBase + QStringLiteral("/journal"), {}},
          mScope(Services{.saves = &mSaves})
    {
    }

    Counts run(int kills)
    {
        Counts c;
        // How long one save takes, so the kills land before, during and after.
        qint64 total = 0;
        for (int i = 0; i < 10; ++i) {
            setUp();
            QElapsedTimer t;
            t.start();
            const pid_t child = startSave();
            int status = 0;
            ::waitpid(child, &status, 0);
            total += t.nsecsElapsed() / 1000;
        }
        const qint64 span = std::max<qint64>(1, total / 10 * 12 / 10);
        // Until `kills` saves were cut off (a save that finished first does not count).
        for (int attempt = 0; c.killed < kills && attempt < 5 * kills; ++attempt) {
            setUp();
            const pid_t child = startSave();
            sleepMicroseconds(QRandomGenerator::global()->bounded(span));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            if (WIFSIGNALED(status))
                ++c.killed;
            else
                ++c.finished;
            if (!isOldOrNew(readBytes(mFile)))
                ++c.tornBeforeReopen;
            reopen();
            const QByteArray now = readBytes(mFile);
            const bool linkAgrees = mSecond.isEmpty() || readBytes(mSecond) == now;
            if (now == mOld && linkAgrees)
                ++c.oldOnes;
            else if (now == mNew && linkAgrees)
                ++c.newOnes;
            else
                ++c.torn;
        }
        return c;
    }

private:
    bool isOldOrNew(const QByteArray &b) const { return b == mOld || b == mNew; }

    void setUp()
    {
        const QString folder = mBase + QStringLiteral("/cals");
        const QString other = mBase + QStringLiteral("/other");
        QDir().mkpath(folder);
        QDir().mkpath(other);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QDir(folder).removeRecursively();
        QDir(other).removeRecursively();
        QDir().mkpath(folder);
        QDir().mkpath(other);
        mPath = folder + QStringLiteral("/cal.cal");
        mFile = mPath;
        mSecond.clear();
        if (mRoad.dangling || mRoad.otherFolder) {
            mFile = other + QStringLiteral("/real.cal");
            QFile::link(mFile, mPath);
        }
        mOld = mRoad.dangling ? QByteArray("<missing>") : contents(256 * 1024, 'o');
        if (!mRoad.dangling)
            writeBytes(mFile, mOld);
        mNew = contents(384 * 1024, 'n');
        if (mRoad.hardLink) {
            mSecond = other + QStringLiteral("/second.cal");
            ::link(QFile::encodeName(mFile).constData(), QFile::encodeName(mSecond).constData());
        }
        if (mRoad.readOnlyFolder && ::geteuid() == 0) {
            for (const QString &p : {mBase, folder, other, mFile})
                ::chown(QFile::encodeName(p).constData(), nobodyUid(), nobodyGid());
            ::chmod(QFile::encodeName(folder).constData(), 0555);
        } else if (mRoad.readOnlyFolder) {
            ::chmod(QFile::encodeName(folder).constData(), 0555);
        }
    }

    bool asNobody() const { return mRoad.readOnlyFolder && ::geteuid() == 0; }

    pid_t startSave()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (asNobody() && (::setgid(nobodyGid()) != 0 || ::setuid(nobodyUid()) != 0))
                ::_exit(3);
            const FileError e = writeFileStart(mPath, mNew, kSignature);
            ::_exit(e ? 1 : 0);
        }
        return child;
    }

    // What the next open does before it reads.
    void reopen()
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (asNobody() && (::setgid(nobodyGid()) != 0 || ::setuid(nobodyUid()) != 0))
                ::_exit(3);
            finishInterruptedSave(mPath);
            removeSaveLeftovers(mPath, kSignature);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }

    Road mRoad;
    QString mBase;
    SaveOptions mSaves; // the journals in this run's folder
    ServicesScope mScope;
    QString mPath;
    QString mFile;
    QString mSecond;
    QByteArray mOld;
    QByteArray mNew;
};

#endif

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_UNIX
    const int kills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    QTemporaryDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/kills-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/kills-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const Road roads[] = {
        {"normal"},
        {"hard link", true},
        {"read-only folder", false, true},
        {"dangling link", false, false, true},
        {"link to another folder", false, false, false, true},
    };
    std::printf("%-24s %7s %9s %6s %6s %6s %18s\n", "road (256 KB -> 384 KB)", "killed", "finished",
                "old", "new", "torn", "torn before reopen");
    for (const Road &road : roads) {
        QElapsedTimer t;
        t.start();
        Run run(
            road,
            dir.filePath(QString::fromLatin1(road.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        const Counts c = run.run(kills);
        std::printf("%-24s %7d %9d %6d %6d %6d %18d   (%.1f s)\n", road.name, c.killed, c.finished,
                    c.oldOnes, c.newOnes, c.torn, c.tornBeforeReopen, double(t.elapsed()) / 1000.0);
        std::fflush(stdout);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
#else
    std::printf("kill-during-save runs on Unix only\n");
#endif
    return 0;
}
