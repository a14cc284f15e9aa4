// The command line as a table: each option, calendars that can and cannot be
// opened (missing, unreadable, a folder, not a calendar whatever its name,
// larger than any calendar), unknown options and too many names.
#include "startup/CommandLine.h"

#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using startup::StartRequest;
using Action = StartRequest::Action;

// Registers the enum with Qt's meta-type system, which QTest::addColumn<Action> and QFETCH need in
// order to carry it through the data rows.
Q_DECLARE_METATYPE(StartRequest::Action)

namespace {

// A calendar's first record: the header with no events.
QByteArray emptyCalendar()
{
    // The explicit size of 11 is needed because the literal holds a NUL byte; without it the
    // QByteArray would stop at the first NUL.
    QByteArray b("\x09\x00NumEvents", 11);
    b += QByteArray(8, '\0'); // DateTime
    // The literal is split so that the hex escape ends before the "0". Written as one literal,
    // "\x000" would be read as a single escape, because a hex escape takes every hex digit that
    // follows it.
    b += QByteArray("\x01\x00"
                    "0",
                    3);       // Message "0"
    b += QByteArray(2, '\0'); // Enabled
    b += QByteArray(2, '\0'); // Chime
    // The record comes to 11 + 8 + 3 + 2 + 2 = 26 bytes, so cut.cal, which keeps the first 6, is a
    // header cut short.
    return b;
}

} // namespace

