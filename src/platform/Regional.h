#pragma once
// The user's regional date and time settings, as the date layer (src/datetime)
// needs them: the short-date order and separator, the time separator, the long
// time format (12- or 24-hour), the AM/PM designators, the month names in every
// form the language uses, the decimal sign and the two-digit-year window.
//
// The real implementation asks the user's locale (QLocale::system()) on every
// call and rebuilds its snapshot when the locale changed, so a change of the
// settings counts at the next call. Fakes with fixed settings (US, UK, German,
// year-first) serve the tests. When no regional service is installed,
// regional() answers with the real one.

#include <QString>
#include <QMutex>
#include <QStringList>
#include <optional>

namespace platform {

enum class DateOrder {
    MDY,
    DMY,
    YMD
};

// One way of writing a month that the date reader recognises: the text in
// folded case (foldCase) and the month, 1 to 12.
struct MonthWord {
    QString folded;
    int month = 0;
};

// One snapshot of the settings.
struct RegionalFormat {
    DateOrder order = DateOrder::MDY;
    // Short-date pattern in Qt's notation (d, dd, M, MM, MMM, MMMM, yy, yyyy;
    // text in single quotes is literal), for example "M/d/yyyy".
    QString shortDatePattern = QStringLiteral("M/d/yyyy");
    // The separator between the fields without invisible marks (direction
    // marks and other format characters); may be longer than one character.
    QString dateSeparator = QStringLiteral("/");
    // The separator as the locale writes it between the fields where that has
    // marks (Arabic "\u200F/"); used where a date is shown. Empty: the same
    // as dateSeparator.
    QString shownDateSeparator;
    QString timeSeparator = QStringLiteral(":");
    // Long time pattern in Qt's notation (h, hh 12-hour with AP, H, HH, m, mm,
    // s, ss, AP/ap = the designators), for example "h:mm:ss AP".
    QString longTimePattern = QStringLiteral("h:mm:ss AP");
    bool hour12 = true; // the long time uses a 12-hour clock
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");
    QStringList monthNames;   // 12 full names as a month stands alone, January first
    QStringList monthAbbrevs; // 12 short forms
    // Every form of the month names the reader accepts, longest first (see
    // setMonthWords).
    QList<MonthWord> monthWords;
    bool turkicCase = false;         // dotted and dotless i (tr, az)
    bool accentlessCapitals = false; // capitals drop the accents (el)
    QChar decimalSign = QLatin1Char('.');
    // Two-digit years yy are read as the year in [twoDigitYearMax - 99, twoDigitYearMax].
    int twoDigitYearMax = 2029;
};

class IRegionalSettings {
public:
    virtual ~IRegionalSettings() = default;
    // The current settings; the real implementation asks the system every time.
    virtual RegionalFormat current() const = 0;
};

// The user's locale through QLocale::system(), asked again on every call.
class QtRegionalSettings final : public IRegionalSettings {
public:
    RegionalFormat current() const override;
    // The snapshot for any locale (used by current() with QLocale::system()).
    static RegionalFormat fromLocaleName(const QString &name);

private:
    // What the last snapshot was built from, and the snapshot: current() builds
    // it again only when one of these changed.
    struct Inputs {
        QString name, date, time, am, pm;
        bool operator==(const Inputs &) const = default;
    };
    mutable QMutex mLock;
    mutable std::optional<Inputs> mLastInputs;
    mutable RegionalFormat mLastFormat;
};

// English month names, full and three-letter.
QStringList englishMonthNames();
QStringList threeLetterForms(const QStringList &fullNames);

// A text as month words are compared: invisible marks (joiners, direction
// marks) removed, composed (NFC), in lower case under the language's case
// rules: in Turkish and Azeri "I" is the capital of "ı" and "İ" that of "i";
// in Greek, where capitals drop the accents, accents are dropped; a final
// sigma counts as a sigma.
QString foldCase(const QString &text, const RegionalFormat &rules);

// Fills f.monthWords from f.monthNames, f.monthAbbrevs and `otherForms` (more
// lists of 12, e.g. the forms used inside a date). Short forms are taken with
// and without their full stop; the first three letters of each full name are
// added where they name one month only. A text that would name two months is
// left out: the reader does not guess.
void setMonthWords(RegionalFormat &f, const QList<QStringList> &otherForms = {});

// The regional service in force.
const IRegionalSettings &regional();

} // namespace platform
