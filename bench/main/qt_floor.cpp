// The smallest Qt Widgets clock there can be: one label whose text is set once
// a second, or, with the argument "stopwatch", every 25 ms to a text like the
// stopwatch's "00:00:00:00". idle_cpu.sh runs it beside the program and xclock
// to show what the toolkit itself costs per wake-up, per repaint, in memory and
// up to its first window on the machine at hand.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTime>
#include <QTimer>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool stopwatch = argc > 1 && std::strcmp(argv[1], "stopwatch") == 0;

    QLabel label;
    label.setWindowTitle(QStringLiteral("qt_floor"));
    label.setText(QTime::currentTime().toString());
    label.resize(200, 50);
    label.show();

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!stopwatch) {
            label.setText(QTime::currentTime().toString());
            return;
        }
        const qint64 cs = elapsed.elapsed() / 10;
        label.setText(QStringLiteral("%1:%2:%3:%4")
                          .arg(cs / 360000, 2, 10, QLatin1Char('0'))
                          .arg(cs / 6000 % 60, 2, 10, QLatin1Char('0'))
                          .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
                          .arg(cs % 100, 2, 10, QLatin1Char('0')));
    });
    timer.start(stopwatch ? 25 : 1000);
    return app.exec();
}