// The test folder lives as long as the test object. initTestCase fills it once, and every data row
// of table() then parses against those same files.
class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir mDir;

    QString path(const QString &name) const { return mDir.filePath(name); }
    // A failing QVERIFY here returns only from this helper. The test is marked failed, but
    // initTestCase carries on writing the remaining files.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The QFile closes when it goes out of scope, so the bytes are on disk before the next
        // file is written.
        f.write(bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        write(QStringLiteral("work.cal"), emptyCalendar());
        write(QStringLiteral("-odd name.cal"), emptyCalendar());
        // Content decides, not the name: a calendar under another name opens,
        // a text file called .cal does not.
        write(QStringLiteral("calendar.backup"), emptyCalendar());
        write(QStringLiteral("notes.cal"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
        write(QStringLiteral("empty.cal"), QByteArray());
        write(QStringLiteral("cut.cal"), emptyCalendar().left(6));
        write(QStringLiteral("locked.cal"), emptyCalendar());
        // An empty permission set takes away all read rights. Root would still read the file,
        // which is why table() parses as an ordinary user.
        QFile::setPermissions(path(QStringLiteral("locked.cal")), QFileDevice::Permissions());
        QVERIFY(QDir(mDir.path()).mkdir(QStringLiteral("folder.cal")));
        {
            // Larger than any calendar: refused unread (the file is sparse).
            QFile big(path(QStringLiteral("huge.cal")));
            QVERIFY(big.open(QIODevice::WriteOnly));
            big.write(emptyCalendar());
            // The file is resized to 9 × 1024 × 1024 = 9 437 184 bytes, while only the first 26
            // bytes were written.
            QVERIFY(big.resize(9 * 1024 * 1024));
        }
#ifdef Q_OS_UNIX
        giveToOrdinaryUser(mDir.path());
#endif
    }

    void table_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("calendar"); // name in the test folder; empty: none
        QTest::addColumn<QString>("text");     // part of what is printed
        QTest::addColumn<int>("status");

        // Only the "missing file" and "unknown option" rows compare against this full tail; the
        // other refusals match just part of the text.
        const QString usage = QStringLiteral("\nTry 'brimwell --help' for more information.\n");
        QTest::newRow("nothing") << QStringList{} << Action::Run << false << ""
                                 << "" << 0;
        QTest::newRow("--hidden") << QStringList{"--hidden"} << Action::Run << true << ""
                                  << "" << 0;
        QTest::newRow("-hidden") << QStringList{"-hidden"} << Action::Run << true << ""
                                 << "" << 0;
        QTest::newRow("--help") << QStringList{"--help"} << Action::Help << false << ""
                                << "Usage: brimwell [options] [calendar]\n"
                                << 0;
        // Help wins even though the row also names a calendar that does not exist. The printed
        // text contains "--hidden" because the help lists that option.
        QTest::newRow("-h beats the rest")
            << QStringList{"-h", "--hidden", "missing.cal"} << Action::Help << false << ""
            << "--hidden" << 0;
        QTest::newRow("--version") << QStringList{"--version"} << Action::Version << false << ""
                                   << "brimwell " + startup::fProgramVersion() + "\n"
                                   << 0;
        // Only the prefix is checked here, so the row keeps passing across minor versions of 2.
        QTest::newRow("-v") << QStringList{"-v"} << Action::Version << false << ""
                            << "brimwell 2." << 0;
        QTest::newRow("calendar") << QStringList{"work.cal"} << Action::Run << false << "work.cal"
                                  << "" << 0;
        QTest::newRow("calendar, hidden")
            << QStringList{"work.cal", "--hidden"} << Action::Run << true << "work.cal"
            << "" << 0;
        QTest::newRow("calendar by another name")
            << QStringList{"calendar.backup"} << Action::Run << false << "calendar.backup"
            << "" << 0;
        // "--" ends the options, so a name starting with '-' is taken as a calendar and not as an
        // option.
        QTest::newRow("name after --")
            << QStringList{"--", "-odd name.cal"} << Action::Run << false << "-odd name.cal"
            << "" << 0;
        QTest::newRow("missing file")
            << QStringList{"missing.cal"} << Action::Refuse << false << ""
            << "brimwell: cannot open 'missing.cal': no such file" + usage << 2;
        QTest::newRow("unreadable file") << QStringList{"locked.cal"} << Action::Refuse << false << ""
                                         << "cannot open 'locked.cal': permission denied" << 2;
        QTest::newRow("not a calendar") << QStringList{"notes.cal"} << Action::Refuse << false << ""
                                        << "cannot open 'notes.cal': not a calendar file" << 2;
        QTest::newRow("empty file") << QStringList{"empty.cal"} << Action::Refuse << false << ""
                                    << "not a calendar file" << 2;
        QTest::newRow("header cut short") << QStringList{"cut.cal"} << Action::Refuse << false << ""
                                          << "not a calendar file" << 2;
        QTest::newRow("folder") << QStringList{"folder.cal"} << Action::Refuse << false << ""
                                << "it is a folder, not a file" << 2;
        QTest::newRow("larger than any calendar")
            << QStringList{"huge.cal"} << Action::Refuse << false << ""
            << "larger than any calendar" << 2;
        QTest::newRow("empty name") << QStringList{""} << Action::Refuse << false << ""
                                    << "name is empty" << 2;
        // Two names are refused even though both files would open on their own.
        QTest::newRow("two calendars")
            << QStringList{"work.cal", "calendar.backup"} << Action::Refuse << false << ""
            << "one calendar at most, not 2" << 2;
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << Action::Refuse << false << ""
                                        << "brimwell: Unknown option 'frobnicate'." + usage << 2;
        QTest::newRow("unknown option beside good ones")
            << QStringList{"--hidden", "-x", "work.cal"} << Action::Refuse << false << ""
            << "Unknown option 'x'" << 2;
        // A flag option given a value through '=' is refused, not taken as set.
        QTest::newRow("value given to --hidden")
            << QStringList{"--hidden=yes"} << Action::Refuse << false << ""
            << "Unexpected value after '--hidden'" << 2;
    }

    void table()
    {
        QFETCH(QStringList, args);
        QFETCH(Action, action);
        QFETCH(bool, hidden);
        QFETCH(QString, calendar);
        QFETCH(QString, text);
        QFETCH(int, status);

        // The first argument is the program's own path. The expected texts still say 'brimwell',
        // so a long path here must not show up in what is printed.
        args.prepend(QStringLiteral("/opt/somewhere/bin/brimwell"));
        StartRequest r;
        {
#ifdef Q_OS_UNIX
            // Root reads any file; the unreadable one is unreadable to a user.
            AsOrdinaryUser user;
#endif
            // The test folder is passed as the base against which relative names are resolved, so
            // a row's "work.cal" should come back as the cleaned full path.
            r = startup::fParseCommandLine(args, mDir.path());
        }
        QCOMPARE(r.action, action);
        QCOMPARE(r.hidden, hidden);
        // An empty calendar column means the request carries a null path, not an empty string that
        // only looks null.
        QCOMPARE(r.calendarPath, calendar.isEmpty() ? QString() : QDir::cleanPath(path(calendar)));
        QVERIFY2(r.text.contains(text), qPrintable(r.text));
        QCOMPARE(r.exitStatus(), status);
        // A run prints nothing. Every other action (help, version or refusal) ends its text with a
        // newline.
        if (action == Action::Run)
            QVERIFY(r.text.isEmpty());
        else
            QVERIFY(r.text.endsWith(QLatin1Char('\n')));
    }

    void helpNamesEveryOption()
    {
        const StartRequest r = startup::fParseCommandLine(
            {QStringLiteral("brimwell"), QStringLiteral("--help")}, mDir.path());
        // Each part is checked on its own, and the failure message names the part that is missing.
        for (const char *part : {"-h, --help", "-v, --version", "--hidden", "calendar"})
            QVERIFY2(r.text.contains(QLatin1String(part)), part);
    }

    void absolutePathsStayAsGiven()
    {
        const QString abs = path(QStringLiteral("work.cal"));
        // The base "/" is not the file's folder, so a match shows that an absolute name is only
        // cleaned and never joined to the base.
        const StartRequest r
            = startup::fParseCommandLine({QStringLiteral("brimwell"), abs}, QStringLiteral("/"));
        QCOMPARE(r.action, Action::Run);
        QCOMPARE(r.calendarPath, QDir::cleanPath(abs));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
