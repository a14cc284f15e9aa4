// SaveEvent and DeleteEventFromArray: slots overwrite or append, the header
// count follows the rows, Memo rows by date, and the current file going missing.
#include "CalendarTestSupport.h"
#include "TestServices.h"
#include "events/CalendarCodec.h"
#include "platform/FileDialogs.h"

#include <QDir>
#include <QtTest>

namespace {

// Builds a string from the first two letters of each row's Kind, skipping the header at row 0, so
// a table of Memo, Appointment, Memo reads "MeApMe". A table holding only the header, or no rows
// at all, gives an empty string.
QString kinds(const CalendarDocument &doc)
{
    QString s;
    for (size_t i = 1; i < doc.gtEvents().size(); ++i)
        s += doc.gtEvents()[i].Kind.left(2);
    return s;
}

// Holds when row 0's Message is the decimal count of the rows after it. For example, a header with
// three events must read "3". An empty table fails, because it has no header to check.
bool headerMatchesRows(const CalendarDocument &doc)
{
    const auto &rows = doc.gtEvents();
    return !rows.empty() && rows[0].Message == QString::number(rows.size() - 1);
}

} // namespace

// Each test drives SaveEvent or DeleteEventFromArray on an in-memory table, then checks the rows,
// the header count, the changed flag, and any questions or Save As calls the window recorded.
class TestEventTable : public QObject {
    Q_OBJECT

    // A test calendar that exists on disk and is the window's current file.
    struct Env {
        TestServices services;
        platform::FakeFileDialogs dialogs;
        CalendarDocument doc;
        FakeCalendarWindow window{doc};
        QString path;
        // The default table is a bare header with zero events. The table is written to current.cal
        // before it becomes the current path, so the first SaveEvent finds an existing file. The
        // fake dialogs are installed so that Save As takes its answers from dialogs.answers.
        explicit Env(std::vector<EventRecord> table = {makeHeader(0)})
        {
            services.services.fileDialogs = &dialogs;
            services.install();
            path = QDir(services.appDir.path()).filePath(QStringLiteral("current.cal"));
            doc.setEvents(std::move(table));
            QVERIFY(fSaveEventFile(doc, path));
            doc.setCurrentPath(path);
        }
    };

private slots:
    // Alarm and Appointment slots are numbered separately. The ten alarms append as rows 1 to 10,
    // then appointments 1 to 10 append after them, so appointment 3 sits at row 10 + 3 = 13. The
    // file exists, so no question is asked and Save As is never called.
    void alarmsThenAppointmentsFillSlotsInOrder()
    {
        Env env;
        // This is read before any append. The clock only moves at advance() further down, so the
        // header's DateTime must equal this value.
        const double appendTime = fNowAsDate();
        for (int slot = 1; slot <= 10; ++slot)
            SaveEvent(env.doc,
                      makeEvent(QStringLiteral("Alarm"), slot / 48.0, QStringLiteral("A%1").arg(slot)),
                      env.window, slot);
        QCOMPARE(env.doc.gtEvents().size(), size_t(11));
        QCOMPARE(env.doc.gtEvents()[0].Message, QStringLiteral("10"));
        QCOMPARE(env.doc.gtEvents()[0].DateTime, appendTime);
        QCOMPARE(env.doc.gtEvents()[0].Kind, QStringLiteral("NumEvents"));
        for (int slot = 1; slot <= 10; ++slot)
            SaveEvent(
                env.doc,
                makeEvent(QStringLiteral("Appointment"), 46000 + slot, QStringLiteral("P%1").arg(slot)),
                env.window, slot);
        QCOMPARE(env.doc.gtEvents().size(), size_t(21));
        QCOMPARE(env.doc.gtEvents()[0].Message, QStringLiteral("20"));
        QCOMPARE(env.doc.gtEvents()[3].Message, QStringLiteral("A3"));
        QCOMPARE(env.doc.gtEvents()[13].Message, QStringLiteral("P3"));
        QVERIFY(env.doc.gbCalChanged());
        QVERIFY(env.services.msgbox.shown.empty());
        QCOMPARE(env.window.saveAsCalls, 0);

        // OK again with alarm 3 changed: overwritten in place, header untouched.
        const EventRecord header = env.doc.gtEvents()[0];
        // The flag is cleared and the clock moved on a minute, so an overwrite that wrongly
        // re-stamped the header or failed to set the flag would show up in the checks below.
        env.doc.setCalChanged(false);
        env.services.clock.advance(60'000);
        SaveEvent(env.doc, makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("changed")),
                  env.window, 3);
        QCOMPARE(env.doc.gtEvents().size(), size_t(21));
        QCOMPARE(env.doc.gtEvents()[3].Message, QStringLiteral("changed"));
        QVERIFY(env.doc.gtEvents()[0] == header);
        QVERIFY(env.doc.gbCalChanged());
    }

