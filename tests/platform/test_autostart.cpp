// Starting at login: the desktop entry in the user's autostart folder, its Exec
// line for awkward program paths, and what happens where it cannot be written.
#include "platform/AppPaths.h"
#include "platform/Autostart.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestAutostart : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> mDir;
    QString configPath(const QString &name) const { return mDir->filePath(name); }

private slots:
    void init()
    {
        // Each test has a configuration folder of its own.
        mDir = std::make_unique<QTemporaryDir>();
        QVERIFY(mDir->isValid());
        // Each test points XDG_CONFIG_HOME at its own empty folder, so the autostart entry path
        // resolves under it (checked in onWritesTheEntryOffRemovesIt) and no test sees another's
        // entry.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mDir->path()));
    }

    void execArgument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/brimwell"
                               << "/usr/bin/brimwell";
        // The expected values show the quoting rule: a path with a blank, quote, dollar, backslash
        // or line break is put in double quotes, while a plain path or one with only a percent
        // sign stays bare.
        QTest::newRow("blank") << "/opt/My Apps/brimwell"
                               << "\"/opt/My Apps/brimwell\"";
        // Quote and dollar each get two backslashes in front: one level of escaping for the quoted
        // Exec argument and one for the entry file's string escaping.
        QTest::newRow("quote and dollar") << "/opt/a\"b$c/brimwell"
                                          << "\"/opt/a\\\\\"b\\\\$c/brimwell\"";
        // One backslash in the path becomes four for the same reason: each of the two escaping
        // levels doubles it.
        QTest::newRow("backslash") << "/opt/a\\b/brimwell"
                                   << "\"/opt/a\\\\\\\\b/brimwell\"";
        // A percent sign is doubled rather than quoted, so it is not read as a field code.
        QTest::newRow("percent") << "/opt/100%/brimwell"
                                 << "/opt/100%%/brimwell";
        // The line break becomes a backslash followed by n inside the quotes, so the Exec value
        // stays on one line.
        QTest::newRow("line break") << "/opt/a\nb/brimwell"
                                    << "\"/opt/a\\nb/brimwell\"";
    }

    void execArgument()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(platform::desktopExecArg(path), exec);
        // One line, whatever the path.
        QVERIFY(!platform::autostartEntryText(path)
                     .section(QStringLiteral("Exec="), 1)
                     .section('\n', 0, 0)
                     .isEmpty());
        // The entry text has eight line ends for every row, including the one whose path holds a
        // line break, so no path can add a line.
        QCOMPARE(platform::autostartEntryText(path).count(QLatin1Char('\n')), 8);
    }

    void onWritesTheEntryOffRemovesIt()
    {
        const QString entry = configPath(QStringLiteral("autostart/brimwell.desktop"));
        QCOMPARE(platform::autostartEntryPath(), entry);
        QVERIFY(!platform::autostartEnabled());

        QString error;
        QVERIFY(platform::setAutostart(true, QStringLiteral("/opt/My Apps/brimwell"), &error));
        QVERIFY(platform::autostartEnabled());
        QFile f(entry);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        // The program path is quoted and followed by --hidden.
        QVERIFY(text.contains("\nExec=\"/opt/My Apps/brimwell\" --hidden\n"));
        f.close();

        // What the desktops' own validator says of it (the packaging tests
        // fail where the validator is missing; here it is only a second look).
        const QString validator
            = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (!validator.isEmpty()) {
            QProcess check;
            check.setProcessChannelMode(QProcess::MergedChannels);
            check.start(validator, {entry});
            QVERIFY(check.waitForFinished(30000));
            // Any output at all, warnings included, fails the check, not only a non-zero exit
            // code.
            QVERIFY2(check.exitCode() == 0 && check.readAll().trimmed().isEmpty(), qPrintable(text));
        }

        // Switching on again rewrites it; off twice is fine.
        QVERIFY(platform::setAutostart(true, QStringLiteral("/usr/bin/brimwell"), &error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("\nExec=/usr/bin/brimwell --hidden\n"));
        f.close();
        // Switching off deletes the file; a second switch-off with nothing to delete still
        // succeeds and leaves the error text empty.
        QVERIFY(platform::setAutostart(false, QString(), &error));
        QVERIFY(!QFile::exists(entry));
        QVERIFY(platform::setAutostart(false, QString(), &error));
        QVERIFY(error.isEmpty());
    }

    void unwritableFolderIsReported()
    {
        // The autostart "folder" is a file: nothing can be written under it.
        QFile blocker(configPath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        // Making the folder fails because a file holds its name; the call returns false and names
        // that path in the error.
        QVERIFY(!platform::setAutostart(true, QStringLiteral("/usr/bin/brimwell"), &error));
        QVERIFY(error.contains(configPath(QStringLiteral("autostart"))));
        QVERIFY(!platform::autostartEnabled());
        QFile::remove(blocker.fileName());
    }

    void userDataFolderIsMadeOnDemand()
    {
        QTemporaryDir data;
        // A fresh data home shows that userDataFolder() creates the Brimwell folder itself; the
        // variable is unset afterwards so later tests use the default again.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        const QString folder = platform::userDataFolder();
        QCOMPARE(folder, data.filePath(QStringLiteral("Brimwell")));
        QVERIFY(QFileInfo(folder).isDir());
        qunsetenv("XDG_DATA_HOME");
    }
};

// The autostart functions need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
