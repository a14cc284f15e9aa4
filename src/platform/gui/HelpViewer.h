#pragma once
// The program's help viewer: one window that shows an HTML help file, with
// Contents, Back and Forward. It is not modal; the program goes on beside it.
// Links inside the help are followed in the window, links to the web open in
// the desktop's browser.

#include <QPointer>
#include <QString>

class QWidget;

namespace platform {

class HelpWindow;

// Keeps the one help window (the desktop service holds the program's viewer).
class HelpViewer {
public:
    HelpViewer();
    // A help window that is still open goes with the viewer.
    ~HelpViewer();
    HelpViewer(const HelpViewer &) = delete;
    HelpViewer &operator=(const HelpViewer &) = delete;

    // Shows the help file from its beginning, opening the window or bringing
    // it to the front. A missing file is said so in the window itself. A new
    // window is owned by `owner` (the main window): it stays a window of its
    // own but has no taskbar button, and goes with its owner.
    void showContents(const QString &helpFile, QWidget *owner = nullptr);
    // Closes the help window if it is open.
    void close();
    // The open help window, or null.
    QWidget *window() const;

private:
    QPointer<HelpWindow> mWindow;
};

} // namespace platform