    // Slot N means the Nth existing row of that kind, and a slot past the last one appends. Among
    // Appointment, Alarm, Appointment, appointment 2 is row 3 and alarm 1 is row 2. With three
    // alarms, slot 5 lands at row 4, not row 5. A Birthday row never counts as an Alarm.
    void slotsCountRowsOfTheirKind_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("expectedRow");
        const QStringList threeAlarms{"Alarm", "Alarm", "Alarm"};
        const QStringList mixed{"Appointment", "Alarm", "Appointment"};
        QTest::newRow("slot beyond three alarms appends") << threeAlarms << "Alarm" << 5 << 4;
        QTest::newRow("alarm 1 after an appointment") << mixed << "Alarm" << 1 << 2;
        QTest::newRow("appointment 1") << mixed << "Appointment" << 1 << 1;
        QTest::newRow("appointment 2") << mixed << "Appointment" << 2 << 3;
        QTest::newRow("other kinds never match")
            << QStringList{"Birthday", "Alarm"} << "Alarm" << 1 << 2;
    }
    void slotsCountRowsOfTheirKind()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, kind);
        QFETCH(int, slot);
        QFETCH(int, expectedRow);
        // The header count equals the number of rows added, so each Env starts with a valid
        // header.
        std::vector<EventRecord> table{makeHeader(int(rows.size()))};
        for (const QString &k : rows)
            table.push_back(makeEvent(k, 0.25, QStringLiteral("old")));
        Env env(table);
        SaveEvent(env.doc, makeEvent(kind, 0.75, QStringLiteral("new")), env.window, slot);
        QCOMPARE(env.doc.gtEvents().at(size_t(expectedRow)).Message, QStringLiteral("new"));
        QCOMPARE(env.doc.gtEvents().at(size_t(expectedRow)).Kind, kind);
        QVERIFY(headerMatchesRows(env.doc));
    }

    // Memos are matched by the whole-day part of the date, not by slot. Memo 46000.9 replaces the
    // memo at 46000.0, and an empty memo at 46001.3 removes the memo at 46001.0. Appointment slot
    // 1 still overwrites the first appointment, at row 2.
    void memoRowsGoByDate()
    {
        Env env({makeHeader(3), makeEvent(QStringLiteral("Memo"), 46000.0, QStringLiteral("memo")),
                 makeEvent(QStringLiteral("Appointment"), 46000.5, QStringLiteral("appt")),
                 makeEvent(QStringLiteral("Memo"), 46001.0, QStringLiteral("next day"))});
        // An appointment on the memo's date leaves the memo alone.
        SaveEvent(env.doc, makeEvent(QStringLiteral("Appointment"), 46000.25, QStringLiteral("moved")),
                  env.window, 1);
        QCOMPARE(kinds(env.doc), QStringLiteral("MeApMe"));
        QCOMPARE(env.doc.gtEvents()[1].Message, QStringLiteral("memo"));
        QCOMPARE(env.doc.gtEvents()[2].Message, QStringLiteral("moved"));
        // A memo of the same date at another time replaces it.
        SaveEvent(env.doc, makeEvent(QStringLiteral("Memo"), 46000.9, QStringLiteral("memo 2")),
                  env.window, 1);
        QCOMPARE(env.doc.gtEvents()[1].Message, QStringLiteral("memo 2"));
        // An empty memo deletes the memo of its date ...
        SaveEvent(env.doc, makeEvent(QStringLiteral("Memo"), 46001.3, QString()), env.window, 1);
        QCOMPARE(kinds(env.doc), QStringLiteral("MeAp"));
        QVERIFY(headerMatchesRows(env.doc));
        // ... and with none there changes nothing but the changed flag.
        env.doc.setCalChanged(false);
        const auto before = env.doc.gtEvents();
        SaveEvent(env.doc, makeEvent(QStringLiteral("Memo"), 47000.0, QString()), env.window, 1);
        QVERIFY(env.doc.gtEvents() == before);
        QVERIFY(env.doc.gbCalChanged());
    }

    // With tableOf(3), deleting row 3 and then row 1 leaves only "Event 2". Each delete keeps the
    // header's count in step but leaves its DateTime alone. Delete does not set the changed flag.
    void deleteMovesLaterRowsUp()
    {
        Env env(tableOf(3));
        const EventRecord header = env.doc.gtEvents()[0];
        DeleteEventFromArray(env.doc, 3);
        QCOMPARE(env.doc.gtEvents().size(), size_t(3));
        QCOMPARE(env.doc.gtEvents()[2].Message, QStringLiteral("Event 2"));
        QCOMPARE(env.doc.gtEvents()[0].Message, QStringLiteral("2"));
        QCOMPARE(env.doc.gtEvents()[0].DateTime, header.DateTime);
        DeleteEventFromArray(env.doc, 1);
        QCOMPARE(env.doc.gtEvents().size(), size_t(2));
        QCOMPARE(env.doc.gtEvents()[1].Message, QStringLiteral("Event 2"));
        QVERIFY(!env.doc.gbCalChanged());
        // Out of range: reported, nothing changes.
        const auto before = env.doc.gtEvents();
        // Row 5 is past the end and row 0 is the header. Each bad index is reported once, which
        // makes the count 2.
        DeleteEventFromArray(env.doc, 5);
        DeleteEventFromArray(env.doc, 0);
        QVERIFY(env.doc.gtEvents() == before);
        QCOMPARE(fErrorReportCount(), 2);
    }

    // Every case ends with the header reading "1" after one event is saved. Only the non-numeric
    // text is reported. The negative and fractional counts are replaced without a report.
    void invalidHeaderRepairsItselfOnTheFirstEvent_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reports");
        QTest::newRow("text") << "MZ" << 1;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("fraction") << "2.5" << 0;
    }
    void invalidHeaderRepairsItselfOnTheFirstEvent()
    {
        QFETCH(QString, message);
        QFETCH(int, reports);
        EventRecord header = makeHeader(0);
        header.Message = message;
        Env env({header});
        SaveEvent(env.doc, makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("x")), env.window, 1);
        QCOMPARE(env.doc.gtEvents().size(), size_t(2));
        QCOMPARE(env.doc.gtEvents()[0].Message, QStringLiteral("1"));
        QCOMPARE(fErrorReportCount(), reports);
    }

    // The current file was removed before the first OK. That OK opens Save As once, and the later
    // OKs write to the chosen file without asking again. tableOf(2) holds an Alarm and an
    // Appointment. Alarm slot 1 overwrites row 1, and slots 2 and 3 append, which gives
    // "AlApAlAl".
    void missingFileSavedAsAsksOnceAndLosesNothing()
    {
        Env env(tableOf(2));
        QFile::remove(env.path);
        const QString chosen = QDir(env.services.appDir.path()).filePath(QStringLiteral("saved.cal"));
        env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(chosen));
        for (int slot = 1; slot <= 3; ++slot)
            SaveEvent(env.doc,
                      makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("new %1").arg(slot)),
                      env.window, slot);
        QCOMPARE(env.window.saveAsCalls, 1);
        QCOMPARE(env.window.recentFileCaption(1), chosen);
        QCOMPARE(env.doc.currentPath(), chosen);
        // The file holds the table as it was before this OK; memory has all of it.
        const auto onDisk = calcodec::fReadCalendar(readBytes(chosen));
        QCOMPARE(onDisk.rows.size(), size_t(3));
        QCOMPARE(onDisk.rows[2].Message, QStringLiteral("Event 2"));
        QCOMPARE(kinds(env.doc), QStringLiteral("AlApAlAl"));
        QCOMPARE(env.doc.gtEvents()[1].Message, QStringLiteral("new 1"));
        QCOMPARE(env.doc.gtEvents()[2].Message, QStringLiteral("Event 2"));
        QVERIFY(headerMatchesRows(env.doc));
        QVERIFY(env.doc.gbCalChanged());
    }

    // No dialog answer is queued, so Save As is cancelled and "No file selected" is shown. The
    // current path stays the same, and the old table of header plus two rows is written back to
    // that path. Memory holds header, two rows and one appended alarm, which is 4 rows. The second
    // OK does not open Save As again.
    void missingFileWithSaveAsCancelledRecreatesIt()
    {
        Env env(tableOf(2));
        QFile::remove(env.path);
        SaveEvent(env.doc, makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("new")), env.window,
                  1);
        SaveEvent(env.doc, makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("new 2")), env.window,
                  2);
        QCOMPARE(env.window.saveAsCalls, 1);
        QCOMPARE(env.services.msgbox.shown.at(0).prompt, QStringLiteral("No file selected"));
        QCOMPARE(env.doc.currentPath(), env.path);
        const auto onDisk = calcodec::fReadCalendar(readBytes(env.path));
        QCOMPARE(onDisk.status, calcodec::ReadStatus::Ok);
        QCOMPARE(onDisk.rows.size(), size_t(3));
        QCOMPARE(env.doc.gtEvents().size(), size_t(4));
    }

    // After reset() there is no current path. The first OK shows two messages, the second being
    // the default-name notice with style value 64. The calendar is then created as "Calendar 1" in
    // the user data directory, becomes recent file 1 and is stored in the RecentFiles setting.
    void noCalendarAtAllFallsBackToCalendar1()
    {
        Env env;
        env.doc.reset();
        SaveEvent(env.doc, makeEvent(QStringLiteral("Alarm"), 0.5, QStringLiteral("first")), env.window,
                  1);
        const QString expected = env.services.desktop.userDataDir + QStringLiteral("/Calendar 1");
        QCOMPARE(env.services.msgbox.shown.size(), size_t(2));
        QCOMPARE(env.services.msgbox.shown[1].prompt,
                 QStringLiteral("No name entered.  Default Name is Calendar 1"));
        QCOMPARE(env.services.msgbox.shown[1].style, 64);
        QCOMPARE(env.window.recentFileCaption(1), expected);
        QCOMPARE(env.doc.currentPath(), expected);
        QCOMPARE(env.services.setting(QStringLiteral("RecentFiles"), QStringLiteral("1")), expected);
        QVERIFY(QFile::exists(expected));
        QCOMPARE(env.doc.gtEvents().size(), size_t(2));
        QVERIFY(headerMatchesRows(env.doc));
    }
};

QTEST_MAIN(TestEventTable)
#include "test_event_table.moc"
