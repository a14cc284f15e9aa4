// The settings store on real files: values come back, and a write that cannot
// reach the file (a read-only settings folder) is passed on once, not lost in
// silence. The read-only case runs as an ordinary user, since root ignores
// permissions. And one set of cases on both the in-memory store the tests use
// and the real one, so the tests' store answers as the program's does.
#include "OrdinaryUser.h"
#include "platform/Fakes.h"
#include "platform/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace platform;

namespace {

// One write or read of a setting; `value` is what a write stores, and what a
// read expects back (`fallback` is the read's default).
struct SettingStep {
    bool write = false;
    QString app, section, key, value, fallback;
};
using SettingSteps = QList<SettingStep>;

SettingStep put(const QString &app, const QString &section, const QString &key, const QString &value)
{
    return SettingStep{true, app, section, key, value, QString()};
}
SettingStep expect(const QString &app, const QString &section, const QString &key,
                   const QString &fallback, const QString &value)
{
    return SettingStep{false, app, section, key, value, fallback};
}

// The store under test: the in-memory one or the real one on files in a folder
// of its own. readAgain() reads as a later run of the program would: on the real
// store through a new store object, from the file.
struct StoreUnderTest {
    explicit StoreUnderTest(bool isReal) : real(isReal)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        folder = dir.filePath(QStringLiteral("Brimwell"));
        QDir().mkpath(folder);
    }
    ISettingsStore &store() { return real ? static_cast<ISettingsStore &>(qt) : memory; }
    QString readAgain(const SettingStep &r)
    {
        if (!real)
            return memory.getSetting(r.app, r.section, r.key, r.fallback);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        return QtSettingsStore(dir.path()).getSetting(r.app, r.section, r.key, r.fallback);
    }

    bool real;
    QTemporaryDir dir;
    QString folder;
    MemorySettingsStore memory;
    QtSettingsStore qt{dir.path()}; // never the user's own settings
};

const QString kApp = QStringLiteral("Tollbrook 2000");

} // namespace

Q_DECLARE_METATYPE(SettingSteps)

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Every case runs on both stores; each read must give what the steps before
    // it stored, in this store object and in one made afresh.
    void bothStoresAnswerAlike_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<SettingSteps>("steps");
        const QString other = QStringLiteral("Other Program");
        const QList<std::pair<const char *, SettingSteps>> cases = {
            {"a value comes back",
             {put(kApp, QStringLiteral("Options"), QStringLiteral("PopUp"), QStringLiteral("1")),
              expect(kApp, QStringLiteral("Options"), QStringLiteral("PopUp"), QStringLiteral("0"),
                     QStringLiteral("1"))}},
            {"a missing key gives the default",
             {expect(kApp, QStringLiteral("Options"), QStringLiteral("Absent"), QStringLiteral("dflt"),
                     QStringLiteral("dflt"))}},
            {"an empty value is a value, not a missing one",
             {put(kApp, QStringLiteral("Options"), QStringLiteral("Chime"), QString()),
              expect(kApp, QStringLiteral("Options"), QStringLiteral("Chime"), QStringLiteral("dflt"),
                     QString())}},
            {"the last write wins",
             {put(kApp, QStringLiteral("Countdown"), QStringLiteral("Time"), QStringLiteral("0:05:00")),
              put(kApp, QStringLiteral("Countdown"), QStringLiteral("Time"), QStringLiteral("1:00:00")),
              expect(kApp, QStringLiteral("Countdown"), QStringLiteral("Time"), QString(),
                     QStringLiteral("1:00:00"))}},
            {"sections keep their keys apart",
             {put(kApp, QStringLiteral("BackColor"), QStringLiteral("1"), QStringLiteral("255")),
              put(kApp, QStringLiteral("ForeColor"), QStringLiteral("1"), QStringLiteral("0")),
              expect(kApp, QStringLiteral("BackColor"), QStringLiteral("1"), QString(),
                     QStringLiteral("255")),
              expect(kApp, QStringLiteral("ForeColor"), QStringLiteral("1"), QString(),
                     QStringLiteral("0"))}},
            {"programs keep their settings apart",
             {put(kApp, QStringLiteral("Options"), QStringLiteral("PopUp"), QStringLiteral("1")),
              expect(other, QStringLiteral("Options"), QStringLiteral("PopUp"), QStringLiteral("none"),
                     QStringLiteral("none"))}},
            {"names with blanks",
             {put(kApp, QStringLiteral("Recent Files"), QStringLiteral("File 1"),
                  QStringLiteral("/home/u/Work.cal")),
              expect(kApp, QStringLiteral("Recent Files"), QStringLiteral("File 1"), QString(),
                     QStringLiteral("/home/u/Work.cal"))}},
        };
        // Texts the file format gives a meaning to come back as they were written.
        const QList<std::pair<const char *, QString>> texts = {
            {"blanks around", QStringLiteral("  padded  ")},
            {"separators", QStringLiteral("a=b;c,d")},
            {"comment mark", QStringLiteral("#not a comment")},
            {"section brackets", QStringLiteral("[not a section]")},
            {"quotes", QStringLiteral("\"quoted\"")},
            {"backslashes", QStringLiteral("C:\\Calendars\\Work.cal")},
            {"line break", QStringLiteral("line one\nline two")},
            {"non-ASCII", QString::fromUtf8("Gr\u00f6\u00dfe 5 \u00b0C")},
            {"list-like", QStringLiteral("1, 2, 3")},
        };
        for (bool real : {false, true}) {
            const char *kind = real ? "real" : "memory";
            for (const auto &[name, steps] : cases)
                QTest::addRow("%s: %s", kind, name) << real << steps;
            for (const auto &[textName, t] : texts)
                QTest::addRow("%s: text with %s", kind, textName)
                    << real
                    << SettingSteps{put(kApp, QStringLiteral("Alarm 1"), QStringLiteral("Message"), t),
                                    expect(kApp, QStringLiteral("Alarm 1"), QStringLiteral("Message"),
                                           QString(), t)};
        }
    }
    void bothStoresAnswerAlike()
    {
        QFETCH(bool, real);
        QFETCH(SettingSteps, steps);
        StoreUnderTest s(real);
        for (const SettingStep &step : steps) {
            if (step.write) {
                s.store().saveSetting(step.app, step.section, step.key, step.value);
                continue;
            }
            QCOMPARE(s.store().getSetting(step.app, step.section, step.key, step.fallback), step.value);
            QCOMPARE(s.readAgain(step), step.value);
        }
    }

    // A store that cannot be written says so once, whatever the number of lost
    // writes, and the lost value is not read back.
    void bothStoresReportALostWriteOnce_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("memory") << false;
