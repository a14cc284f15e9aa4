// The date layer under the settings of real Qt locales (read through the same
// QLocale reader the program uses, installed as fixed settings): one locale
// for every script Qt has data for, every short-date order (month, day or
// year first, with and without direction marks), and the languages whose
// month names carry prepositions, digits, inner blanks, combining marks or
// their own case rules.
#include "DtEnv.h"
#include "datetime/TimeTexts.h"

#include <QLocale>
#include <QSet>
#include <QtTest>

namespace {

// Languages picked by name: each broke a part of the reader once.
const char *const kNamed[]
    = {"en_US", "en_GB", "de_DE", "ca_ES", "hi_IN", "th_TH", "vi_VN", "ja_JP", "ko_KR", "bn_BD", "ta_IN",
       "fa_IR", "tr_TR", "az_AZ", "fr_FR", "sv_SE", "zh_CN", "zh_TW", "en_CA", "fr_CA", "hu_HU", "lt_LT",
       "eu_ES", "ar_EG", "ar_SA", "he_IL", "el_GR", "ru_RU", "pl_PL", "sk_SK", "cs_CZ", "fi_FI", "da_DK",
       "bg_BG", "uk_UA", "ka_GE", "hy_AM", "km_KH", "my_MM", "si_LK", "am_ET", "pt_BR", "es_ES", "nl_NL",
       "ga_IE", "cy_GB", "ms_MY", "id_ID", "sw_KE", "ur_PK", "ps_AF"};

QString orderKey(const QLocale &l)
{
    const auto f = platform::QtRegionalSettings::fromLocaleName(l.name());
    QString key = f.order == platform::DateOrder::MDY ? QStringLiteral("MDY")
        : f.order == platform::DateOrder::DMY         ? QStringLiteral("DMY")
                                                      : QStringLiteral("YMD");
    for (QChar c : l.dateFormat(QLocale::ShortFormat))
        if (c.category() == QChar::Other_Format)
            return key + QStringLiteral(" marks");
    return key;
}

// The locales of the table: the named ones, the first locale of every script
// and of every short-date order.
QStringList tableLocales()
{
    QStringList names;
    QSet<QString> seen;
    auto add = [&](const QLocale &l) {
        if (l.language() == QLocale::C || seen.contains(l.name()))
            return;
        seen.insert(l.name());
        names << l.name();
    };
    for (const char *n : kNamed)
        add(QLocale(QString::fromLatin1(n)));
    QSet<QLocale::Script> scripts;
    QSet<QString> orders;
    for (const QLocale &l :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (l.language() == QLocale::C)
            continue;
        if (!scripts.contains(l.script())) {
            scripts.insert(l.script());
            add(l);
        }
        const QString key = orderKey(l);
        if (!orders.contains(key)) {
            orders.insert(key);
            add(l);
        }
    }
    return names;
}

// Every form a locale gives for month m.
QStringList formsOf(const QLocale &l, int m)
{
    QStringList forms = {l.monthName(m, QLocale::LongFormat), l.monthName(m, QLocale::ShortFormat),
                         l.standaloneMonthName(m, QLocale::LongFormat),
                         l.standaloneMonthName(m, QLocale::ShortFormat)};
    forms << l.toUpper(forms[0]) << l.toLower(forms[2]);
    forms.removeDuplicates();
    return forms;
}

struct LocaleEnv : DtEnv {
    explicit LocaleEnv(const QString &name,
                       QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(21, 5, 7)))
        : DtEnv(Loc::US, std::move(now))
    {
        fakeRegional.format = platform::QtRegionalSettings::fromLocaleName(name);
    }
};

} // namespace

