// One instance per user and display: a second start reaches the first and asks
// it to show itself; a socket or lock left by a crashed run does not stop the
// next start; anything but the one request is ignored.
#include "platform/instance/LocalInstance.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using platform::LocalInstance;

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
        QLocalSocket stranger;
        stranger.connectToServer(name());
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write(request);
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(shown.count(), 0);
    }

    void leftoversOfACrashedRunDoNotBlock()
    {
#ifdef Q_OS_UNIX
        // A socket file nobody listens on, as a killed process leaves it.
        const QByteArray path = QFile::encodeName(name());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
        ::close(fd);
        QVERIFY(QFileInfo::exists(name()));
        // And the start-up lock of a process that no longer exists.
        QFile lock(name() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\nbrimwell\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        QElapsedTimer t;
        t.start();
        LocalInstance next(name());
        QCOMPARE(next.claim(2000), LocalInstance::Role::Primary);
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!QFileInfo::exists(name() + QStringLiteral(".lock")));
#else
        QSKIP("socket files are a Unix matter");
#endif
    }

    void otherRequestsAreIgnored()
    {
        LocalInstance first(name());
        QCOMPARE(first.claim(2000), LocalInstance::Role::Primary);
        QSignalSpy shown(&first, &LocalInstance::activationRequested);
        QLocalSocket stranger;
        stranger.connectToServer(name());
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write("show me everything\n");
        QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 5000);
        QCOMPARE(shown.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLocalInstance)
#include "test_local_instance.moc"
