#pragma once
// The user's regional date and time settings, as the date layer (src/datetime)
// needs them: the short-date order and separator, the time separator, the long
// time format (12- or 24-hour), the AM/PM designators, the month names and the
// two-digit-year window.
//
// The real implementation reads the user's locale (QLocale::system()) on every
// call and caches nothing, so a change of the settings counts at the next call.
// Fakes with fixed settings (US, UK, German, year-first) serve the tests.
// When no regional service is installed, regional() answers with the real one.

#include <QString>
#include <QStringList>

namespace platform {

enum class DateOrder { MDY, DMY, YMD };

// One snapshot of the settings.
struct RegionalFormat {
    DateOrder order = DateOrder::MDY;
    // Short-date pattern in Qt's notation (d, dd, M, MM, MMM, MMMM, yy, yyyy;
    // text in single quotes is literal), for example "M/d/yyyy".
    QString shortDatePattern = QStringLiteral("M/d/yyyy");
    QString dateSeparator = QStringLiteral("/");   // may be longer than one character
    QString timeSeparator = QStringLiteral(":");
    // Long time pattern in Qt's notation (h, hh 12-hour with AP, H, HH, m, mm,
    // s, ss, AP/ap = the designators), for example "h:mm:ss AP".
    QString longTimePattern = QStringLiteral("h:mm:ss AP");
    bool hour12 = true;                            // the long time uses a 12-hour clock
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");
    QStringList monthNames;                        // 12 full names, January first
    QStringList monthAbbrevs;                      // 12 three-letter forms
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
};

// English month names, full and three-letter.
QStringList englishMonthNames();
QStringList threeLetterForms(const QStringList &fullNames);

// The regional service in force.
const IRegionalSettings &regional();

} // namespace platform
