// The recent-file list in the settings store and its four menu items.
#include "CalendarTestSupport.h"
#include "TestServices.h"
#include "events/RecentFiles.h"

#include <QtTest>

namespace {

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
    void emptyStoreShowsOneEmptyItem()
    {
        TestServices env;
        FakeCalendarWindow w;
        UpdateRecentFileList(w, QString());
        QCOMPARE(shownItems(w), QStringList{QString()});
        QVERIFY(w.recentFileSeparatorVisible());
        QCOMPARE(env.settings.writes, 0);
    }

    void openingFilesInTurn_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key5");
        const QStringList abcde{"A", "B", "C", "D", "E"};
        QTest::newRow("first") << QStringList{"A"} << QStringList{"A"} << "1" << "";
        QTest::newRow("two") << QStringList{"A", "B"} << QStringList{"B", "A"} << "2" << "";
        QTest::newRow("A to E") << abcde << QStringList{"E", "D", "C", "B"} << "4" << "A";
        QTest::newRow("then C again") << abcde + QStringList{"C"} << QStringList{"C", "E", "D", "B"} << "4" << "A";
        QTest::newRow("then E twice") << abcde + QStringList{"E"} << QStringList{"E", "D", "C", "B"} << "4" << "A";
        QTest::newRow("oldest entry again") << abcde + QStringList{"B"} << QStringList{"B", "E", "D", "C"} << "4" << "A";
        QTest::newRow("letter case differs") << QStringList{"/x/Cal.cal", "/x/cal.cal"}
                                             << QStringList{"/x/cal.cal", "/x/Cal.cal"} << "2" << "";
    }
    void openingFilesInTurn()
    {
        QFETCH(QStringList, opened);
        QFETCH(QStringList, menu);
        QFETCH(QString, number);
        QFETCH(QString, key5);
        TestServices env;
        FakeCalendarWindow w;
        for (const QString &p : opened)
            UpdateRecentFileList(w, p);
        QCOMPARE(shownItems(w), menu);
        QCOMPARE(env.setting("RecentFiles", "Number"), number);
        QCOMPARE(env.setting("RecentFiles", "5"), key5);
        for (int i = 0; i < menu.size(); ++i)
            QCOMPARE(env.setting("RecentFiles", QString::number(i + 1)), menu[i]);

        // A fresh window at the next start shows the same list.
        FakeCalendarWindow next;
        UpdateRecentFileList(next, QString());
        QCOMPARE(shownItems(next), menu);
    }

    void damagedStoreValues()
    {
        TestServices env;
        FakeCalendarWindow w;
        env.setSetting("RecentFiles", "Number", "2");
        env.setSetting("RecentFiles", "1", "/a.cal");
        UpdateRecentFileList(w, QString());
        // A missing entry reads as "0".
        QCOMPARE(shownItems(w), (QStringList{"/a.cal", "0"}));

        FakeCalendarWindow w2;
        env.setSetting("RecentFiles", "Number", "lots");
        UpdateRecentFileList(w2, QStringLiteral("/b.cal"));
        QCOMPARE(fErrorReportCount(), 1);
        QCOMPARE(w2.recentFileCaption(1), QStringLiteral("/b.cal"));
        QCOMPARE(env.setting("RecentFiles", "Number"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestRecentFiles)
#include "test_recent_files.moc"
