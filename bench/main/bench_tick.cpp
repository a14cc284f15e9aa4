// Cost of one clock tick of the main window: the early-end path (a tick within
// the same second as the last full one) and the full path (a new second: scan
// and display), in ns per tick. Runs on the offscreen platform with fake time.
#include "main/stdFAlarm.h"
#include "TestServices.h"

#include <QApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestServices env(QDateTime(QDate(2026, 12, 12), QTime(10, 5, 9)));
    Session session;
    session.modalShow = [](QWidget *) {};
    auto *w = new stdFAlarm(session);
    w->Form_Load();
    w->Form_Activate();
    w->tmrTollbrook_Timer(0); // first full tick

    using clock = std::chrono::steady_clock;
    const int n = 200000;
    auto t0 = clock::now();
    for (int i = 0; i < n; ++i)
        w->tmrTollbrook_Timer(0);
    const double early = std::chrono::duration<double, std::nano>(clock::now() - t0).count() / n;

    const int m = 20000;
    t0 = clock::now();
    for (int i = 0; i < m; ++i) {
        env.clock.setWallClock(env.clock.nowLocal().addSecs(1));
        w->tmrTollbrook_Timer(0);
    }
    const double full = std::chrono::duration<double, std::nano>(clock::now() - t0).count() / m;

    std::printf("clock tick, early end (same second): %10.0f ns\n", early);
    std::printf("clock tick, full (new second, redraw): %8.0f ns\n", full);
    std::printf("display 0 shows: %s\n", qPrintable(w->displayCaption(0)));
    return 0;
}
