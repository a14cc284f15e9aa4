// The system-information layer: the readers of os-release, the kernel release
// and /proc/meminfo on fixed texts, the processor type per architecture, and
// the real layer on this machine (its facts, and the setting-change notice
// from the toolkit's locale-change event).
#include "platform/Fakes.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#endif

using namespace platform;

// Each parser is a free function tested on fixed texts, so no file or system call is involved;
// only the last three cases use a live QtSystemInfo or the fake.
class TestSystemInfo : public QObject {
    Q_OBJECT
private slots:
    void distributionName_data()
    {
        QTest::addColumn<QByteArray>("osRelease");
        QTest::addColumn<QString>("expected");
        // PRETTY_NAME is present here, yet the expected text is NAME plus a space plus VERSION_ID,
        // so that pair takes precedence over PRETTY_NAME when VERSION_ID exists.
        QTest::newRow("debian") << QByteArray(
            "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
            "VERSION_ID=\"12\"\nID=debian\n")
                                << QStringLiteral("Debian GNU/Linux 12");
        // Lines starting with '#' and blank lines must be skipped, and an unquoted value keeps its
        // inner space ("Fedora Linux").
        QTest::newRow("unquoted, comments, blank lines")
            << QByteArray("# made by hand\n\nNAME=Fedora Linux\nVERSION_ID=40\n")
            << QStringLiteral("Fedora Linux 40");
        QTest::newRow("single quotes") << QByteArray("NAME='Alpine Linux'\nVERSION_ID='3.20.1'\n")
                                       << QStringLiteral("Alpine Linux 3.20.1");
        // Backslash escapes inside double quotes are undone: \" becomes a plain quote in the
        // result.
        QTest::newRow("escaped quote kept")
            << QByteArray("NAME=\"My \\\"own\\\" Linux\"\nVERSION_ID=1\n")
            << QStringLiteral("My \"own\" Linux 1");
        // With no VERSION_ID, PRETTY_NAME is the fallback; BUILD_ID is never appended.
        QTest::newRow("rolling release: pretty name")
            << QByteArray("NAME=\"Arch Linux\"\nPRETTY_NAME=\"Arch Linux\"\nBUILD_ID=rolling\n")
            << QStringLiteral("Arch Linux");
        QTest::newRow("name alone") << QByteArray("NAME=Gentoo\n") << QStringLiteral("Gentoo");
        // A line without '=' and a line with an empty key are both ignored, leaving an empty
        // (null) QString, the same as for empty input.
        QTest::newRow("nothing usable") << QByteArray("garbage without equals\n=novalue\n") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void distributionName()
    {
        QFETCH(QByteArray, osRelease);
        QFETCH(QString, expected);
        QCOMPARE(fDistributionName(osRelease), expected);
    }

    void kernelRelease_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<qint64>("build");
        // Only the numeric dotted prefix counts: "6.1.0-18-amd64" yields build 0 from the third
        // field, and the "-18-amd64" suffix is dropped.
        QTest::newRow("debian") << "6.1.0-18-amd64" << true << 6 << 1 << qint64(0);
        QTest::newRow("patch level") << "6.18.44-fc-v1607" << true << 6 << 18 << qint64(44);
        // Guards against prefix matching: "6.10.3" must give minor 10, not 1.
        QTest::newRow("minor 10 is not 1") << "6.10.3" << true << 6 << 10 << qint64(3);
        QTest::newRow("no patch") << "5.15" << true << 5 << 15 << qint64(0);
        QTest::newRow("windows kernel version") << "10.0.19045" << true << 10 << 0 << qint64(19045);
        QTest::newRow("darwin") << "23.4.0" << true << 23 << 4 << qint64(0);
        // Major and minor are both required; a lone "6" fails like text or an empty string.
        QTest::newRow("no minor") << "6" << false << 0 << 0 << qint64(0);
        QTest::newRow("text") << "unknown" << false << 0 << 0 << qint64(0);
        QTest::newRow("empty") << "" << false << 0 << 0 << qint64(0);
    }
    void kernelRelease()
    {
        QFETCH(QString, release);
        QFETCH(bool, ok);
        // The outputs start at -1 so a parser that reports success without writing them is caught;
        // they are compared only when success is expected.
        int gotMajor = -1, gotMinor = -1;
        std::int64_t gotBuild = -1;
        QCOMPARE(fParseKernelRelease(release, gotMajor, gotMinor, gotBuild), ok);
        if (ok) {
            QFETCH(int, major);
            QFETCH(int, minor);
            QFETCH(qint64, build);
            QCOMPARE(gotMajor, major);
            QCOMPARE(gotMinor, minor);
            QCOMPARE(qint64(gotBuild), build);
        }
    }

