// Nanoseconds per call of the date layer's hot paths: parsing a date-time
// text, the 12-hour time text, the duration text and one date spin step. Run
// under the US regional fake, under the settings of three more locales (a
// year-first one whose month names hold digits, one with direction marks and
// one whose month names carry prepositions and marks) and under the real
// system locale (QLocale, asked on every call).
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "platform/FakeClock.h"
#include "platform/Fakes.h"
#include "platform/Regional.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

namespace {
volatile double gSinkD = 0;
volatile int gSinkI = 0;

template <class F>
double nsPerCall(F &&f, int iterations)
{
    for (int i = 0; i < iterations / 10; ++i)
        f(i); // warm-up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        f(i);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / iterations;
}

void run(const char *label)
{
    // The same three texts in every locale: today's fixed form with a time,
    // a numeric date in the locale's order with a time, a date with a month name.
    const QString texts[] = {QStringLiteral("12-12-2026 7:30 PM"),
                             fDispDMY(fDateFromParts(2003, 3, 5)) + QStringLiteral(" 13:07:09"),
                             QStringLiteral("1 ") + MonthName(3) + QStringLiteral(" 1998")};
    const double parse = nsPerCall(
        [&](int i) {
            SerialDate d;
            fTryParseDate(texts[i % 3], d);
            gSinkD = d.days();
        },
        200000);
    const double twelve = nsPerCall(
        [](int i) { gSinkI = int(f12HrFormattedTime(SerialDate((i % 1440) / 1440.0)).size()); }, 200000);
    const double hmsc
        = nsPerCall([](int i) { gSinkI = int(fMsToHMSC(std::int64_t(i) * 37).size()); }, 1000000);
    const QString months[] = {MonthName(1), MonthName(3), MonthName(12)};
    const DateSpinState spin; // no date window: nothing to stop
    const double step = nsPerCall(
        [&](int i) {
            QString m, d, y;
            fIncrOrDecrDate(i % 2 ? 1 : -1, QStringLiteral("d"), months[i % 3], QStringLiteral("15"),
                            QStringLiteral("2003"), m, d, y, spin);
            gSinkI = int(d.size());
        },
        50000);
    std::printf("%-26s parse %8.0f ns | f12HrFormattedTime %8.0f ns | fMsToHMSC %6.0f ns | "
                "fIncrOrDecrDate %8.0f ns\n",
                label, parse, twelve, hmsc, step);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::FakeClock clock;
    platform::RecordingMessageBoxPresenter msgbox;
    platform::FakeRegional us(platform::FakeRegional::us());
    platform::Services s;
    s.clock = &clock;
    s.timers = &clock;
    s.waiter = &clock;
    s.msgbox = &msgbox;
    s.regional = &us;
    {
        platform::ServicesScope scope(s);
        run("US fake");
    }
    for (const char *name : {"ja_JP", "ar_EG", "ca_ES"}) {
        platform::FakeRegional other(
            platform::QtRegionalSettings::fromLocaleName(QString::fromLatin1(name)));
        s.regional = &other;
        platform::ServicesScope scope(s);
        run(qPrintable(QStringLiteral("%1 settings").arg(QString::fromLatin1(name))));
    }
    s.regional = nullptr; // the real QLocale::system() one
    {
        platform::ServicesScope scope(s);
        run("system locale (real)");
    }
    return msgbox.shown.empty() ? 0 : 1;
}
