#pragma once
// The desktop service on the toolkit: the primary screen, the beep and the
// program's own help window.

#include "HelpViewer.h"
#include "platform/Desktop.h"

namespace platform {

class QtDesktop final : public ProcessDesktop {
public:
    bool workAreaPixels(QRect &out) const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    void beep() override;
    void helpShowContents(const QString &helpFile, QWidget *owner) override;
    void helpQuit(const QString &helpFile) override;
    // The open help window, or null.
    QWidget *helpWindow() const { return mHelp.window(); }

private:
    HelpViewer mHelp;
};

} // namespace platform