#ifdef Q_OS_UNIX
        QTest::newRow("real") << true;
#endif
    }
    void bothStoresReportALostWriteOnce()
    {
        QFETCH(bool, real);
        StoreUnderTest s(real);
        QStringList reasons;
        s.store().setWriteFailureHandler([&](const QString &why) { reasons << why; });
#ifdef Q_OS_UNIX
        giveToOrdinaryUser(s.dir.path());
        QVERIFY(::chmod(QFile::encodeName(s.folder).constData(), 0555) == 0);
        AsOrdinaryUser as;
#endif
        s.memory.failWrites = true;
        for (const char *key : {"1", "2", "3"})
            s.store().saveSetting(kApp, QStringLiteral("BackColor"), QString::fromLatin1(key),
                                  QStringLiteral("255"));
        QCOMPARE(reasons.size(), 1);
        QVERIFY(!reasons[0].isEmpty());
        const SettingStep read = expect(kApp, QStringLiteral("BackColor"), QStringLiteral("1"),
                                        QStringLiteral("none"), QStringLiteral("none"));
        QCOMPARE(s.store().getSetting(read.app, read.section, read.key, read.fallback), read.value);
        QCOMPARE(s.readAgain(read), read.value);
#ifdef Q_OS_UNIX
        ::chmod(QFile::encodeName(s.folder).constData(), 0755);
#endif
    }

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
        QtSettingsStore store(dir.path());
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
            QtSettingsStore again(dir.path());
            QCOMPARE(again.getSetting(app, QStringLiteral("BackColor"), QStringLiteral("1"), QString()),
                     QStringLiteral("255"));
        }
#ifdef Q_OS_UNIX
        ::chmod(QFile::encodeName(folder).constData(), 0755);
