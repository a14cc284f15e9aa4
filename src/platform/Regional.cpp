#include "Regional.h"

#include "Services.h"

#include <QLocale>
#include <QMutex>
#include <optional>

namespace platform {

namespace {

// Removes the text between single quotes (Qt's literal text) so that pattern
// letters inside it are not taken for fields.
QString withoutQuoted(const QString &pattern)
{
    QString out;
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        out += quoted ? QChar(QLatin1Char(' ')) : c;
    }
    return out;
}

DateOrder orderOf(const QString &pattern)
{
    const QString p = withoutQuoted(pattern);
    const int d = int(p.indexOf(QLatin1Char('d')));
    const int m = int(p.indexOf(QLatin1Char('M')));
    const int y = int(p.indexOf(QLatin1Char('y')));
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
        return DateOrder::YMD;
    if (d >= 0 && m >= 0 && d < m)
        return DateOrder::DMY;
    return DateOrder::MDY;
}

// The text between the first field and the second one.
QString separatorOf(const QString &pattern, const QString &fieldLetters, const QString &fallback)
{
    const QString p = withoutQuoted(pattern);
    int i = 0;
    const int n = int(p.size());
    while (i < n && !fieldLetters.contains(p[i]))
        ++i;
    if (i >= n)
        return fallback;
    const QChar first = p[i];
    while (i < n && p[i] == first)
        ++i;
    int j = i;
    while (j < n && !p[j].isLetter())
        ++j;
    const QString sep = p.mid(i, j - i);
    return sep.isEmpty() ? fallback : sep;
}

// The pattern without its quoted literal text ("d.MM.yyyy 'г'." -> "d.MM.yyyy .").
QString dropQuoted(const QString &pattern)
{
    QString out;
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted)
            out += c;
    }
    return out;
}

// Trims everything but letters (the fields) from both ends.
QString trimToFields(const QString &pattern)
{
    qsizetype b = 0, e = pattern.size();
    while (b < e && !pattern[b].isLetter())
        ++b;
    while (e > b && !pattern[e - 1].isLetter())
        --e;
    return pattern.mid(b, e - b);
}

// The long time as Windows writes it: hour, separator, two-digit minutes,
// separator, two-digit seconds, and the designator where the locale's short
// time puts it. Built from the short time format, because Qt's long formats
// carry time zones and words ("H時mm分ss秒 t").
QString longTimeOf(const QLocale &l, bool &hour12, QString &timeSep)
{
    const QString st = dropQuoted(l.timeFormat(QLocale::ShortFormat));
    auto firstOf = [&st](char lower) {
        for (qsizetype i = 0; i < st.size(); ++i)
            if (st[i].toLower() == QLatin1Char(lower))
                return i;
        return qsizetype(-1);
    };
    const qsizetype hPos = firstOf('h');
    const qsizetype aPos = firstOf('a');
    hour12 = aPos >= 0;
    QString hour = QStringLiteral("H");
    if (hPos >= 0) {
        const QChar hc = st[hPos];
        const bool two = hPos + 1 < st.size() && st[hPos + 1] == hc;
        hour = hour12 ? QStringLiteral("h") : QStringLiteral("H");
        if (two)
            hour += hour[0];
        qsizetype i = hPos + (two ? 2 : 1);
        QString sep;
        while (i < st.size() && !st[i].isLetter())
            sep += st[i++];
        sep = sep.trimmed();
        timeSep = sep.isEmpty() ? QStringLiteral(":") : sep;
    } else {
        timeSep = QStringLiteral(":");
    }
    QString core = hour + timeSep + QStringLiteral("mm") + timeSep + QStringLiteral("ss");
    if (!hour12)
        return core;
    return aPos >= 0 && aPos < hPos ? QStringLiteral("AP ") + core : core + QStringLiteral(" AP");
}

RegionalFormat fromLocale(const QLocale &l)
{
    RegionalFormat f;
    QString sd = trimToFields(dropQuoted(l.dateFormat(QLocale::ShortFormat)));
    // Four-digit years in the short date, so that a written date reads back as
    // the same date whatever the two-digit window.
    if (!withoutQuoted(sd).contains(QStringLiteral("yyyy")))
        sd.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    f.shortDatePattern = sd;
    f.order = orderOf(sd);
    f.dateSeparator = separatorOf(sd, QStringLiteral("dMy"), QStringLiteral("/"));
    f.longTimePattern = longTimeOf(l, f.hour12, f.timeSeparator);
    f.amDesignator = l.amText();
    f.pmDesignator = l.pmText();
    for (int m = 1; m <= 12; ++m)
        f.monthNames << l.monthName(m, QLocale::LongFormat);
    f.monthAbbrevs = threeLetterForms(f.monthNames);
    f.twoDigitYearMax = 2029; // the Windows default window 1930 to 2029
    return f;
}

} // namespace

QStringList englishMonthNames()
{
    return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
            QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

QStringList threeLetterForms(const QStringList &fullNames)
{
    QStringList out;
    for (const QString &n : fullNames)
        out << n.left(3);
    return out;
}

RegionalFormat QtRegionalSettings::current() const
{
    // The system is asked on every call. What the snapshot is built from (the
    // locale, its short date and time formats and designators) is compared with
    // the last call's, and the snapshot is built again only when one of them
    // changed: building it costs two dozen month-name look-ups, and the clock
    // asks several times a second.
    struct Inputs {
        QString name, date, time, am, pm;
        bool operator==(const Inputs &) const = default;
    };
    static QMutex lock;
    static std::optional<Inputs> lastInputs;
    static RegionalFormat lastFormat;
    const QLocale l = QLocale::system();
    Inputs now{l.name(), l.dateFormat(QLocale::ShortFormat), l.timeFormat(QLocale::ShortFormat),
               l.amText(), l.pmText()};
    QMutexLocker guard(&lock);
    if (!lastInputs || !(*lastInputs == now)) {
        lastFormat = fromLocale(l);
        lastInputs = std::move(now);
    }
    return lastFormat;
}

RegionalFormat QtRegionalSettings::fromLocaleName(const QString &name)
{
    return fromLocale(QLocale(name));
}

const IRegionalSettings &regional()
{
    return *services().regional;
}

} // namespace platform