    void memInfo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("available");
        // Figures are in kB and must come back in bytes: 24683568 kB × 1024 = 25276073632 bytes.
        // MemAvailable is preferred over MemFree when present.
        QTest::newRow("24 GiB machine") << QByteArray(
            "MemTotal:       24683568 kB\nMemFree:        21772192 kB\nMemAvailable:   22464804 kB\n"
            "Buffers:           12345 kB\nCached:           965756 kB\n")
                                        << true << quint64(24683568) * 1024 << quint64(22464804) * 1024;
        // Without MemAvailable, available is MemFree + Buffers + Cached: 1000 + 200 + 300 = 1500
        // kB, i.e. 1536000 bytes.
        QTest::newRow("old kernel: free plus buffers and cache")
            << QByteArray("MemTotal: 65536 kB\nMemFree: 1000 kB\nBuffers: 200 kB\nCached: 300 kB\n")
            << true << quint64(65536) * 1024 << quint64(1500) * 1024;
        // 5000000000 kB exceeds 32 bits already before scaling; the byte total of 5120000000000
        // must survive, so the arithmetic has to be 64-bit.
        QTest::newRow("more than 4 TiB fits")
            << QByteArray("MemTotal: 5000000000 kB\nMemAvailable: 4000000000 kB\n") << true
            << quint64(5000000000ULL) * 1024 << quint64(4000000000ULL) * 1024;
        QTest::newRow("no total") << QByteArray("MemFree: 1000 kB\n") << false << quint64(0)
                                  << quint64(0);
        QTest::newRow("no free figure")
            << QByteArray("MemTotal: 1000 kB\n") << false << quint64(0) << quint64(0);
        // A total in an unknown unit makes the whole read fail, even though MemAvailable itself is
        // valid kB.
        QTest::newRow("figure in another unit is not misread")
            << QByteArray("MemTotal: 1 GB\nMemAvailable: 5 kB\n") << false << quint64(0) << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << quint64(0);
    }
    void memInfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        MemoryStatus m;
        QCOMPARE(fParseMemInfo(text, m), ok);
        if (ok) {
            QFETCH(quint64, total);
            QFETCH(quint64, available);
            QCOMPARE(quint64(m.totalPhysical), total);
            QCOMPARE(quint64(m.availablePhysical), available);
        }
    }

    void processorType_data()
    {
        QTest::addColumn<QString>("arch");
        QTest::addColumn<int>("family");
        QTest::addColumn<uint>("expected");
        // x86_64 maps to cpuAmd64 whatever family is passed; the family matters only for i386.
        QTest::newRow("x86-64") << "x86_64" << 6 << uint(cpuAmd64);
        QTest::newRow("i386 family 3") << "i386" << 3 << uint(cpuIntel386);
        QTest::newRow("i386 family 4") << "i386" << 4 << uint(cpuIntel486);
        QTest::newRow("i386 pentium") << "i386" << 5 << uint(cpuIntelPentium);
        // Families 3, 4 and 5 map one to one, anything above 5 falls to Pentium, and 0 gives
        // cpuUnknown.
        QTest::newRow("i386 later families read as pentium") << "i386" << 15 << uint(cpuIntelPentium);
        QTest::newRow("i386 family unknown") << "i386" << 0 << uint(cpuUnknown);
        QTest::newRow("arm64") << "arm64" << 0 << uint(cpuArm64);
        QTest::newRow("arm") << "arm" << 0 << uint(cpuArm);
        QTest::newRow("riscv64") << "riscv64" << 0 << uint(cpuRiscV64);
        QTest::newRow("power64") << "power64" << 0 << uint(cpuPower64);
        // An architecture outside the known list gives cpuUnknown rather than failing.
        QTest::newRow("s390x") << "s390x" << 0 << uint(cpuUnknown);
    }
    void processorType()
    {
        QFETCH(QString, arch);
        QFETCH(int, family);
        QFETCH(uint, expected);
        QCOMPARE(uint(fProcessorTypeFor(arch, family)), expected);
    }

