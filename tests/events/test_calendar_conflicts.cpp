// A calendar changed on disk by someone else: read again when nothing is
// changed here, a question before a save over it when something is, and the
// file watcher on the system's files.
#include "CalendarTestSupport.h"
#include "TestServices.h"
#include "events/CalendarCodec.h"
#include "platform/FileDialogs.h"
#include "platform/FileService.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>

namespace {

const QStringList kCaptions
    = {QStringLiteral("&Take theirs"), QStringLiteral("&Keep mine"), QStringLiteral("&Save mine as...")};

struct Env {
    TestServices services;
    platform::FakeFileDialogs dialogs;
    CalendarDocument doc;
    FakeCalendarWindow window{doc};
    QObject receiver; // the window's lifetime, for the file-change connection
    QString path;

    // The calendar "mine.cal" holding `rows`, read in as the current file, and
    // followed as the main window follows it.
    explicit Env(const std::vector<EventRecord> &rows = tableOf(2))
    {
        services.services.fileDialogs = &dialogs;
        services.install();
        path = file(QStringLiteral("mine.cal"));
        writeBytes(path, calcodec::fEncodeCalendar(rows).bytes);
        MakeCurrentCalendar(doc, window, path);
        ReadEventFile(doc, path, window);
        FollowCalendarFile(doc, window, &receiver);
    }
    QString file(const QString &name) const { return QDir(services.appDir.path()).filePath(name); }
    // Another program saves its own table.
    void theyWrite(const std::vector<EventRecord> &rows, bool announced = true)
    {
        const QByteArray bytes = calcodec::fEncodeCalendar(rows).bytes;
        if (announced)
            QVERIFY(services.files.changeFromOutside(path, bytes));
        else
            QVERIFY(writeBytes(path, bytes));
    }
    // A change made here, as an editor's OK makes it.
    void changeHere()
    {
        SaveEvent(doc, makeEvent(QStringLiteral("Alarm"), 0.25, QStringLiteral("mine")), window, 99);
    }
    std::vector<EventRecord> onDisk(const QString &p) const
    {
        return calcodec::fReadCalendar(readBytes(p)).rows;
    }
};

std::vector<EventRecord> theirs()
{
    std::vector<EventRecord> rows = tableOf(3);
    rows[3].Message = QStringLiteral("theirs");
    return rows;
}

QString readAgainNote(const QString &path)
{
    return QStringLiteral("The calendar file ") + path
        + QStringLiteral(" was changed by another program and has been read again.");
}

} // namespace

class TestCalendarConflicts : public QObject {
    Q_OBJECT
private slots:
    // Nothing changed here: the watcher's news reads their file again and says
    // so; no question.
    void unchangedCalendarIsReadAgain()
    {
        Env env;
        QCOMPARE(env.services.files.watched, env.path);
        env.theyWrite(theirs());
        QVERIFY(env.doc.gtEvents() == theirs());
        QVERIFY(!env.doc.gbCalChanged());
        QCOMPARE(env.window.note, readAgainNote(env.path));
        QCOMPARE(env.window.caption, QStringLiteral("Tollbrook 2000 - ") + env.path);
        QVERIFY(env.services.msgbox.shown.empty());
        // Saving now writes over their file without a question: it is what
        // was read.
        SaveCal(env.doc, env.window);
        QVERIFY(env.services.msgbox.shown.empty());
        QVERIFY(env.onDisk(env.path) == theirs());
    }

    // News of a change that is none (the file touched, this program's own
    // save) reads nothing and says nothing.
    void ownSaveAndTouchAreNoChange()
    {
        Env env;
        env.changeHere();
        SaveCal(env.doc, env.window);
        const std::vector<EventRecord> saved = env.doc.gtEvents();
        QVERIFY(env.services.files.changeFromOutside(env.path, readBytes(env.path))); // same bytes
        emit env.services.files.fileChanged(env.path);
        QVERIFY(env.window.note.isEmpty());
        QVERIFY(env.doc.gtEvents() == saved);
        // A file of another name changing is not ours.
        emit env.services.files.fileChanged(env.file(QStringLiteral("other.cal")));
        QVERIFY(env.window.note.isEmpty());
        QVERIFY(env.services.msgbox.shown.empty());
    }

