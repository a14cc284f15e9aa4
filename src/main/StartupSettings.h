#pragma once
// The stored settings the main window starts with. A stored value that cannot
// be used is replaced by its default, the default is stored for the next start,
// and the value is named in `reset` so that start-up can name them all in one
// box rather than one technical report per value.

#include <QString>
#include <QStringList>
#include <cstdint>

struct StartupSettings {
    std::int32_t backColor = 0;     // "BackColor": the displays' background
    std::int32_t foreColor = 65280; // "ForeColor": the displays' digits
    QString countdownTime;          // "CtDnTime" as hh:mm:ss
    QStringList reset;              // the settings replaced, as the user is told
};

// The display colours and the countdown time.
StartupSettings ReadStartupSettings();
// The stored count of recent files; a damaged one is stored anew and named in
// `reset`.
void ReviewRecentFileCount(QStringList &reset);
// One box naming every setting that was reset; nothing when none was.
void ReportResetSettings(const QStringList &reset);
// A setting of the program's section, or `def` when it is not stored.
QString StartSetting(const QString &section, const QString &def);
