// The clock tick on the real Qt timers, with real modal boxes: alarm A's pop-up
// stays open while B falls due, as a user leaving a box open would see it. The
// fake clock's tests of the same case (test_scheduler) rest on the fake timers
// behaving as these do; this shows that they agree.
//
// Time of day runs 500 times faster than the real clock (a real millisecond is
// half a second), so a minute passes in 120 ms while the timers, the event loops
// and the boxes are the real ones.
#include "TimekeepingFixture.h"

#include "platform/Timers.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

namespace {

class FastClock final : public platform::IClock {
public:
    explicit FastClock(QDateTime start) : mStart(std::move(start)) { mElapsed.start(); }
    void restart() { mElapsed.restart(); }
    QDateTime nowLocal() const override { return mStart.addMSecs(mElapsed.elapsed() * kSpeed); }
    std::int64_t epochMs() const override
    {
        return mStart.toMSecsSinceEpoch() + mElapsed.elapsed() * kSpeed;
    }
    std::int64_t monotonicMs() const override { return mElapsed.elapsed(); }
    std::int64_t awakeMs() const override { return mElapsed.elapsed(); }
    static constexpr int kSpeed = 500;

private:
    QDateTime mStart;
    QElapsedTimer mElapsed;
};

// Real message boxes, each closed by a single-shot timer: A's after 300 real ms
// (two and a half minutes of the clock), the others after 60.
class RealBoxes final : public platform::IMessageBoxPresenter {
public:
    int show(const QString &shownPrompt, int, const QString &title) override
    {
        const QString prompt = shownPrompt; // the caller's text may change while the box is open
        opened.push_back(prompt);
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        QMessageBox box(QMessageBox::Information, title, prompt);
        QPointer<QMessageBox> guard(&box);
        QTimer::singleShot(prompt.contains(QLatin1String("   A\r\n")) ? 300 : 60, &box, [guard] {
            if (guard)
                guard->done(QMessageBox::Ok);
        });
        box.exec();
        --depth;
        closed.push_back(prompt);
        return platform::vbOK;
    }
    QStringList opened, closed;
    int depth = 0, maxDepth = 0;
};

} // namespace

class TestSchedulerRealTimer : public QObject {
    Q_OBJECT
private slots:
    void alarmSoundsWhileAnotherAlarmsPopUpIsOpen()
    {
        TimekeepingFixture fx;
        FastClock clock(QDateTime(QDate(2026, 12, 12), QTime(7, 29, 55)));
        platform::QtTimerSource timers;
        platform::EventLoopWaiter waiter;
        RealBoxes boxes;
        fx.env.services.clock = &clock;
        fx.env.services.timers = &timers;
        fx.env.services.waiter = &waiter;
        fx.env.services.msgbox = &boxes;
        fx.env.install();
        fx.window.visible = false; // in the notification area
        fx.tk.gbPopUpMessages = true;
        const QString a = fx.chime("a.mid"), b = fx.chime("b.mid");
        fx.setTable(
            {TimekeepingFixture::alarm(7, 30, "A", a), TimekeepingFixture::alarm(7, 31, "B", b)});

        platform::PeriodicTimer tick(timers, clock);
        int ticks = 0, ticksWhileAOpen = 0;
        connect(&tick, &platform::PeriodicTimer::Timer, [&] {
            ++ticks;
            if (boxes.depth > 0)
                ++ticksWhileAOpen;
            fx.scan();
        });
        tick.setInterval(20); // ten seconds of the fast clock
        {
            // The first box of a run loads fonts and styles for a good while, in
            // which no event loop runs; do that before the clock starts.
            QMessageBox warmUp(QMessageBox::Information, QStringLiteral("Tollbrook 2000"),
                               QStringLiteral("warm-up"));
            warmUp.show();
            QCoreApplication::processEvents();
        }
        clock.restart();
        tick.setEnabled(true);
        // 07:29:55 to 07:35: A at 07:30 stays open 150 s, B falls due inside it.
        QTRY_VERIFY_WITH_TIMEOUT(clock.nowLocal().time() >= QTime(7, 35) && boxes.depth == 0, 5000);
        tick.setEnabled(false);

        QCOMPARE(boxes.opened.size(), 2);
        QVERIFY(boxes.opened[0].startsWith(QStringLiteral("Alarm\r\n   A")));
        QVERIFY(boxes.opened[1].startsWith(QStringLiteral("Alarm\r\n   B")));
        QCOMPARE(boxes.maxDepth, 2); // B's box opened on top of A's
        QCOMPARE(boxes.closed, (QStringList{boxes.opened[1], boxes.opened[0]})); // B's closed inside A's
        QCOMPARE(fx.plays(), (QStringList{a, b}));                               // each exactly once
        QVERIFY2(ticksWhileAOpen >= 3, qPrintable(QString::number(ticksWhileAOpen)));
    }
};

QTEST_MAIN(TestSchedulerRealTimer)
#include "test_scheduler_realtimer.moc"
