// The help window and the help that ships beside the program: the help is
// found in the program's folder, its internal links all lead somewhere, the
// window follows them and comes back to the contents, one window serves every
// request, a missing file is said so, and closing the help closes the window.
#include "platform/Desktop.h"
#include "platform/HelpViewer.h"
#include "platform/QtDesktop.h"

#include <QAction>
#include <QToolButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <set>

using namespace platform;

namespace {

QString shippedHelp()
{
    // Tests are built into the program's folder, so the help lies beside them.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Brimwell.html");
}

QTextBrowser *browser(const HelpViewer &help)
{
    QWidget *w = help.window();
    return w ? w->findChild<QTextBrowser *>(QStringLiteral("helpText")) : nullptr;
}

QAction *toolbarAction(const HelpViewer &help, const QString &text)
{
    for (QAction *a : help.window()->findChild<QToolBar *>()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

    std::unique_ptr<HelpViewer> help;

private slots:
    void init() { help = std::make_unique<HelpViewer>(); }
    void cleanup()
    {
        help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!help->window());
        help.reset();
    }

    void theHelpShipsBesideTheProgramAndEveryLinkLeadsSomewhere()
    {
        QFile f(shippedHelp());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(shippedHelp()));
        const QString html = QString::fromUtf8(f.readAll());
        std::set<QString> ids;
        static const QRegularExpression idRe(QStringLiteral("\\bid=\"([^\"]+)\""));
        for (auto it = idRe.globalMatch(html); it.hasNext();)
            ids.insert(it.next().captured(1));
        static const QRegularExpression hrefRe(QStringLiteral("href=\"#([^\"]+)\""));
        int links = 0;
        for (auto it = hrefRe.globalMatch(html); it.hasNext(); ++links) {
            const QString target = it.next().captured(1);
            QVERIFY2(ids.count(target), qPrintable(QStringLiteral("no section for link #") + target));
        }
        QVERIFY(links > 10);
        // Every section is listed in the contents.
        for (const QString &id : ids)
            if (id != QLatin1String("top"))
                QVERIFY2(html.contains(QStringLiteral("<li><a href=\"#") + id + QLatin1Char('"')),
                         qPrintable(QStringLiteral("section not in the contents: ") + id));
    }

    void showsTheHelpFollowsLinksAndGoesBackToTheContents()
    {
        help->showContents(shippedHelp());
        QWidget *w = help->window();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Tollbrook 2000 Help"));
        QTextBrowser *b = browser(*help);
        QCOMPARE(b->source(), QUrl::fromLocalFile(shippedHelp()));
        QVERIFY(b->toPlainText().contains(QStringLiteral("Setting alarms")));

        QAction *back = toolbarAction(*help, QStringLiteral("&Back"));
        QVERIFY(back && !back->isEnabled());
        QUrl section = QUrl::fromLocalFile(shippedHelp());
        section.setFragment(QStringLiteral("countdown"));
        b->setSource(section);
        QVERIFY(back->isEnabled());
        back->trigger();
        QCOMPARE(b->source(), QUrl::fromLocalFile(shippedHelp()));

        // Asking again brings the one window back to the contents.
        b->setSource(section);
        help->showContents(shippedHelp());
        QCOMPARE(help->window(), w);
        QCOMPARE(b->source(), QUrl::fromLocalFile(shippedHelp()));
        QCOMPARE(QApplication::topLevelWidgets().count(w), 1);
    }

