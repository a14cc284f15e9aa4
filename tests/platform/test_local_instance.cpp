// One instance per user and display: a second start reaches the first and asks
// it to show itself; a socket or lock left by a crashed run does not stop the
// next start; anything but the one request is ignored.
#include "platform/instance/LocalInstance.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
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
        QTest::newRow("display") << "1000" << ":0" << "brimwell-1000-_0";
        QTest::newRow("screen of the same display") << "1000" << ":0.1" << "brimwell-1000-_0";
        QTest::newRow("another display") << "1000" << ":1" << "brimwell-1000-_1";
        QTest::newRow("another user") << "1001" << ":0" << "brimwell-1001-_0";
        QTest::newRow("remote display") << "1000" << "host:10.0" << "brimwell-1000-host_10";
        QTest::newRow("no display") << "1000" << "" << "brimwell-1000-nodisplay";
        QTest::newRow("no way out of the folder") << "1000" << "../x/y" << "brimwell-1000-.._x_y";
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
