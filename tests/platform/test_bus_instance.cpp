// One instance per user and display through a name on the session bus: a
// second start finds the name taken and asks its owner, which shows itself or
// opens the calendar handed over; a name whose owner ended, however it ended,
// goes to the next start. Each case runs on a private bus of its own.
#include "platform/instance/BusInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <thread>

using platform::BusInstance;
using platform::InstanceRequest;

class TestBusInstance : public QObject {
    Q_OBJECT
    QProcess mDaemon;
    QString mAddress;
    int mConnections = 0;

    // A connection of its own to the private bus, as another process has.
    QDBusConnection connect()
    {
        return QDBusConnection::connectToBus(mAddress, QStringLiteral("c%1").arg(++mConnections));
    }
    static QString name() { return ownerName(); }

public:
    static QString ownerName() { return platform::instanceBusName(QStringLiteral(":7")); }

private slots:
    void initTestCase()
    {
        mDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (!mDaemon.waitForStarted(10000))
            QSKIP("dbus-daemon is not installed");
        QTRY_VERIFY_WITH_TIMEOUT(mDaemon.canReadLine(), 10000);
        mAddress = QString::fromUtf8(mDaemon.readLine()).trimmed();
        QVERIFY(!mAddress.isEmpty());
    }
    void cleanupTestCase()
    {
        mDaemon.kill();
        mDaemon.waitForFinished(5000);
    }

    void busNames_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("busName");
        QTest::newRow("display") << ":0"
                                 << "org.brimwell.Clock.x_0";
        QTest::newRow("screen of the same display") << ":0.1"
                                                    << "org.brimwell.Clock.x_0";
        QTest::newRow("another display") << ":1"
                                         << "org.brimwell.Clock.x_1";
        QTest::newRow("remote display") << "host:10.0"
                                        << "org.brimwell.Clock.xhost_10";
        QTest::newRow("wayland") << "wayland-wayland-0"
                                 << "org.brimwell.Clock.xwayland_wayland_0";
        QTest::newRow("no display") << ""
                                    << "org.brimwell.Clock.xnodisplay";
        QTest::newRow("dots and slashes") << "../a.b"
                                          << "org.brimwell.Clock.x___a_b";
    }
    void busNames()
    {
        QFETCH(QString, display);
        QFETCH(QString, busName);
        QCOMPARE(platform::instanceBusName(display), busName);
        // A name the bus takes.
        QDBusConnection c = connect();
        QCOMPARE(c.interface()->registerService(busName).value(),
                 QDBusConnectionInterface::ServiceRegistered);
        c.interface()->unregisterService(busName);
    }

    void requests_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("show") << QByteArray("show\n") << int(InstanceRequest::Show) << QString();
        QTest::newRow("ping") << QByteArray("ping\n") << int(InstanceRequest::Ping) << QString();
        QTest::newRow("open") << QByteArray("open /a%20b.cal\n") << int(InstanceRequest::Open)
                              << "/a b.cal";
        QTest::newRow("open, relative")
            << QByteArray("open a.cal\n") << int(InstanceRequest::Invalid) << QString();
        QTest::newRow("open, NUL") << QByteArray("open /a%00b.cal\n") << int(InstanceRequest::Invalid)
                                   << QString();
        QTest::newRow("open, empty")
            << QByteArray("open \n") << int(InstanceRequest::Invalid) << QString();
        QTest::newRow("two lines") << QByteArray("show\nshow\n") << int(InstanceRequest::Invalid)
                                   << QString();
        QTest::newRow("no line end") << QByteArray("show") << int(InstanceRequest::Invalid) << QString();
        QTest::newRow("other") << QByteArray("quit\n") << int(InstanceRequest::Invalid) << QString();
    }
    void requests()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, kind);
        QFETCH(QString, path);
        const InstanceRequest r = platform::parseInstanceRequest(line);
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.path, path);
    }

    // The second start's request reaches the first, which does what it asks;
    // the second is told it is not the one to run.
    void laterStartsAskTheOwner_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("shows");
        QTest::addColumn<QString>("opened");
        QTest::newRow("show") << QByteArray("show\n") << 1 << QString();
        QTest::newRow("ping") << QByteArray("ping\n") << 0 << QString();
        QTest::newRow("open") << QByteArray("open /home/ann/Kalender%20f%C3%BCr%0A2027.cal\n") << 0
                              << QStringLiteral("/home/ann/Kalender f\u00fcr\n2027.cal");
    }
    void laterStartsAskTheOwner()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, shows);
        QFETCH(QString, opened);
        BusInstance first(connect(), name());
        QCOMPARE(first.claim(2000, "show\n"), BusInstance::Role::Primary);
        QSignalSpy shown(&first, &BusInstance::activationRequested);
        QSignalSpy opens(&first, &BusInstance::openRequested);
        std::atomic<bool> done = false;
        BusInstance::Role secondRole = BusInstance::Role::Alone;
        QDBusConnection other = connect();
        std::thread second([&] {
            secondRole = BusInstance(other, name()).claim(10000, request);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        second.join();
        QCOMPARE(secondRole, BusInstance::Role::Secondary);
        QCOMPARE(shown.count(), shows);
        QCOMPARE(opens.count(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(opens.at(0).at(0).toString(), opened);
    }

    // The owner ends by closing: the name is given back.
    void theNameOfAClosedOwnerGoesToTheNextStart()
    {
        {
            BusInstance first(connect(), name());
            QCOMPARE(first.claim(2000, "show\n"), BusInstance::Role::Primary);
        }
        BusInstance next(connect(), name());
        QCOMPARE(next.claim(3000, "show\n"), BusInstance::Role::Primary);
    }

    // The owner is another process, killed: the bus takes the name back with
    // the connection, and the next start runs. While it lived, it answered.
    void theNameOfAKilledOwnerGoesToTheNextStart()
    {
        QProcess owner;
        owner.setProcessEnvironment([this] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BRIMWELL_TEST_BUS"), mAddress);
            return env;
        }());
        owner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--own-the-name")});
        QVERIFY(owner.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(owner.canReadLine(), 10000);
        QCOMPARE(owner.readLine(), QByteArray("owned\n"));
        {
            BusInstance meanwhile(connect(), name());
            QCOMPARE(meanwhile.claim(3000, "ping\n"), BusInstance::Role::Secondary);
        }
        owner.kill();
        QVERIFY(owner.waitForFinished(10000));
        BusInstance next(connect(), name());
        QCOMPARE(next.claim(3000, "show\n"), BusInstance::Role::Primary);
    }

    void withoutABusNobodyServes()
    {
        BusInstance lonely(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("nobus")),
                           name());
        QCOMPARE(lonely.claim(500, "show\n"), BusInstance::Role::Alone);
    }
};

// Run with --own-the-name, the test program is the owner in a process of its
// own: it takes the name on the bus BRIMWELL_TEST_BUS names, says "owned" and
// serves until it is killed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--own-the-name") == 0) {
        BusInstance owner(QDBusConnection::connectToBus(qEnvironmentVariable("BRIMWELL_TEST_BUS"),
                                                        QStringLiteral("owner")),
                          TestBusInstance::ownerName());
        if (owner.claim(5000, "show\n") != BusInstance::Role::Primary)
            return 1;
        std::fputs("owned\n", stdout);
        std::fflush(stdout);
        return app.exec();
    }
    TestBusInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_bus_instance.moc"
