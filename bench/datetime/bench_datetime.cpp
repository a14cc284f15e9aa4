// Nanoseconds per call of the date layer's hot paths: parsing a date-time
// text, the 12-hour time text, the duration text and one date spin step. Run
// under the US regional fake and under the real system locale (QLocale,
// asked on every call).
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "platform/FakeClock.h"
#include "platform/MessageBox.h"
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
    const QString texts[] = {QStringLiteral("12-12-2026 7:30 PM"), QStringLiteral("3/5/2003 13:07:09"),
                             QStringLiteral("1 March 1998")};
    const double parse = nsPerCall(
        [&](int i) {
            double d = 0;
            fTryParseDate(texts[i % 3], d);
            gSinkD = d;
        },
        200000);
    const double twelve = nsPerCall(
        [](int i) { gSinkI = int(f12HrFormattedTime((i % 1440) / 1440.0).size()); }, 200000);
    const double hmsc = nsPerCall([](int i) { gSinkI = int(fMsToHMSC(std::int64_t(i) * 37).size()); }, 1000000);
    const QString months[] = {QStringLiteral("January"), QStringLiteral("March"), QStringLiteral("December")};
    const double step = nsPerCall(
        [&](int i) {
            QString m, d, y;
            fIncrOrDecrDate(i % 2 ? 1 : -1, QStringLiteral("d"), months[i % 3], QStringLiteral("15"),
                            QStringLiteral("2003"), m, d, y);
            gSinkI = int(d.size());
        },
        50000);
    std::printf("%-22s parse %8.0f ns | f12HrFormattedTime %8.0f ns | fMsToHMSC %6.0f ns | fIncrOrDecrDate %8.0f ns\n",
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
    s.regional = nullptr; // the real QLocale::system() one
    {
        platform::ServicesScope scope(s);
        run("system locale (real)");
    }
    return msgbox.shown.empty() ? 0 : 1;
}
