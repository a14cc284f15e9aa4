// One instance per user and display: a second start reaches the first and asks
// it to show itself; a socket or lock left by a crashed run does not stop the
// next start; anything but the one request is ignored; the channel lives only
// in a folder the user owns alone, and idle connections neither pile up nor
// stay.
#include "platform/FakeClock.h"
#include "platform/instance/LocalInstance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using platform::LocalInstance;

namespace {

sockaddr_un addressOf(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(),
                std::min(size_t(path.size()), sizeof(addr.sun_path) - 1));
    return addr;
}

// A client that speaks raw bytes to the socket, as any local program could.
// Connecting does not block; a full backlog is retried while the event loop
// lets the server take what waits.
int connectRaw(const QString &name)
{
    const sockaddr_un addr = addressOf(name);
    for (int tries = 0; tries < 2000; ++tries) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN)
            return -1;
        QCoreApplication::processEvents();
    }
    return -1;
}

// Whether the server has hung up on `fd` (end of stream), after reading what
// it sent.
bool hungUp(int fd)
{
    char buf[64];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0)
            return true;
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

} // namespace

class TestLocalInstance : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;
    QString name() const { return mDir.filePath(QStringLiteral("brimwell-test")); }

private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("key");
        QTest::newRow("display") << "1000"
                                 << ":0"
                                 << "brimwell-1000-_0";
        QTest::newRow("screen of the same display") << "1000"
                                                    << ":0.1"
                                                    << "brimwell-1000-_0";
        QTest::newRow("another display") << "1000"
                                         << ":1"
                                         << "brimwell-1000-_1";
        QTest::newRow("another user") << "1001"
                                      << ":0"
                                      << "brimwell-1001-_0";
        QTest::newRow("remote display") << "1000"
                                        << "host:10.0"
                                        << "brimwell-1000-host_10";
        QTest::newRow("no display") << "1000"
                                    << ""
                                    << "brimwell-1000-nodisplay";
        QTest::newRow("no way out of the folder") << "1000"
                                                  << "../x/y"
                                                  << "brimwell-1000-.._x_y";
    }

    void keys()
    {
        QFETCH(QString, user);
        QFETCH(QString, display);
        QFETCH(QString, key);
        QCOMPARE(platform::instanceKey(user, display), key);
    }

    void secondStartAsksTheFirstToShowItself()
    {
        LocalInstance first(name());
        QCOMPARE(first.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&first, &LocalInstance::activationRequested);

        // The second start blocks while it asks; the first answers from its
        // event loop, which runs here meanwhile.
        LocalInstance::Role secondRole = LocalInstance::Role::Alone;
        std::thread second([&] {
            LocalInstance other(name());
            secondRole = other.claim(10000);
        });
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
        second.join();
        QCOMPARE(secondRole, LocalInstance::Role::Secondary);
        // The first still serves the next start.
        std::thread third([&] { LocalInstance(name()).claim(10000); });
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 2, 10000);
        third.join();
    }

    // A later start with a calendar hands the path over whole, whatever it
    // holds, and the running instance is not asked to show itself besides.
    void secondStartHandsOverAPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/home/ann/work.cal";
        QTest::newRow("blanks and non-ASCII")
            << QStringLiteral("/home/ann/Kalender f\u00fcr 2027 \u65e5.cal");
        QTest::newRow("line break and percent") << "/tmp/a\nb/100% sure.cal";
        QTest::newRow("looks like a request") << "/tmp/show\nshow\n.cal";
    }

    void secondStartHandsOverAPath()
    {
        QFETCH(QString, path);
        LocalInstance first(name());
        QCOMPARE(first.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&first, &LocalInstance::activationRequested);
        QSignalSpy opened(&first, &LocalInstance::openRequested);
        LocalInstance::Role secondRole = LocalInstance::Role::Alone;
        std::thread second(
            [&] { secondRole = LocalInstance(name()).claim(10000, LocalInstance::openRequest(path)); });
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 10000);
        second.join();
        QCOMPARE(secondRole, LocalInstance::Role::Secondary);
        QCOMPARE(opened.at(0).at(0).toString(), path);
        QCOMPARE(shown.count(), 0);
        QCOMPARE(LocalInstance::openRequest(path).count('\n'), 1);
    }

    // A start at login (--hidden) finds a clock already running: it ends
    // without popping that clock's window up.
    void pingAsksNothingOfTheRunningInstance()
    {
        LocalInstance first(name());
        QCOMPARE(first.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&first, &LocalInstance::activationRequested);
        QSignalSpy opened(&first, &LocalInstance::openRequested);
        std::atomic<bool> done = false;
        LocalInstance::Role secondRole = LocalInstance::Role::Alone;
        std::thread second([&] {
            secondRole = LocalInstance(name()).claim(10000, LocalInstance::pingRequest());
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        second.join();
        QCOMPARE(secondRole, LocalInstance::Role::Secondary);
        QCOMPARE(shown.count(), 0);
        QCOMPARE(opened.count(), 0);
    }

    // Requests that are not whole, well-formed lines are dropped, and nothing
    // is opened: a relative path, bytes after the line, an endless line.
    void malformedRequestsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("relative path") << QByteArray("open work.cal\n");
        QTest::newRow("empty path") << QByteArray("open \n");
        QTest::newRow("two requests") << QByteArray("open /a.cal\nopen /b.cal\n");
        QTest::newRow("show and more") << QByteArray("show\nopen /b.cal\n");
        QTest::newRow("no line end, too long")
            << QByteArray("open /") + QByteArray(LocalInstance::kMaxRequestBytes, 'a');
        QTest::newRow("NUL in the path") << QByteArray("open /a%00b.cal\n");
    }

    void malformedRequestsAreDropped()
    {
        QFETCH(QByteArray, request);
        LocalInstance first(name());
        QCOMPARE(first.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&first, &LocalInstance::activationRequested);
        QSignalSpy opened(&first, &LocalInstance::openRequested);
        const int stranger = connectRaw(name());
        QVERIFY(stranger >= 0);
        QCOMPARE(::send(stranger, request.constData(), size_t(request.size()), MSG_NOSIGNAL),
                 ssize_t(request.size()));
        QTRY_VERIFY_WITH_TIMEOUT(hungUp(stranger), 5000);
        ::close(stranger);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(shown.count(), 0);
    }

    // What a killed run leaves (its socket file, a lock file, even one naming
    // a live process as the old lock files did) does not stop the next start.
    void leftoversOfACrashedRunDoNotBlock()
    {
        const QByteArray path = QFile::encodeName(name());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        const sockaddr_un addr = addressOf(name());
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(name()));
        QFile lock(name() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(qint64(::getpid())) + "\nbrimwell\n");
        lock.close();

        QElapsedTimer t;
        t.start();
        LocalInstance next(name());
        QCOMPARE(next.claim(2000), LocalInstance::Role::Primary);
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        // And it serves.
        std::atomic<bool> done = false;
        LocalInstance::Role secondRole = LocalInstance::Role::Alone;
        std::thread second([&] {
            secondRole = LocalInstance(name()).claim(10000, LocalInstance::pingRequest());
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        second.join();
        QCOMPARE(secondRole, LocalInstance::Role::Secondary);
    }

    // The kernel lock, not a file's content, says who serves: while a live
    // process holds it (starting, say), a start never serves besides it, and
    // once it is gone the next start serves.
    void theLockHolderServesAlone()
    {
        const QByteArray lockPath = QFile::encodeName(name() + QStringLiteral(".lock"));
        int holder = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        {
            LocalInstance meanwhile(name());
            QCOMPARE(meanwhile.claim(300), LocalInstance::Role::Alone);
            QVERIFY(!QFileInfo::exists(name()));
        }
        ::close(holder); // the holder ends
        LocalInstance next(name());
        QCOMPARE(next.claim(2000), LocalInstance::Role::Primary);
    }

    void otherRequestsAreIgnored()
    {
        LocalInstance first(name());
        QCOMPARE(first.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&first, &LocalInstance::activationRequested);
        const int stranger = connectRaw(name());
        QVERIFY(stranger >= 0);
        const QByteArray request("show me everything\n");
        QCOMPARE(::send(stranger, request.constData(), size_t(request.size()), MSG_NOSIGNAL),
                 ssize_t(request.size()));
        QTRY_VERIFY_WITH_TIMEOUT(hungUp(stranger), 5000);
        ::close(stranger);
        QCOMPARE(shown.count(), 0);
    }

    // A folder holds the channel only when it is the user's own, mode 0700,
    // and no link; a missing one is made so when asked to.
    void privateFolderRules_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<QString>("problem"); // a word of the reason; empty: usable
        QTest::newRow("missing, made") << "missing" << true << false << "";
        QTest::newRow("ours, 0700") << "0700" << false << false << "";
        QTest::newRow("not ours") << "0700" << true << true << "another user";
        QTest::newRow("open to the group") << "0750" << true << false << "others";
        QTest::newRow("open to all") << "0777" << true << false << "others";
        QTest::newRow("sticky, open to all") << "1777" << true << false << "others";
        QTest::newRow("a link to a private folder") << "link" << true << false << "link";
        QTest::newRow("a file") << "file" << true << false << "not a folder";
        QTest::newRow("missing, not to be made") << "missing" << false << false << "cannot be read";
    }
    void privateFolderRules()
    {
        QFETCH(QString, setup);
        QFETCH(bool, create);
        QFETCH(bool, otherUser);
        QFETCH(QString, problem);
        const QString dir
            = mDir.filePath(QStringLiteral("place-") + QString::fromLatin1(QTest::currentDataTag()));
        const QByteArray d = QFile::encodeName(dir);
        if (setup == QLatin1String("link")) {
            const QByteArray target = QFile::encodeName(mDir.filePath(QStringLiteral("target")));
            ::mkdir(target.constData(), 0700);
            QCOMPARE(::symlink(target.constData(), d.constData()), 0);
        } else if (setup == QLatin1String("file")) {
            QFile f(dir);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (setup != QLatin1String("missing")) {
            QCOMPARE(::mkdir(d.constData(), 0700), 0);
            QCOMPARE(::chmod(d.constData(), mode_t(setup.toUInt(nullptr, 8))), 0);
        }
        const unsigned uid = ::getuid() + (otherUser ? 1 : 0);
        const QString why = platform::fPrivateFolderProblem(dir, uid, create);
        if (problem.isEmpty()) {
            QVERIFY2(why.isEmpty(), qPrintable(why));
            struct stat st { };
            QCOMPARE(::lstat(d.constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        } else {
            QVERIFY2(why.contains(problem), qPrintable(why));
        }
    }

    // Which folder the channel goes to: the runtime folder when it is
    // private, else the program's own folder in the temporary one, and none
    // when that one was taken by someone else.
    void folderChoice_data()
    {
        QTest::addColumn<QString>("runtime");  // "unset", or the mode it has
        QTest::addColumn<QString>("fallback"); // "none", or the mode it has, "other" for another user's
        QTest::addColumn<QString>("chosen");   // "runtime", "fallback" or ""
        QTest::newRow("runtime folder") << "0700"
                                        << "none"
                                        << "runtime";
        QTest::newRow("no runtime folder: ours made") << "unset"
                                                      << "none"
                                                      << "fallback";
        QTest::newRow("no runtime folder: ours kept") << "unset"
                                                      << "0700"
                                                      << "fallback";
        QTest::newRow("runtime folder open to all") << "0755"
                                                    << "none"
                                                    << "fallback";
        QTest::newRow("fallback taken, open to all") << "unset"
                                                     << "0777"
                                                     << "";
        QTest::newRow("fallback not ours") << "unset"
                                           << "other"
                                           << "";
    }
    void folderChoice()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, fallback);
        QFETCH(QString, chosen);
        QTemporaryDir root;
        platform::InstancePlaces places;
        places.uid = ::getuid() + (fallback == QLatin1String("other") ? 1 : 0);
        places.tempDir = root.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(places.tempDir));
        const QString own
            = QDir(places.tempDir).filePath(QStringLiteral("brimwell-") + QString::number(places.uid));
        if (runtime != QLatin1String("unset")) {
            places.runtimeDir = root.filePath(QStringLiteral("run"));
            QVERIFY(QDir().mkpath(places.runtimeDir));
            QCOMPARE(::chmod(QFile::encodeName(places.runtimeDir).constData(),
                             mode_t(runtime.toUInt(nullptr, 8))),
                     0);
        }
        if (fallback != QLatin1String("none")) {
            QVERIFY(QDir().mkpath(own));
            const mode_t mode
                = fallback == QLatin1String("other") ? 0700 : mode_t(fallback.toUInt(nullptr, 8));
            QCOMPARE(::chmod(QFile::encodeName(own).constData(), mode), 0);
        }
        QString problem;
        const QString folder = platform::instanceFolder(places, &problem);
        const QString expected = chosen == QLatin1String("runtime") ? places.runtimeDir
            : chosen == QLatin1String("fallback")                   ? own
                                                                    : QString();
        QCOMPARE(folder, expected);
        QCOMPARE(problem.isEmpty(), !expected.isEmpty());
        // The folder shows the reason for the refusal.
        if (expected.isEmpty())
            QVERIFY2(problem.contains(own), qPrintable(problem));
    }

    // Someone made the program's folder before the user did, open to all, and
    // listens in it: the clock never speaks to that listener, and runs.
    void aSquatterIsNeverAsked()
    {
        QTemporaryDir root;
        platform::InstancePlaces places;
        places.uid = ::getuid();
        places.tempDir = root.path();
        const QString own
            = QDir(places.tempDir).filePath(QStringLiteral("brimwell-") + QString::number(places.uid));
        QVERIFY(QDir().mkpath(own));
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0777), 0);
        const QString squatted = QDir(own).filePath(
            platform::instanceKey(QString::number(places.uid), qEnvironmentVariable("DISPLAY")));
        LocalInstance squatter(squatted);
        QCOMPARE(squatter.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&squatter, &LocalInstance::activationRequested);

        QString problem;
        const QString name = platform::instanceServerName(places, &problem);
        QVERIFY(name.isEmpty());
        QVERIFY2(problem.contains(QStringLiteral("others")), qPrintable(problem));
        LocalInstance clock(name);
        QCOMPARE(clock.claim(2000), LocalInstance::Role::Alone);
        QCoreApplication::processEvents();
        QCOMPARE(shown.count(), 0);
        QCOMPARE(squatter.openConnections(), 0);
    }

    // Thousands of clients that connect and say nothing: the open ones stay
    // within the cap, a real request is still served at once, and when their
    // time is up every idle one is gone.
    void idleClientsAreCappedAndTimedOut()
    {
        platform::FakeClock clock;
        LocalInstance first(name(), &clock);
        QCOMPARE(first.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&first, &LocalInstance::activationRequested);
        std::vector<int> idle;
        int most = 0;
        for (int i = 0; i < 3000; ++i) {
            const int fd = connectRaw(name());
            QVERIFY2(fd >= 0, qPrintable(QString::number(i)));
            idle.push_back(fd);
            if (i % 50 == 0)
                QCoreApplication::processEvents();
            most = std::max(most, first.openConnections());
        }
        QTRY_VERIFY(first.openConnections() > 0);
        QCoreApplication::processEvents();
        most = std::max(most, first.openConnections());
        QVERIFY2(most <= LocalInstance::kMaxConnections, qPrintable(QString::number(most)));

        // A start now still gets through.
        LocalInstance::Role secondRole = LocalInstance::Role::Alone;
        std::thread second([&] { secondRole = LocalInstance(name()).claim(10000); });
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
        second.join();
        QCOMPARE(secondRole, LocalInstance::Role::Secondary);

        // Their time runs out: every idle client has been hung up on.
        QVERIFY(first.openConnections() > 0);
        clock.advance(LocalInstance::kIdleTimeoutMs - 1);
        QVERIFY(first.openConnections() > 0);
        clock.advance(1);
        QCOMPARE(first.openConnections(), 0);
        QCoreApplication::processEvents();
        int open = 0;
        for (const int fd : idle) {
            if (!hungUp(fd))
                ++open;
            ::close(fd);
        }
        QCOMPARE(open, 0);
        QCOMPARE(shown.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLocalInstance)
#include "test_local_instance.moc"
