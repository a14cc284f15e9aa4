#pragma once
// The program's help viewer: one window that shows an HTML help file, with
// Contents, Back and Forward. It is not modal; the program goes on beside it.
// Links inside the help are followed in the window, links to the web open in
// the desktop's browser.

#include <QString>

class QWidget;

namespace platform {

// Shows the help file from its beginning, opening the window or bringing it to
// the front. A missing file is said so in the window itself. The window is
// owned by `owner` (the main window): it stays a window of its own but has
// no taskbar button, and goes with its owner.
void showHelpContents(const QString &helpFile, QWidget *owner = nullptr);
// Closes the help window if it is open.
void closeHelp();
// The open help window, or null.
QWidget *helpWindow();

} // namespace platform