    // Owned by the main window: a window of its own, without a taskbar
    // button, that goes with its owner.
    // By keyboard: Tab leaves the text after its last link and reaches the
    // toolbar; Alt+C goes back to the contents from anywhere; Esc closes the
    // window.
    void theToolbarIsReachedByTabAndEscCloses()
    {
        help->showContents(shippedHelp(), nullptr);
        QWidget *w = help->window();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTextBrowser *text = browser(*help);
        QStringList reached;
        for (QAction *a : w->findChild<QToolBar *>()->actions()) {
            QWidget *b = w->findChild<QToolBar *>()->widgetForAction(a);
            QVERIFY(b->focusPolicy() & Qt::TabFocus);
            reached << a->text();
        }
        QCOMPARE(reached, (QStringList{"&Contents", "&Back", "&Forward"}));
        // Tab through every link of the page: the focus leaves the text.
        text->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 500 && text->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!text->hasFocus());
        QVERIFY(qobject_cast<QToolBar *>(QApplication::focusWidget()->parentWidget()));
        // Alt+C: back to the contents after a link was followed.
        text->setSource(QUrl(text->source().toString() + QStringLiteral("#keyboard")));
        QVERIFY(text->source().hasFragment());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(!text->source().hasFragment());
        QPointer<QWidget> window(w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window || !window->isVisible());
    }

    // The focus by Tab (T) and Shift+Tab (B) from the top of the page: the
    // toolbar comes before the page and after it, the links of the page in
    // between; a disabled button (Back before any link was followed, Forward
    // before going back) is passed over.
    void focusOrder_data()
    {
        QTest::addColumn<bool>("linkFollowed"); // Back enabled
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Shift+Tab from the top") << false << "B"
                                                << "&Contents";
        QTest::newRow("Shift+Tab from the top, Back enabled") << true << "B"
                                                              << "&Back";
        QTest::newRow("Tab chooses the first link") << false << "T"
                                                    << "link";
        QTest::newRow("Shift+Tab from the first link") << false << "TB"
                                                       << "&Contents";
        QTest::newRow("Shift+Tab twice") << true << "BB"
                                         << "&Contents";
        QTest::newRow("back from the toolbar to the top") << false << "BT"
                                                          << "text";
        QTest::newRow("round from the toolbar to the page") << true << "BBB"
                                                            << "text";
    }
    void focusOrder()
    {
        QFETCH(bool, linkFollowed);
        QFETCH(QString, keys);
        QFETCH(QString, focus);
        help->showContents(shippedHelp(), nullptr);
        QWidget *w = help->window();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTextBrowser *text = browser(*help);
        if (linkFollowed) {
            QUrl section = QUrl::fromLocalFile(shippedHelp());
            section.setFragment(QStringLiteral("countdown"));
            text->setSource(section);
            help->showContents(shippedHelp(), nullptr); // back at the top
        }
        QVERIFY(text->hasFocus());
        QVERIFY(!text->textCursor().hasSelection());
        for (QChar k : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            k == u'B' ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        QString reached;
        if (f == text)
            reached
                = text->textCursor().hasSelection() ? QStringLiteral("link") : QStringLiteral("text");
        else if (auto *b = qobject_cast<QToolButton *>(f))
            reached = b->defaultAction() ? b->defaultAction()->text() : b->text();
        else
            reached = QString::fromLatin1(f->metaObject()->className());
        QCOMPARE(reached, focus);
    }

    void theHelpWindowHasAnOwner()
    {
        auto owner = std::make_unique<QWidget>();
        help->showContents(shippedHelp(), owner.get());
        QPointer<QWidget> w = help->window();
        QVERIFY(w && w->isVisible());
        QVERIFY(w->isWindow());
        QCOMPARE(w->parentWidget(), owner.get());
        owner.reset();
        QVERIFY(!w);
    }

    void aMissingHelpFileIsSaidSoInTheWindow()
    {
        const QString missing = QStringLiteral("/nonexistent/folder/Brimwell.html");
        help->showContents(missing);
        QVERIFY(help->window() && help->window()->isVisible());
        const QString text = browser(*help)->toPlainText();
        QVERIFY(text.contains(QStringLiteral("could not be found")));
        QVERIFY(text.contains(missing));
        // The real help, once there, replaces the message.
        help->showContents(shippedHelp());
        QVERIFY(!browser(*help)->toPlainText().contains(QStringLiteral("could not be found")));
    }

    void closingTheHelpClosesTheWindowAndIsHarmlessWhenNoneIsOpen()
    {
        help->close(); // nothing open
        help->showContents(shippedHelp());
        QPointer<QWidget> w = help->window();
        help->close();
        QVERIFY(!w->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!help->window());
    }

    // A window the viewer made without an owner goes with the viewer.
    void anUnownedWindowGoesWithItsViewer()
    {
        help->showContents(shippedHelp());
        QPointer<QWidget> w = help->window();
        QVERIFY(w && !w->parentWidget());
        help.reset();
        QVERIFY(!w);
        help = std::make_unique<HelpViewer>();
    }

    // The desktop service keeps one help window for the program: asked
    // again, it shows the same window, and quitting the help closes it.
    void theDesktopKeepsOneHelpWindow()
    {
        QtDesktop desktop;
        auto owner = std::make_unique<QWidget>();
        const auto helpWindows = [] {
            int n = 0;
            for (QWidget *t : QApplication::topLevelWidgets())
                n += t->objectName() == QLatin1String("HelpViewer") && t->isVisible();
            return n;
        };
        desktop.helpShowContents(shippedHelp(), owner.get());
        desktop.helpShowContents(shippedHelp(), owner.get());
        QCOMPARE(helpWindows(), 1);
        desktop.helpQuit(shippedHelp());
        QCOMPARE(helpWindows(), 0);
        // Shown again after it was closed, it is there once more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        desktop.helpShowContents(shippedHelp(), owner.get());
        QCOMPARE(helpWindows(), 1);
    }
};

QTEST_MAIN(TestHelpViewer)
#include "test_help_viewer.moc"
