#pragma once
// Message boxes on the toolkit: the box for a style, and the presenter the
// program shows its boxes through.

#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>
#include <memory>

class QMessageBox;
class QWidget;

namespace platform {

// The box for a style, ready to run: the style's standard icon and buttons, the
// prompt as plain text (a message "<b>Pay rent</b>" shows its angle brackets),
// and wide enough for the window manager to show the whole title.
std::unique_ptr<QMessageBox> fNewMessageBox(const QString &prompt, int style, const QString &title,
                                            QWidget *parent = nullptr);
// The width in pixels a window needs for its title bar to show `title` whole:
// the title in a bold font a little larger than the program's, the window
// icon and the title bar's buttons.
int fTitleBarWidth(const QString &title);

// QMessageBox with the platform's icons and buttons for the style.
class QtMessageBoxPresenter final : public IMessageBoxPresenter {
public:
    int show(const QString &prompt, int style, const QString &title) override;
    int showChoice(const QString &prompt, int style, const QString &title,
                   const QStringList &captions) override;
};

} // namespace platform