class TestLocales : public QObject {
    Q_OBJECT
private slots:
    void tableCoversScriptsAndOrders()
    {
        const QStringList names = tableLocales();
        QVERIFY2(names.size() >= 50, qPrintable(QString::number(names.size())));
        QSet<QString> orders;
        for (const QString &n : names)
            orders.insert(orderKey(QLocale(n)));
        QCOMPARE(orders, (QSet<QString>{"MDY", "DMY", "YMD", "DMY marks"}));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &n : tableLocales())
            QTest::newRow(qPrintable(n)) << n;
    }
    void dates()
    {
        QFETCH(QString, name);
        const QLocale l(name);

        // Every form of every month reads as its number, in the locale's cases.
        {
            LocaleEnv env(name);
            for (int m = 1; m <= 12; ++m)
                for (const QString &form : formsOf(l, m))
                    QVERIFY2(fMonthNum(form, env.dateSpin) == m,
                             qPrintable(QStringLiteral("%1 %2").arg(m).arg(form)));
            QCOMPARE(fMonthNum(MonthName(3), env.dateSpin), 3);
            QCOMPARE(fMonthNum(MonthName(3, true), env.dateSpin), 3);
            QVERIFY2(env.msgbox.shown.empty(), qPrintable(env.prompts().join(QLatin1Char('|'))));
        }

        // Today written as numbers reads back as today, on a day that can be
        // taken for a month and on one that cannot; fValidDate builds it.
        for (const QDate day : {QDate(2026, 3, 5), QDate(2026, 12, 13)}) {
            LocaleEnv env(name, QDateTime(day, QTime(9, 0)));
            const QString shown = fDispDMY(fNowDate());
            QVERIFY2(fMonthPosition() == 1 || fMonthPosition() == 2, qPrintable(shown));
            SerialDate back;
            QVERIFY2(fTryParseDate(shown, back), qPrintable(shown));
            QCOMPARE(back, fDatePart(fNowDate()));
            QCOMPARE(fValidDate(day.day(), day.month(), day.year(), 9, 5, 0),
                     D(day.year(), day.month(), day.day(), 9, 5));
            QVERIFY2(env.msgbox.shown.empty(), qPrintable(env.prompts().join(QLatin1Char('|'))));
        }

        // Day steps across a month end and a year start.
        {
            LocaleEnv env(name);
            QString mo, dy, yr;
            QCOMPARE(fIncrOrDecrDate(1, QStringLiteral("d"), MonthName(1), QStringLiteral("31"),
                                     QStringLiteral("2026"), mo, dy, yr, env.dateSpin),
                     QString());
            QCOMPARE((QStringList{mo, dy, yr}), (QStringList{MonthName(2), "1", "2026"}));
            QCOMPARE(fIncrOrDecrDate(-1, QStringLiteral("d"), MonthName(1), QStringLiteral("1"),
                                     QStringLiteral("2026"), mo, dy, yr, env.dateSpin),
                     QString());
            QCOMPARE((QStringList{mo, dy, yr}), (QStringList{MonthName(12), "31", "2025"}));
            // A month number becomes the month's name; a year step keeps the day.
            QCOMPARE(fIncrOrDecrDate(1, QStringLiteral("yyyy"), QStringLiteral("2"),
                                     QStringLiteral("29"), QStringLiteral("2024"), mo, dy, yr,
                                     env.dateSpin),
                     QString());
            QCOMPARE((QStringList{mo, dy, yr}), (QStringList{MonthName(2), "28", "2025"}));
            QVERIFY2(env.msgbox.shown.empty(), qPrintable(env.prompts().join(QLatin1Char('|'))));
        }

        // 12-hour and duration texts round-trip.
        {
            LocaleEnv env(name);
            for (const auto &[h, n, s] :
                 {std::tuple{0, 5, 0}, {9, 5, 7}, {12, 0, 0}, {13, 7, 9}, {23, 59, 59}}) {
                const SerialDate t((h * 3600 + n * 60 + s) / 86400.0);
                const QString twelve = f12HrFormattedTime(t);
                QCOMPARE(fStdAmPmString(twelve), fDateToStdTimeStr(t, false));
                const QString withSeconds = fDateToStdTimeStr(t, true);
                QCOMPARE(fStdAmPmString(withSeconds), fDateToStdTimeStr(t, false));
                const std::int32_t ms = (h * 3600 + n * 60 + s) * 1000;
                QCOMPARE(fHMSToMs(fMsToHMSC(ms).left(8)), ms);
            }
            QString hr, mi, ap;
            QCOMPARE(fIncrOrDecrTime(1, QStringLiteral("n"), QStringLiteral("11"), QStringLiteral("59"),
                                     QStringLiteral("PM"), hr, mi, ap),
                     QString());
            QCOMPARE((QStringList{hr, mi, ap}), (QStringList{"12", "00", "AM"}));
            QCOMPARE(fIncrOrDecrCTDN(-1, QStringLiteral("h"), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("0"), hr, mi, ap),
                     QString());
            QCOMPARE((QStringList{hr, mi, ap}), (QStringList{"23", "0", "0"}));
            QVERIFY2(env.msgbox.shown.empty(), qPrintable(env.prompts().join(QLatin1Char('|'))));
        }
    }

    void ambiguousThreeLettersAreNotGuessed()
    {
        LocaleEnv env(QStringLiteral("fr_FR"));
        QCOMPARE(fMonthNum(QStringLiteral("JUIN"), env.dateSpin), 6);
        QCOMPARE(fMonthNum(QStringLiteral("juil"), env.dateSpin), 7);
        QCOMPARE(fMonthNum(QStringLiteral("juil."), env.dateSpin), 7);
        QCOMPARE(fMonthNum(QStringLiteral("jui"), env.dateSpin), 13); // juin or juillet
        QCOMPARE(env.prompts(), QStringList{QStringLiteral("Bad month.  Please try again.")});
    }

    void turkishCaseRules()
    {
        LocaleEnv env(QStringLiteral("tr_TR"));
        QCOMPARE(fMonthNum(QStringLiteral("MAYIS"), env.dateSpin), 5);
        QCOMPARE(fMonthNum(QString::fromUtf8("ARALIK"), env.dateSpin), 12);
        QCOMPARE(fMonthNum(QString::fromUtf8("EYLÜL"), env.dateSpin), 9);
        QVERIFY(env.msgbox.shown.empty());
    }

    // Month names in a script outside the Basic Multilingual Plane match in
    // any letter case: case folds by code point, not by UTF-16 half.
    void monthNamesOutsideTheBasicPlaneMatchInAnyCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Adlam") << "ff_Adlm_GN";
    }
    void monthNamesOutsideTheBasicPlaneMatchInAnyCase()
    {
        QFETCH(QString, name);
        LocaleEnv env(name);
        const QLocale l(name);
        QCOMPARE(l.script(), QLocale::AdlamScript);
        for (int m = 1; m <= 12; ++m) {
            const QString month = l.monthName(m, QLocale::LongFormat);
            QVERIFY(month.at(0).isHighSurrogate());
            QVERIFY2(month.toUpper() != month.toLower(), qPrintable(month));
            for (const QString &form : {month, month.toUpper(), month.toLower()})
                QCOMPARE(fMonthNum(form, env.dateSpin), m);
            QCOMPARE(fMonthNum(l.monthName(m, QLocale::ShortFormat).toUpper(), env.dateSpin), m);
        }
        QVERIFY(env.msgbox.shown.empty());
    }

    void directionMarksAreNoSeparator()
    {
        // Arabic writes "d‏/M‏/yyyy": the marks stay in what is shown and
        // are passed over where a date is read.
        LocaleEnv env(QStringLiteral("ar_EG"), QDateTime(QDate(2003, 3, 5), QTime(9, 0)));
        QCOMPARE(fDateSep(), QStringLiteral("/"));
        QCOMPARE(fMonthPosition(), 2);
        const QString shown = fDispDMY(fNowDate());
        QCOMPARE(shown, QString::fromUtf8("5\u200F/3\u200F/2003"));
        QCOMPARE(CDateText(shown), D(2003, 3, 5));
        QCOMPARE(CDateText(QStringLiteral("5/3/2003")), D(2003, 3, 5));
        QVERIFY(env.msgbox.shown.empty());
    }

    void yearFirstSystems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown"); // fDispDMY of 5 March 2003
        QTest::newRow("sv_SE") << "sv_SE"
                               << "2003-3-5";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "2003/3/5";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "2003/3/5";
        QTest::newRow("en_CA") << "en_CA"
                               << "2003-3-5";
        QTest::newRow("ko_KR") << "ko_KR"
                               << "2003. 3. 5";
        QTest::newRow("hu_HU") << "hu_HU"
                               << "2003. 3. 5";
        QTest::newRow("lt_LT") << "lt_LT"
                               << "2003-3-5";
    }
    void yearFirstSystems()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        LocaleEnv env(name);
        QCOMPARE(fMonthPosition(), 1); // the month comes before the day
        QCOMPARE(fDispDMY(D(2003, 3, 5)), shown);
        QCOMPARE(fValidDate(5, 3, 2003, 0, 0, 0), D(2003, 3, 5));
        // Numbers with a four-digit year read wherever the year stands.
        QCOMPARE(CDateText(QStringLiteral("2003-03-05")), D(2003, 3, 5));
        QCOMPARE(CDateText(QStringLiteral("3/5/2003")), D(2003, 3, 5));
        QVERIFY(env.msgbox.shown.empty());
    }

    void decimalCommaInTypedNumbers()
    {
        LocaleEnv env(QStringLiteral("de_DE"));
        QVERIFY(fIsUserNumber(QStringLiteral("2003,9")));
        QVERIFY(fIsUserNumber(QStringLiteral("2003.9")));
        QCOMPARE(fUserLong(QStringLiteral("2,5")), 2); // halves to the even neighbour
        QVERIFY(!fIsUserNumber(QStringLiteral("1,2,3")));
        LocaleEnv us(QStringLiteral("en_US"));
        QVERIFY(!fIsUserNumber(QStringLiteral("2003,9")));
    }
};

QTEST_MAIN(TestLocales)
#include "test_locales.moc"
