#include "Desktop.h"

#include "AppPaths.h"
#include "HelpViewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

bool QtDesktop::workAreaPixels(QRect &out) const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return false;
    out = s->availableGeometry();
    return out.isValid();
}

namespace {
int twipsPerPixel(double dpi)
{
    if (!(dpi > 0))
        return 15;
    return std::max(1, int(std::lround(1440.0 / dpi)));
}
} // namespace

int QtDesktop::twipsPerPixelX() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return twipsPerPixel(s ? s->logicalDotsPerInchX() : 96.0);
}

int QtDesktop::twipsPerPixelY() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return twipsPerPixel(s ? s->logicalDotsPerInchY() : 96.0);
}

void QtDesktop::beep()
{
    QApplication::beep();
}

void QtDesktop::helpShowContents(const QString &helpFile, QWidget *owner)
{
    // The help is HTML, shown in the program's own help window.
    mHelp.showContents(helpFile, owner);
}

void QtDesktop::helpQuit(const QString &)
{
    mHelp.close();
}

QString QtDesktop::programFolder() const
{
    return programDataFolder();
}

QString QtDesktop::userDataFolder() const
{
    return platform::userDataFolder();
}

QString QtDesktop::tempFolder() const
{
    return QDir::tempPath();
}

void QtDesktop::endProcess(int code)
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
