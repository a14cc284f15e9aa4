#include "HelpViewer.h"
#include "WindowShell.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace platform {

namespace {

// The page's text. Tab and Shift+Tab step through the links of the page and
// leave it after the last (or before the first) one. A plain browser answers
// Shift+Tab with no link chosen (just arrived, at the top of the page) by
// jumping to the page's last link, which keeps a keyboard user away from the
// toolbar; here it goes to the toolbar's last button that can take the focus.
class HelpText final : public QTextBrowser {
public:
    HelpText(QToolBar *bar, QWidget *parent) : QTextBrowser(parent), mBar(bar) { }

protected:
    bool focusNextPrevChild(bool next) override
    {
        if (!next && !textCursor().hasSelection() && mBar) {
            const QList<QAction *> actions = mBar->actions();
            for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
                QWidget *button = mBar->widgetForAction(*it);
                if (button && button->isVisible() && button->isEnabled()
                    && (button->focusPolicy() & Qt::TabFocus)) {
                    button->setFocus(Qt::BacktabFocusReason);
                    return true;
                }
            }
        }
        return QTextBrowser::focusNextPrevChild(next);
    }

private:
    QPointer<QToolBar> mBar;
};

} // namespace

class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
    {
        setObjectName(QStringLiteral("HelpViewer"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Help"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout->addWidget(bar);
        mBrowser = new HelpText(bar, this);
        mBrowser->setObjectName(QStringLiteral("helpText"));
        mBrowser->setAccessibleName(QStringLiteral("Help text"));
        mBrowser->setOpenExternalLinks(true);
        layout->addWidget(mBrowser);

        QAction *contents = bar->addAction(QStringLiteral("&Contents"));
        QAction *back = bar->addAction(QStringLiteral("&Back"));
        QAction *forward = bar->addAction(QStringLiteral("&Forward"));
        contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
        back->setShortcut(QKeySequence::Back);
        forward->setShortcut(QKeySequence::Forward);
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(contents, &QAction::triggered, mBrowser, &QTextBrowser::home);
        connect(back, &QAction::triggered, mBrowser, &QTextBrowser::backward);
        connect(forward, &QAction::triggered, mBrowser, &QTextBrowser::forward);
        connect(mBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        connect(mBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        // The toolbar is reached by Tab after the last link of the page and by
        // Shift+Tab from the top of the page; Esc closes the window.
        for (QAction *a : {contents, back, forward})
            if (QWidget *b = bar->widgetForAction(a))
                b->setFocusPolicy(Qt::TabFocus);
        auto *closeKey = new QAction(QStringLiteral("Close"), this);
        closeKey->setShortcut(QKeySequence(Qt::Key_Escape));
        closeKey->setShortcutContext(Qt::WindowShortcut);
        addAction(closeKey);
        connect(closeKey, &QAction::triggered, this, &QWidget::close);
        connect(mBrowser, &QTextBrowser::sourceChanged, this, [this] {
            const QString t = mBrowser->documentTitle();
            setWindowTitle(t.isEmpty() ? QStringLiteral("Help") : t);
        });
        // About 60 characters a line at the default font: easy to read beside the clock.
        resize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 36);
    }

    void showFile(const QString &file)
    {
        if (QFileInfo(file).isFile()) {
            if (mBrowser->source() == QUrl::fromLocalFile(file))
                mBrowser->home();
            else
                mBrowser->setSource(QUrl::fromLocalFile(file));
            return;
        }
        mBrowser->clearHistory();
        mBrowser->setSource(QUrl());
        mBrowser->setHtml(QStringLiteral("<h2>Help is missing</h2><p>The help file <b>%1</b> could not "
                                         "be found. It belongs in the program's folder, beside the "
                                         "program; building or installing the program again puts "
                                         "it back.</p>")
                              .arg(file.toHtmlEscaped()));
        setWindowTitle(QStringLiteral("Help"));
    }

private:
    QTextBrowser *mBrowser = nullptr;
};

HelpViewer::HelpViewer() = default;

HelpViewer::~HelpViewer()
{
    delete mWindow.data();
}

void HelpViewer::showContents(const QString &helpFile, QWidget *owner)
{
    if (!mWindow)
        mWindow = new HelpWindow(owner);
    mWindow->showFile(helpFile);
    mWindow->show();
    if (mWindow->parentWidget())
        setSkipTaskbar(mWindow);
    mWindow->raise();
    mWindow->activateWindow();
}

void HelpViewer::close()
{
    // The closed window is deleted when the event loop next runs; it is let
    // go of now, so help asked for before then opens a new window instead of
    // showing the one about to go.
    if (QWidget *window = mWindow.data()) {
        mWindow = nullptr;
        window->close();
    }
}

QWidget *HelpViewer::window() const
{
    return mWindow.data();
}

} // namespace platform
