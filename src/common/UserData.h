#pragma once
// The per-user folder for the files the program makes itself: the default
// calendar "TempDefault.cal" and the fallback calendar "Calendar 1". Never the
// program's folder, which an installed program cannot write, and never the
// shared temporary folder, where another user's file of the same name would
// stand in the way.

#include <QString>

// The folder (created on demand).
QString fUserDataFolder();
// A file of that folder.
QString fUserDataFile(const QString &name);
