/*
 * Answers screen queries from the primary screen, converting its logical DPI to twips per pixel,
 * and passes help requests to the one help viewer it holds.
 */
#include "QtDesktop.h"

#include "HelpViewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cmath>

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
    // A zero, negative or NaN dpi falls back to the 96-dpi value.
    if (!(dpi > 0))
        return 15;
    // There are 1440 twips to the inch: 96 dpi gives 15 and 120 gives 12, and the result is at
    // least 1 however high the dpi.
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

} // namespace platform
