#pragma once
// The notification icon's tip: "Tollbrook", the next enabled alarm or
// appointment and, while the countdown runs, the time left. The clock tick
// refreshes it once a second; the icon is told only when the text changed.

#include <QDateTime>
#include <QString>

class stdFAlarm;

class TrayTip {
public:
    // Composes the tip from the event table, the local time `now` the tick has
    // read and the countdown, and hands it to the icon when it differs from
    // the one shown.
    void refresh(stdFAlarm &window, const QDateTime &now);
    // The tip last handed to the icon.
    const QString &text() const { return mText; }

private:
    QString mText = QStringLiteral("Tollbrook");
};
