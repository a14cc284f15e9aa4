#pragma once
// Test fixture for the date layer: the fake platform services of TestServices
// plus fixed regional settings (US, UK, German or year-first).

#include "FakeDateSpinWindows.h"
#include "TestServices.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "platform/Regional.h"

#include <QString>
#include <QTest>

Q_DECLARE_METATYPE(SerialDate)

namespace QTest {
template <>
inline char *toString(const SerialDate &t)
{
    return QTest::toString(t.days());
}
} // namespace QTest

// A date moved by a number of days (a time of day added, for example).
inline SerialDate operator+(SerialDate d, double days)
{
    return SerialDate(d.days() + days);
}

enum class Loc {
    US,
    UK,
    DE,
    YMD
};

inline platform::RegionalFormat formatOf(Loc l)
{
    switch (l) {
    case Loc::US:
        return platform::FakeRegional::us();
    case Loc::UK:
        return platform::FakeRegional::uk();
    case Loc::DE:
        return platform::FakeRegional::german();
    case Loc::YMD:
        return platform::FakeRegional::yearFirst();
    }
    return platform::FakeRegional::us();
}

inline const char *nameOf(Loc l)
{
    switch (l) {
    case Loc::US:
        return "US";
    case Loc::UK:
        return "UK";
    case Loc::DE:
        return "DE";
    case Loc::YMD:
        return "YMD";
    }
    return "?";
}

struct DtEnv : TestServices, FakeDateSpinWindows {
    platform::FakeRegional fakeRegional;

    explicit DtEnv(Loc l = Loc::US, QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 0)))
        : TestServices(std::move(start)), fakeRegional(formatOf(l))
    {
        services.regional = &fakeRegional;
        install();
    }
    void setLocale(Loc l) { fakeRegional.format = formatOf(l); }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto &b : msgbox.shown)
            out << b.prompt;
        return out;
    }
};

inline SerialDate D(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return fDateFromParts(y, m, d, h, n, s);
}
