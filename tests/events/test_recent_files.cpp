// The recent-file list in the settings store and its four menu items.
#include "CalendarTestSupport.h"
#include "TestServices.h"
#include "events/RecentFiles.h"

#include <QtTest>

namespace {

// Collects the captions of the visible items among menu slots 1 to 4, in menu order, so a hidden
// slot leaves no gap. A result of one empty string means a single visible item with an empty
// caption.
QStringList shownItems(const FakeCalendarWindow &w)
{
    QStringList items;
    for (int i = 1; i <= 4; ++i)
        if (w.recentFileVisible(i))
            items << w.recentFileCaption(i);
    return items;
}

} // namespace

class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    // With nothing stored, a refresh shows one item with an empty caption plus the separator, and
    // writes nothing to the settings store.
    void emptyStoreShowsOneEmptyItem()
    {
        TestServices env;
        CalendarDocument wCalendar;
        FakeCalendarWindow w{wCalendar};
        // An empty path only refreshes the menu from the store; it lists no file.
        UpdateRecentFileList(w, QString());
        QCOMPARE(shownItems(w), QStringList{QString()});
        QVERIFY(w.recentFileSeparatorVisible());
        QCOMPARE(env.settings.writes, 0);
    }

    // Each row gives the files opened in turn, the menu expected afterwards (newest first), the
    // count stored under "Number" and the value stored under key "5".
    void openingFilesInTurn_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key5");
        const QStringList abcde{"A", "B", "C", "D", "E"};
        QTest::newRow("first") << QStringList{"A"} << QStringList{"A"} << "1"
                               << "";
        QTest::newRow("two") << QStringList{"A", "B"} << QStringList{"B", "A"} << "2"
                             << "";
        // Five files leave four on the menu: A, the oldest, drops off the menu, but key "5" still
        // holds it, and the count stays 4.
        QTest::newRow("A to E") << abcde << QStringList{"E", "D", "C", "B"} << "4"
                                << "A";
        // Reopening a listed file moves it to the top without a second entry: C leaves third
        // place, E and D shift down one, B keeps the last place, and the count stays 4.
        QTest::newRow("then C again")
            << abcde + QStringList{"C"} << QStringList{"C", "E", "D", "B"} << "4"
            << "A";
        // Reopening the newest file leaves the order as it was.
        QTest::newRow("then E twice")
            << abcde + QStringList{"E"} << QStringList{"E", "D", "C", "B"} << "4"
            << "A";
        // B, the oldest shown, goes to the top, and C becomes the last item.
        QTest::newRow("oldest entry again")
            << abcde + QStringList{"B"} << QStringList{"B", "E", "D", "C"} << "4"
            << "A";
        // Paths that differ only in letter case count as two files, so both are listed.
        QTest::newRow("letter case differs")
            << QStringList{"/x/Cal.cal", "/x/cal.cal"} << QStringList{"/x/cal.cal", "/x/Cal.cal"} << "2"
            << "";
    }
    void openingFilesInTurn()
    {
        QFETCH(QStringList, opened);
        QFETCH(QStringList, menu);
        QFETCH(QString, number);
        QFETCH(QString, key5);
        TestServices env;
        CalendarDocument wCalendar;
        FakeCalendarWindow w{wCalendar};
        for (const QString &p : opened)
            UpdateRecentFileList(w, p);
        QCOMPARE(shownItems(w), menu);
        QCOMPARE(env.setting("RecentFiles", "Number"), number);
        QCOMPARE(env.setting("RecentFiles", "5"), key5);
        // Keys are numbered from 1, so menu item i is stored under key i + 1.
        for (int i = 0; i < menu.size(); ++i)
            QCOMPARE(env.setting("RecentFiles", QString::number(i + 1)), menu[i]);

        // A fresh window at the next start shows the same list.
        CalendarDocument nextCalendar;
        FakeCalendarWindow next{nextCalendar};
        // The new window reads everything from the store, so the list survives only through what
        // was written.
        UpdateRecentFileList(next, QString());
        QCOMPARE(shownItems(next), menu);
    }

    void damagedStoreValues()
    {
        TestServices env;
        CalendarDocument wCalendar;
        FakeCalendarWindow w{wCalendar};
        // The count names two entries but only key "1" is set.
        env.setSetting("RecentFiles", "Number", "2");
        env.setSetting("RecentFiles", "1", "/a.cal");
        UpdateRecentFileList(w, QString());
        // A missing entry reads as "0".
        QCOMPARE(shownItems(w), (QStringList{"/a.cal", "0"}));
    }

    // A bad count never loses the files that are listed, and is not a run-time error.
    void badCountKeepsTheListedFiles_data()
    {
        // Columns: the stored count, the menu after a refresh, the menu after "/new.cal" is
        // listed, and the count stored then.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("shown");    // after a refresh
        QTest::addColumn<QStringList>("afterNew"); // after /new.cal is listed
        QTest::addColumn<QString>("storedAfter");
        const QStringList abc{"/a.cal", "/b.cal", "/c.cal"};
        // A count that is not a number still shows all three stored files, and listing a fourth
        // stores the count "4".
        QTest::newRow("not a number")
            << "lots" << abc << QStringList{"/new.cal", "/a.cal", "/b.cal", "/c.cal"} << "4";
        QTest::newRow("empty") << "" << abc << QStringList{"/new.cal", "/a.cal", "/b.cal", "/c.cal"}
                               << "4";
        // "9" is taken as 4; key "4" is missing, so the fourth item reads "0", and listing
        // "/new.cal" pushes that "0" off the menu.
        QTest::newRow("above 4: nearest")
            << "9" << abc + QStringList{"0"} << QStringList{"/new.cal", "/a.cal", "/b.cal", "/c.cal"}
            << "4";
        // "-3" is taken as 1: one item, whose key holds nothing, then only "/new.cal" with the
        // count "1".
        QTest::newRow("negative: nearest")
            << "-3" << QStringList{QString()} << QStringList{"/new.cal"} << "1";
        // "1.6" is taken as 2, showing "/a.cal" and "/b.cal"; one more file makes three and the
        // count "3".
        QTest::newRow("fraction: nearest") << "1.6" << QStringList{"/a.cal", "/b.cal"}
                                           << QStringList{"/new.cal", "/a.cal", "/b.cal"} << "3";
    }
    void badCountKeepsTheListedFiles()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, afterNew);
        QFETCH(QString, storedAfter);
        TestServices env;
        env.setSetting("RecentFiles", "Number", number);
        for (int i = 0; i < 3; ++i)
            env.setSetting("RecentFiles", QString::number(i + 1),
                           QStringLiteral("/%1.cal").arg(QChar('a' + i)));
        CalendarDocument wCalendar;
        FakeCalendarWindow w{wCalendar};
        UpdateRecentFileList(w, QString());
        QCOMPARE(shownItems(w), shown);
        // Read after the refresh and before the second window lists a file, so the raw stored text
        // is still the one the row set.
        const RecentFileCount count = fRecentFileCount();
        QCOMPARE(count.usable, false);
        QCOMPARE(count.stored, number);
        CalendarDocument w2Calendar;
        FakeCalendarWindow w2{w2Calendar};
        UpdateRecentFileList(w2, QStringLiteral("/new.cal"));
        QCOMPARE(shownItems(w2), afterNew);
        QCOMPARE(env.setting("RecentFiles", "Number"), storedAfter);
        // A bad count raises no error report.
        QCOMPARE(fErrorReportCount(), 0);
    }

    // A store that keeps no writes: the menu still shows the file just listed,
    // and the failure is passed on once.
    void failingWritesAreReportedOnce()
    {
        TestServices env;
        QStringList reasons;
        // The handler gathers each reason the store passes on.
        env.settings.setWriteFailureHandler([&](const QString &why) { reasons << why; });
        env.settings.failWrites = true;
        CalendarDocument wCalendar;
        FakeCalendarWindow w{wCalendar};
        // Both calls list a file, and so both write to the store and meet the failure.
        UpdateRecentFileList(w, QStringLiteral("/a.cal"));
        UpdateRecentFileList(w, QStringLiteral("/b.cal"));
        // The menu follows the listed file even though the store kept nothing.
        QCOMPARE(w.recentFileCaption(1), QStringLiteral("/b.cal"));
        QCOMPARE(reasons.size(), 1);
    }
};

QTEST_MAIN(TestRecentFiles)
#include "test_recent_files.moc"
