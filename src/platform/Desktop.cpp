#include "Desktop.h"

#include "AppPaths.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace platform {

QString ProcessDesktop::programFolder() const
{
    return programDataFolder();
}

QString ProcessDesktop::userDataFolder() const
{
    return platform::userDataFolder();
}

QString ProcessDesktop::tempFolder() const
{
    return QDir::tempPath();
}

void ProcessDesktop::endProcess(int code)
{
    // The process ends here, at once, rather than by returning from main.
    // ExitApp is reached from inside handlers that are still running -- the
    // Exit command under a menu, the close of the main window, a date window's
    // spin handler inside its own wait loop -- and by then it has unloaded
    // every window. Returning would resume each of those callers on windows
    // that are gone, and then run the destructors of objects (the services set
    // up in main, Qt's statics) that the unloaded windows' pending events may
    // still reach. Nothing is lost by not returning: settings are flushed on
    // every write, the main window's unload (which ExitApp's unloading runs)
    // has already asked whether to save a changed calendar, and the output
    // streams are flushed just below. The memory left is the system's to take
    // back; tests never come here (their desktop only records the call).
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
