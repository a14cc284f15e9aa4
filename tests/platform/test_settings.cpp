// The settings store on real files: values come back, and a write that cannot
// reach the file (a read-only settings folder) is passed on once, not lost in
// silence. The read-only case runs as an ordinary user, since root ignores
// permissions.
#include "OrdinaryUser.h"
#include "platform/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace platform;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void writesComeBackOrAreReportedOnce_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable folder") << false;
#ifdef Q_OS_UNIX
        QTest::newRow("read-only folder") << true;
#endif
    }
    void writesComeBackOrAreReportedOnce()
    {
        QFETCH(bool, readOnly);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Brimwell"));
        QVERIFY(QDir().mkpath(folder));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QtSettingsStore store;
        QStringList reasons;
        store.setWriteFailureHandler([&](const QString &why) { reasons << why; });
        const QString app = QStringLiteral("Tollbrook 2000 %1").arg(readOnly);
#ifdef Q_OS_UNIX
        giveToOrdinaryUser(dir.path());
        if (readOnly)
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        AsOrdinaryUser as;
#endif
        store.saveSetting(app, QStringLiteral("BackColor"), QStringLiteral("1"), QStringLiteral("255"));
        store.saveSetting(app, QStringLiteral("ForeColor"), QStringLiteral("1"), QStringLiteral("0"));
        if (readOnly) {
            QCOMPARE(reasons.size(), 1);
            QVERIFY2(reasons[0].contains(QStringLiteral("could not be written")),
                     qPrintable(reasons[0]));
            QVERIFY(!QFile::exists(folder + QLatin1Char('/') + app + QStringLiteral(".conf")));
        } else {
            QVERIFY(reasons.isEmpty());
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
            QtSettingsStore again;
            QCOMPARE(again.getSetting(app, QStringLiteral("BackColor"), QStringLiteral("1"), QString()),
                     QStringLiteral("255"));
        }
#ifdef Q_OS_UNIX
        ::chmod(QFile::encodeName(folder).constData(), 0755);
#endif
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
