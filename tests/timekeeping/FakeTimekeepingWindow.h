#pragma once
// A main-window double for the timekeeping code: the message line, the four
// display captions, the window caption and the countdown and stopwatch controls,
// with the controls in their start-up state.

#include "TimekeepingWindow.h"

#include <QStringList>
#include <map>

class FakeTimekeepingWindow final : public ITimekeepingWindow {
public:
    FakeTimekeepingWindow()
    {
        for (int c = CmdStartCtDn; c <= MnuClearSWatch; ++c)
            enabled[Control(c)] = true;
        enabled[CmdPauseCtDn] = enabled[CmdQuitCtDn] = false;
        enabled[CmdStopSWatch] = enabled[CmdClearSWatch] = false;
        displays[3] = QStringLiteral("00:00:00:00");
    }

    bool isMainWindowVisible() const override { return visible; }
    bool isMinimized() const override { return minimized; }
    void setMessageCaption(const QString &t) override { message = t; }
    QString messageCaption() const override { return message; }
    void setDisplayCaption(int i, const QString &t) override
    {
        displays[i] = t;
        ++displaySets[i];
    }
    QString displayCaption(int i) const override { return displays[i]; }
    QString windowCaption() const override { return caption; }
    void setCaptionTime() override { ++captionTimeCalls; }
    void setControlEnabled(Control c, bool on) override { enabled[c] = on; }
    bool controlEnabled(Control c) const override { return enabled.at(c); }
    void focusControl(Control c) override { focused.push_back(c); }

    bool visible = true;
    bool minimized = false;
    QString message;
    QString displays[4];
    int displaySets[4] = {0, 0, 0, 0};
    QString caption = QStringLiteral("Tollbrook");
    int captionTimeCalls = 0;
    std::map<Control, bool> enabled;
    std::vector<Control> focused;
};
