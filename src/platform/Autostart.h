#pragma once
// Starting the program at login: a desktop entry in the user's autostart folder.
// The entry's existence is the setting; nothing else records it.

#include <QString>

namespace platform {

// Whether this desktop has an autostart folder at all.
bool autostartAvailable();
// The entry's path ("<autostart folder>/brimwell.desktop"); empty when unavailable.
QString autostartEntryPath();
// Whether the entry exists.
bool autostartEnabled();
// Writes the entry (starting `program`) or removes it. On failure returns
// false and puts the reason in *error.
bool setAutostart(bool on, const QString &program, QString *error = nullptr);

// The entry's text for `program`, an absolute path. The entry starts the
// program with --hidden: at login it goes straight to the notification area.
QString autostartEntryText(const QString &program);
// `arg` as one argument of a desktop entry's Exec key (quoted where needed).
QString desktopExecArg(const QString &arg);

} // namespace platform
