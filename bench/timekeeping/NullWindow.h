#pragma once
// A main window that shows nothing, for timing the timekeeping code alone.

#include "timekeeping/TimekeepingWindow.h"

class NullWindow final : public ITimekeepingWindow {
public:
    bool isMainWindowVisible() const override { return true; }
    bool isMinimized() const override { return false; }
    void setMessageCaption(const QString &) override { }
    void setDisplayCaption(int, const QString &) override { }
    void keepCaptionMinute() override { }
    void showCountdownState(CountdownState) override { }
    void showStopwatchState(StopwatchState) override { }
    void focusControl(Control) override { }
};
