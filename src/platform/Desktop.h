#pragma once
// Desktop services: the work area (the screen less panels and task bars) in
// twips, the system beep, the help viewer, the program's and the temporary
// folder, and ending the process.

#include "HelpViewer.h"

#include <QRect>
#include <QString>
#include <vector>

class QWidget;

namespace platform {

class IDesktop {
public:
    virtual ~IDesktop() = default;
    // Work area in pixels; false when it cannot be had.
    virtual bool workAreaPixels(QRect &out) const = 0;
    // Twips per pixel in x and y (15 at 96 dots per inch).
    virtual int twipsPerPixelX() const = 0;
    virtual int twipsPerPixelY() const = 0;
    virtual void beep() = 0;
    // The help viewer: show the contents of a help file, or close it.
    virtual void helpShowContents(const QString &helpFile, QWidget *owner) = 0;
    virtual void helpQuit(const QString &helpFile) = 0;
    // The program's data folder (its chimes and help: the installed data
    // folder, or the program's own folder in the build tree), the system's
    // temporary folder, and the user's own data folder for the files the
    // program makes itself (empty when none can be made).
    virtual QString programFolder() const = 0;
    virtual QString tempFolder() const = 0;
    virtual QString userDataFolder() const = 0;
    // Ends the process at once with the exit code.
    virtual void endProcess(int code) = 0;
};

class QtDesktop final : public IDesktop {
public:
    bool workAreaPixels(QRect &out) const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    void beep() override;
    void helpShowContents(const QString &helpFile, QWidget *owner) override;
    void helpQuit(const QString &helpFile) override;
    QString programFolder() const override;
    QString tempFolder() const override;
    QString userDataFolder() const override;
    void endProcess(int code) override;

private:
    HelpViewer mHelp;
};

} // namespace platform