    // Someone else changed the file; a save (Save, or Yes at Exit) over it
    // asks whose calendar wins, whether or not anything is changed here (with
    // nothing changed here the watcher's news may not have come yet).
    void saveOverAChangedFileAsks_data()
    {
        QTest::addColumn<bool>("changedHere");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("nameGiven"); // for Save mine as
        QTest::addColumn<bool>("atExit");
        for (const bool here : {true, false}) {
            const char *h = here ? "changes here" : "none here";
            QTest::addRow("%s, take theirs", h) << here << int(platform::vbYes) << false << false;
            QTest::addRow("%s, keep mine", h) << here << int(platform::vbNo) << false << false;
            QTest::addRow("%s, save mine as", h) << here << int(platform::vbCancel) << true << false;
            QTest::addRow("%s, save mine as, cancelled", h)
                << here << int(platform::vbCancel) << false << false;
        }
        QTest::newRow("at exit, take theirs") << true << int(platform::vbYes) << false << true;
        QTest::newRow("at exit, keep mine") << true << int(platform::vbNo) << false << true;
        QTest::newRow("at exit, save mine as") << true << int(platform::vbCancel) << true << true;
    }
    void saveOverAChangedFileAsks()
    {
        QFETCH(bool, changedHere);
        QFETCH(int, answer);
        QFETCH(bool, nameGiven);
        QFETCH(bool, atExit);
        Env env;
        if (changedHere)
            env.changeHere();
        const std::vector<EventRecord> mine = env.doc.gtEvents();
        // With changes here the watcher's news is heard and left for the save.
        env.theyWrite(theirs(), changedHere);
        QVERIFY(env.doc.gtEvents() == mine);
        QVERIFY(env.window.note.isEmpty());

        const QString other = env.file(QStringLiteral("mine, kept.cal"));
        if (nameGiven)
            env.dialogs.answers.push_back(platform::FakeFileDialogs::choose(other));
        if (atExit) {
            env.services.msgbox.answers = {platform::vbYes, answer};
            VerifySave(env.doc, env.window, env.doc.currentPath());
            QVERIFY(!env.services.msgbox.shown.empty());
            QCOMPARE(env.services.msgbox.shown.at(0).prompt,
                     QStringLiteral("Save changes to ") + env.path + QStringLiteral("?"));
            env.services.msgbox.shown.erase(env.services.msgbox.shown.begin());
        } else {
            env.services.msgbox.answers = {answer};
            SaveCal(env.doc, env.window);
        }
        QVERIFY2(!env.services.msgbox.shown.empty(), "no question before the save");
        const auto &asked = env.services.msgbox.shown.at(0);
        QVERIFY2(asked.prompt.startsWith(
                     QStringLiteral("The calendar file ") + env.path
                     + QStringLiteral(" was changed by another program after this clock read it.")),
                 qPrintable(asked.prompt));
        QCOMPARE(asked.captions, kCaptions);
        QCOMPARE(asked.style,
                 int(platform::MsgBoxStyle::YesNoCancel | platform::MsgBoxStyle::Exclamation
                     | platform::MsgBoxStyle::DefaultButton3));
        QCOMPARE(asked.title, QStringLiteral("Tollbrook 2000"));

        if (answer == platform::vbYes) {
            QVERIFY(env.doc.gtEvents() == theirs());
            QVERIFY(env.onDisk(env.path) == theirs());
            QVERIFY(!env.doc.gbCalChanged());
            QCOMPARE(env.window.note, readAgainNote(env.path));
        } else if (answer == platform::vbNo) {
            QVERIFY(env.onDisk(env.path) == mine);
            QVERIFY(env.doc.gtEvents() == mine);
            QVERIFY(!env.doc.gbCalChanged());
        } else if (nameGiven) {
            QVERIFY(env.onDisk(other) == mine);
            QVERIFY(env.onDisk(env.path) == theirs()); // theirs stays
            QCOMPARE(env.doc.currentPath(), other);
            QCOMPARE(env.window.recentFileCaption(1), other);
            QVERIFY(!env.doc.gbCalChanged());
        } else {
            QCOMPARE(env.services.msgbox.shown.at(1).prompt, QStringLiteral("No file selected"));
            QVERIFY(env.onDisk(env.path) == theirs());
            QCOMPARE(env.doc.currentPath(), env.path);
            QCOMPARE(env.doc.gbCalChanged(), changedHere);
        }
        if (atExit) {
            QCOMPARE(env.services.msgbox.shown.size(), size_t(1));
            return;
        }
        // Once settled, the next save asks nothing -- unless the question was
        // put off (Save As cancelled), which asks again.
        env.services.msgbox.shown.clear();
        env.services.msgbox.answers = {platform::vbNo};
        env.changeHere();
        SaveCal(env.doc, env.window);
        QCOMPARE(env.services.msgbox.shown.size(),
                 size_t(!nameGiven && answer == platform::vbCancel ? 1 : 0));
        QVERIFY(!env.doc.gbCalChanged());
    }

    // A file removed by someone else is no conflict: the save writes it again.
    void removedFileIsSavedAgain()
    {
        Env env;
        env.changeHere();
        QVERIFY(QFile::remove(env.path));
        emit env.services.files.fileChanged(env.path);
        SaveCal(env.doc, env.window);
        QVERIFY(env.services.msgbox.shown.empty());
        QVERIFY(env.onDisk(env.path) == env.doc.gtEvents());
    }

    // The real file service: another program's save (a new file renamed over
    // the calendar, as most programs save) is heard through the system's file
    // watcher and read again; the next one is heard too.
    void systemWatcherHearsAnotherProgram()
    {
        Env env;
        platform::QtFileService real;
        env.services.services.files = &real;
        env.services.install();
        QObject receiver;
        FollowCalendarFile(env.doc, env.window, &receiver);
        ReadEventFile(env.doc, env.path, env.window);
        QSignalSpy heard(&real, &platform::IFileService::fileChanged);
        // Two saves by renaming, then one written into the file: each of the
        // same size as the one before, and quicker than the file times tell.
        for (int round = 0; round < 3; ++round) {
            std::vector<EventRecord> rows = theirs();
            rows[1].Message = QStringLiteral("round %1").arg(round);
            const QByteArray bytes = calcodec::fEncodeCalendar(rows).bytes;
            if (round < 2) {
                const QString temp = env.file(QStringLiteral("theirs.tmp"));
                QVERIFY(writeBytes(temp, bytes));
                QVERIFY(::rename(QFile::encodeName(temp).constData(),
                                 QFile::encodeName(env.path).constData())
                        == 0);
            } else {
                QVERIFY(writeBytes(env.path, bytes));
            }
            QVERIFY2(QTest::qWaitFor([&] { return env.doc.gtEvents() == rows; }, 10000),
                     qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(env.window.note, readAgainNote(env.path));
            env.window.note.clear();
            // The program's event loop goes on after the news; so does this one.
            QCoreApplication::processEvents();
        }
        QVERIFY(!heard.isEmpty());
        QVERIFY(env.services.msgbox.shown.empty());
    }
};

QTEST_GUILESS_MAIN(TestCalendarConflicts)
#include "test_calendar_conflicts.moc"
