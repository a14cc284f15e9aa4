#pragma once
// A main window that shows nothing, for timing the timekeeping code alone.

#include "TimekeepingWindow.h"

class NullWindow final : public ITimekeepingWindow {
public:
    bool isMainWindowVisible() const override { return true; }
    bool isMinimized() const override { return false; }
    void setMessageCaption(const QString &) override {}
    QString messageCaption() const override { return {}; }
    void setDisplayCaption(int, const QString &) override {}
    QString displayCaption(int) const override { return {}; }
    QString windowCaption() const override { return {}; }
    void setCaptionTime() override {}
    void setControlEnabled(Control, bool) override {}
    bool controlEnabled(Control) const override { return true; }
    void focusControl(Control) override {}
};
