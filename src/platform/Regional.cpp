#include "Regional.h"

#include "Services.h"

#include <QLocale>
#include <QMutex>
#include <QSet>
#include <algorithm>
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

// Invisible marks: direction marks and other format characters (U+200F,
// U+061C, U+200E, ...). They steer how a text is shown and are no separator.
bool isInvisibleMark(QChar c)
{
    return c.category() == QChar::Other_Format;
}

QString withoutInvisibleMarks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isInvisibleMark(c))
            out += c;
    return out;
}

// The text between the first field and the second one, marks included.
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
        sep = withoutInvisibleMarks(sep).trimmed();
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
    const QString marked = separatorOf(sd, QStringLiteral("dMy"), QStringLiteral("/"));
    f.dateSeparator = withoutInvisibleMarks(marked);
    if (f.dateSeparator.trimmed().isEmpty())
        f.dateSeparator = QStringLiteral("/");
    else if (marked != f.dateSeparator)
        f.shownDateSeparator = marked;
    f.longTimePattern = longTimeOf(l, f.hour12, f.timeSeparator);
    f.amDesignator = l.amText();
    f.pmDesignator = l.pmText();
    // A month shown alone takes the stand-alone forms ("març", not "de març");
    // the forms used inside a date are read as well.
    QStringList inDateLong, inDateShort;
    for (int m = 1; m <= 12; ++m) {
        f.monthNames << l.standaloneMonthName(m, QLocale::LongFormat);
        f.monthAbbrevs << l.standaloneMonthName(m, QLocale::ShortFormat);
        inDateLong << l.monthName(m, QLocale::LongFormat);
        inDateShort << l.monthName(m, QLocale::ShortFormat);
    }
    f.turkicCase = l.language() == QLocale::Turkish || l.language() == QLocale::Azerbaijani;
    f.accentlessCapitals = l.script() == QLocale::GreekScript;
    const QString point = l.decimalPoint();
    f.decimalSign = point.size() == 1 ? point[0] : QChar(QLatin1Char('.'));
    setMonthWords(f, {inDateLong, inDateShort});
    f.twoDigitYearMax = 2029; // the Windows default window 1930 to 2029
    return f;
}

} // namespace

QStringList englishMonthNames()
{
    return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

QStringList threeLetterForms(const QStringList &fullNames)
{
    QStringList out;
    for (const QString &n : fullNames)
        out << n.left(3);
    return out;
}

QString foldCase(const QString &text, const RegionalFormat &rules)
{
    QString out = withoutInvisibleMarks(text);
    if (rules.accentlessCapitals) {
        QString bare;
        for (QChar c : out.normalized(QString::NormalizationForm_D))
            if (!c.isMark())
                bare += c;
        out = bare;
    } else {
        out = out.normalized(QString::NormalizationForm_C);
    }
    // By code point, so that letters outside the Basic Multilingual Plane
    // (Adlam, Osage, Deseret) fold too: their two UTF-16 halves mean nothing
    // one at a time.
    QString folded;
    folded.reserve(out.size());
    for (const char32_t c : out.toUcs4()) {
        if (rules.turkicCase && c == U'I')
            folded += QChar(0x0131); // dotless i
        else if (rules.turkicCase && c == 0x0130)
            folded += QLatin1Char('i');
        else if (c == 0x03C2)
            folded += QChar(0x03C3); // final sigma
        else
            folded += QChar::fromUcs4(QChar::toLower(c));
    }
    return folded;
}

static QString firstLetters(const QString &text, int count)
{
    qsizetype end = 0;
    for (int k = 0; k < count && end < text.size(); ++k)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size()
                && text.at(end + 1).isLowSurrogate()
            ? 2
            : 1;
    return text.left(end);
}

void setMonthWords(RegionalFormat &f, const QList<QStringList> &otherForms)
{
    // Every text with the months it names; a text naming two months is
    // dropped. The forms the locale gives come first; the first three letters
    // of a full name are a guess, added only where nothing else claims them.
    QHash<QString, QSet<int>> given;
    auto add = [&](const QString &form, int month) {
        const QString w = foldCase(form, f).trimmed();
        if (w.isEmpty())
            return;
        given[w].insert(month);
        // "juil." is also written "juil".
        if (w.size() > 2 && w.endsWith(QLatin1Char('.')))
            given[w.chopped(1)].insert(month);
    };
    QList<QStringList> lists = {f.monthNames, f.monthAbbrevs};
    lists += otherForms;
    for (const QStringList &l : lists)
        for (int m = 0; m < 12 && m < l.size(); ++m)
            add(l[m], m + 1);

    QHash<QString, QSet<int>> guessed;
    QList<QStringList> fullNames = {f.monthNames};
    if (!otherForms.isEmpty())
        fullNames << otherForms.first();
    for (const QStringList &l : fullNames)
        for (int m = 0; m < 12 && m < l.size(); ++m) {
            const QString full = foldCase(l[m], f);
            const QString three = firstLetters(full, 3);
            if (three.size() < full.size())
                guessed[three].insert(m + 1);
        }

    f.monthWords.clear();
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (it.value().size() == 1)
            f.monthWords.append(MonthWord{it.key(), *it.value().cbegin()});
    for (auto it = guessed.cbegin(); it != guessed.cend(); ++it)
        if (it.value().size() == 1 && !given.contains(it.key()))
            f.monthWords.append(MonthWord{it.key(), *it.value().cbegin()});
    // Longest first, so that "juillet" is tried before "juil" and "tháng 12"
    // before "tháng 1".
    std::sort(f.monthWords.begin(), f.monthWords.end(), [](const MonthWord &a, const MonthWord &b) {
        return a.folded.size() != b.folded.size() ? a.folded.size() > b.folded.size()
                                                  : a.folded < b.folded;
    });
}

RegionalFormat QtRegionalSettings::current() const
{
    // The system is asked on every call. What the snapshot is built from (the
    // locale, its short date and time formats and designators) is compared with
    // the last call's, and the snapshot is built again only when one of them
    // changed: building it costs two dozen month-name look-ups, and the clock
    // asks several times a second.
    const QLocale l = QLocale::system();
    Inputs now{l.name(), l.dateFormat(QLocale::ShortFormat), l.timeFormat(QLocale::ShortFormat),
               l.amText(), l.pmText()};
    QMutexLocker guard(&mLock);
    if (!mLastInputs || !(*mLastInputs == now)) {
        mLastFormat = fromLocale(l);
        mLastInputs = std::move(now);
    }
    return mLastFormat;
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
