#pragma once
// Where the program finds its own files and keeps the user's.

#include <QString>

namespace platform {

// The folder of the program's read-only data (the standard chimes and the
// help). Installed, that is the data folder beside the program's bin folder
// (<prefix>/share/brimwell); run from the build tree, the program's own folder.
QString programDataFolder();

// The folder, relative to the folder of the installed program, where the
// install puts the program's data.
inline constexpr const char *kInstalledDataFromBin = "../share/brimwell";

// The full path of the program's own file `name` (a chime, the help): in the
// program's data folder as the desktop service in force reports it.
QString programFilePath(const QString &name);

// The per-user folder for the files the program makes itself (the default
// calendars): <data home>/Brimwell, e.g. ~/.local/share/Brimwell. Created on
// demand; empty when it cannot be made.
QString userDataFolder();

// The user's autostart folder: $XDG_CONFIG_HOME/autostart (~/.config/autostart).
// Empty where the desktop has no such folder.
QString autostartFolder();

} // namespace platform
