#pragma once
// A main-window double for the timekeeping code: the message line, the four
// display captions, how often it was asked to keep its minimised caption's
// minute, and the countdown and stopwatch states it was told, in order.

#include "timekeeping/TimekeepingWindow.h"

#include <QStringList>
#include <vector>

class FakeTimekeepingWindow final : public ITimekeepingWindow {
public:
    FakeTimekeepingWindow() { displays[3] = QStringLiteral("00:00:00:00"); }

    bool isMainWindowVisible() const override { return visible; }
    bool isMinimized() const override { return minimized; }
    void setMessageCaption(const QString &t) override { message = t; }
    void setDisplayCaption(int i, const QString &t) override
    {
        displays[i] = t;
        ++displaySets[i];
    }
    void keepCaptionMinute() override { ++keepCaptionCalls; }
    void showCountdownState(CountdownState s) override { countdownStates.push_back(s); }
    void showStopwatchState(StopwatchState s) override { stopwatchStates.push_back(s); }
    void focusControl(Control c) override { focused.push_back(c); }

    bool visible = true;
    bool minimized = false;
    QString message;
    QString displays[4];
    int displaySets[4] = {0, 0, 0, 0};
    int keepCaptionCalls = 0;
    std::vector<CountdownState> countdownStates;
    std::vector<StopwatchState> stopwatchStates;
    std::vector<Control> focused;
};
