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
    showHelpContents(helpFile, owner);
}

void QtDesktop::helpQuit(const QString &)
{
    closeHelp();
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
    // Settings are flushed on every write; end without running further handlers.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace platform