#ifdef Q_OS_LINUX
    // The real layer is checked against uname() directly, with the release string run through the
    // same fParseKernelRelease, so both sides must agree field by field.
    void realLayerReportsThisLinuxSystem()
    {
        QtSystemInfo info;
        OsVersion v;
        QVERIFY(info.osVersion(v));
        struct utsname u { };
        QCOMPARE(uname(&u), 0);
        QCOMPARE(v.platform, int(osUnix));
        QCOMPARE(v.kernel, QString::fromLocal8Bit(u.sysname));
        int major = 0, minor = 0;
        std::int64_t build = 0;
        QVERIFY(fParseKernelRelease(QString::fromLocal8Bit(u.release), major, minor, build));
        QCOMPARE(v.major, major);
        QCOMPARE(v.minor, minor);
        QCOMPARE(v.build, build);
        QVERIFY(!v.name.isEmpty());

        MemoryStatus m;
        QVERIFY(info.memoryStatus(m));
        // A loose floor of 16 MiB only rejects results that are zero or unscaled; the exact figure
        // depends on the machine.
        QVERIFY(m.totalPhysical > 16u * 1024 * 1024);
        QVERIFY(m.availablePhysical <= m.totalPhysical);

        QString name;
        QVERIFY(info.userName(name));
        QVERIFY(!name.isEmpty());
        QVERIFY(info.computerName(name));
        // The computer name must match Qt's own host name exactly.
        QCOMPARE(name, QSysInfo::machineHostName());
    }
#endif

    // Sending QEvent::LocaleChange to the application instance must make the real layer emit
    // settingChanged exactly once.
    void localeChangeOfTheApplicationIsReportedOnce()
    {
        QtSystemInfo info;
        QSignalSpy spy(&info, &ISystemInfo::settingChanged);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        QCOMPARE(spy.count(), 1);
        // Other events, and locale changes of other objects, are not settings of the system.
        QObject other;
        // The same event sent to a different object, and a LanguageChange sent to the application,
        // must both leave the count at one.
        QCoreApplication::sendEvent(&other, &change);
        QEvent unrelated(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &unrelated);
        QCOMPARE(spy.count(), 1);
    }

    // Before os is set, osVersion() reports failure; once it is set, the stored value comes back.
    // raiseSettingChanged() lets tests emit the notice by hand.
    void fakeAnswersAsSetAndFailsWhenUnset()
    {
        FakeSystemInfo fake;
        OsVersion v;
        QVERIFY(!fake.osVersion(v));
        fake.os = OsVersion{
            osUnix, 6, 1, 76, QStringLiteral("Debian GNU/Linux 12"), QStringLiteral("Linux")};
        QVERIFY(fake.osVersion(v));
        QCOMPARE(v.name, QStringLiteral("Debian GNU/Linux 12"));
        QSignalSpy spy(&fake, &ISystemInfo::settingChanged);
        fake.raiseSettingChanged();
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TestSystemInfo)
#include "test_system_info.moc"