#endif
    }
    // A settings file that is not what it should be: the start goes on at once
    // with what could be read, the user is told once in plain words, a copy of
    // a damaged file stays beside it, and a write is called failed only when it
    // did not happen.
    void brokenSettingsFilesAreSurvived_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("said");      // a part of the one problem told, empty: none
        QTest::addColumn<QString>("backColor"); // what is read for BackColor/1
        QTest::addColumn<bool>("written");      // a change reaches the file
        QTest::newRow("line running on into a header") << "parse"
                                                       << "is damaged"
                                                       << "255" << true;
        QTest::newRow("header without its bracket") << "bracket"
                                                    << "is damaged"
                                                    << "255" << true;
        QTest::newRow("huge value") << "huge"
                                    << "far larger than any settings file"
                                    << "" << true;
        QTest::newRow("long value") << "long"
                                    << "longer than any setting"
                                    << "255" << true;
        QTest::newRow("named pipe") << "fifo"
                                    << "is a named pipe"
                                    << "" << false;
        QTest::newRow("folder") << "folder"
                                << "is a folder"
                                << "" << false;
        QTest::newRow("read-only") << "read-only"
                                   << ""
                                   << "255" << false;
    }
    void brokenSettingsFilesAreSurvived()
    {
        QFETCH(QString, how);
        QFETCH(QString, said);
        QFETCH(QString, backColor);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Brimwell"));
        QVERIFY(QDir().mkpath(folder));
        const QString app = QStringLiteral("Broken ") + how;
        const QString file = folder + QLatin1Char('/') + app + QStringLiteral(".conf");
        QByteArray original = "[BackColor]\n1=255\n";
        if (how == QLatin1String("parse"))
            original += "[Countdown]\nText=10:00\\\n[RecentFiles]\nNumber=1\n1=/home/u/work.cal\n";
        if (how == QLatin1String("bracket"))
            original += "[Countdown\nText=10:00\n[RecentFiles]\nNumber=1\n1=/home/u/work.cal\n";
        if (how == QLatin1String("huge"))
            original += "[Countdown]\nText=" + QByteArray(1024 * 1024, '9') + "\n";
        if (how == QLatin1String("long"))
            original += "[Countdown]\nText=" + QByteArray(100 * 1024, '9') + "\n";
#ifdef Q_OS_UNIX
        if (how == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
#endif
        if (how == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(file));
        if (how != QLatin1String("fifo") && how != QLatin1String("folder")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(original) == original.size());
        }

        QtSettingsStore store(dir.path());
        QStringList problems;
        QStringList failures;
        store.setWriteFailureHandler([&](const QString &why) { failures << why; });
#ifdef Q_OS_UNIX
        std::optional<AsOrdinaryUser> as;
        if (how == QLatin1String("read-only")) {
            giveToOrdinaryUser(dir.path());
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
            as.emplace();
        }
        // A read that waits fails the test rather than holding it.
        ::alarm(20);
#endif
        const QString read
            = store.getSetting(app, QStringLiteral("BackColor"), QStringLiteral("1"), QString());
        const QString text = store.getSetting(app, QStringLiteral("Countdown"), QStringLiteral("Text"),
                                              QStringLiteral("0"));
        // Problems found before anyone listens are told when someone does.
        store.setProblemHandler([&](const QString &p) { problems << p; });
        for (int i = 0; i < 3; ++i)
            store.saveSetting(app, QStringLiteral("ForeColor"), QStringLiteral("1"), QString::number(i));
        const QString back
            = store.getSetting(app, QStringLiteral("ForeColor"), QStringLiteral("1"), QString());
        store.getSetting(app, QStringLiteral("Countdown"), QStringLiteral("Text"), QStringLiteral("0"));
#ifdef Q_OS_UNIX
        ::alarm(0);
        as.reset();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
#endif
        QCOMPARE(read, backColor);
        QCOMPARE(back, QStringLiteral("2")); // kept for the run, on file or not
        if (how == QLatin1String("huge") || how == QLatin1String("long"))
            QCOMPARE(text, QStringLiteral("0"));
        if (said.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems[0].contains(said) && problems[0].contains(file), qPrintable(problems[0]));
        }
        QCOMPARE(failures.size(), how == QLatin1String("read-only") ? 1 : 0);
        // A damaged or oversized file is kept beside, as it was.
        const bool damaged = how == QLatin1String("parse") || how == QLatin1String("bracket");
        if (damaged || how == QLatin1String("huge")) {
            QFile copy(file + QStringLiteral(".damaged"));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), original);
            QVERIFY(problems[0].contains(copy.fileName()));
        }
        // What was written is in the file for the next start (as text: this
        // process's QSettings keeps what it was given whether written or not).
        QByteArray onDisk;
        if (QFileInfo(file).isFile()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            onDisk = f.readAll();
        }
        QCOMPARE(onDisk.contains("[ForeColor]\n1=2\n"), written);
        // What the damage hid is kept: the recent list after the broken line.
        if (damaged) {
            const qsizetype recent = onDisk.indexOf("[RecentFiles]\n");
            QVERIFY2(recent >= 0 && onDisk.indexOf("1=/home/u/work.cal\n") > recent, onDisk.constData());
            QVERIFY(onDisk.contains("[BackColor]\n1=255\n"));
        }
        // The next start finds nothing more to say.
        QtSettingsStore next(dir.path());
        QStringList nextProblems;
        next.setProblemHandler([&](const QString &p) { nextProblems << p; });
        next.getSetting(app, QStringLiteral("BackColor"), QStringLiteral("1"), QString());
        if (how != QLatin1String("long"))
            QVERIFY2(nextProblems.size() == (said.isEmpty() || written ? 0 : 1),
                     qPrintable(nextProblems.join(QLatin1Char('\n'))));
#ifdef Q_OS_UNIX
        if (how == QLatin1String("fifo")) {
            struct stat st { };
            QVERIFY(::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
#endif
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
