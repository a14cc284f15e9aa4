// The standard message box as the program shows it: the style's icon and
// buttons, the prompt as plain text, and room for the whole title; and the
// notification icon's tip, shown as typed. And one set of boxes answered on
// both the real presenter and the tests' one: each button of each style, and
// the box closed with Escape, give the same answer.
#include "platform/Fakes.h"
#include "platform/MessageBox.h"
#include "platform/NotifyIcon.h"
#include "platform/QtMessageBox.h"
#include "platform/QtNotifyIcon.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>
#include <QApplication>
#include <QTimer>

// Each slot pair below is a Qt Test data function feeding rows to the test of the same name
// without the suffix, which runs once per row.
class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    // Builds one table of style and press pairs, and the answer each must give. Escape gives the
    // style's fallback answer: OK for OK only, Abort for Abort/Retry/Ignore, No for Yes/No, and
    // Cancel for the other three styles.
    void bothPresentersAnswerAlike_data()
    {
        using platform::MsgBoxStyle;
        QTest::addColumn<bool>("real");
        QTest::addColumn<int>("style");
        // A press of 1 under OK/Cancel means the second button in the style's order, Cancel,
        // whatever place the platform draws it in.
        QTest::addColumn<int>("press"); // the button's place in the box, -1 Escape
        QTest::addColumn<int>("result");
        struct Row {
            const char *name;
            MsgBoxStyle style;
            int press;
            int result;
        };
        const Row rows[] = {
            {"OK, OK", MsgBoxStyle::OkOnly, 0, platform::vbOK},
            {"OK, Escape", MsgBoxStyle::OkOnly, -1, platform::vbOK},
            {"OK/Cancel, OK", MsgBoxStyle::OkCancel, 0, platform::vbOK},
            {"OK/Cancel, Cancel", MsgBoxStyle::OkCancel, 1, platform::vbCancel},
            {"OK/Cancel, Escape", MsgBoxStyle::OkCancel, -1, platform::vbCancel},
            {"Abort/Retry/Ignore, Abort", MsgBoxStyle::AbortRetryIgnore, 0, platform::vbAbort},
            {"Abort/Retry/Ignore, Retry", MsgBoxStyle::AbortRetryIgnore, 1, platform::vbRetry},
            {"Abort/Retry/Ignore, Ignore", MsgBoxStyle::AbortRetryIgnore, 2, platform::vbIgnore},
            {"Abort/Retry/Ignore, Escape", MsgBoxStyle::AbortRetryIgnore, -1, platform::vbAbort},
            {"Yes/No/Cancel, Yes", MsgBoxStyle::YesNoCancel, 0, platform::vbYes},
            {"Yes/No/Cancel, No", MsgBoxStyle::YesNoCancel, 1, platform::vbNo},
            {"Yes/No/Cancel, Cancel", MsgBoxStyle::YesNoCancel, 2, platform::vbCancel},
            {"Yes/No/Cancel, Escape", MsgBoxStyle::YesNoCancel, -1, platform::vbCancel},
            {"Yes/No, Yes", MsgBoxStyle::YesNo, 0, platform::vbYes},
            {"Yes/No, No", MsgBoxStyle::YesNo, 1, platform::vbNo},
            {"Yes/No, Escape", MsgBoxStyle::YesNo, -1, platform::vbNo},
            {"Retry/Cancel, Retry", MsgBoxStyle::RetryCancel, 0, platform::vbRetry},
            {"Retry/Cancel, Cancel", MsgBoxStyle::RetryCancel, 1, platform::vbCancel},
            {"Retry/Cancel, Escape", MsgBoxStyle::RetryCancel, -1, platform::vbCancel},
        };
        // Each of the 19 rows is added twice, fake first and then real, giving 38 cases. The
        // Question icon is added to every style so that the icon bits never change the answer.
        for (bool real : {false, true})
            for (const Row &r : rows)
                QTest::addRow("%s: %s", real ? "real" : "fake", r.name)
                    << real << int(r.style | MsgBoxStyle::Question) << r.press << r.result;
    }
    void bothPresentersAnswerAlike()
    {
        QFETCH(bool, real);
        QFETCH(int, style);
        QFETCH(int, press);
        QFETCH(int, result);
        platform::QtMessageBoxPresenter qt;
        platform::RecordingMessageBoxPresenter fake;
        // The fake presenter is given the same single press that the real box gets clicked, so
        // both paths answer one script.
        fake.presses = {press};
        bool pressed = false;
        // A zero-delay timer fires only once the event loop runs, which happens inside show()
        // while the box is open. The lambda can then find the box as the active modal widget.
        if (real)
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                // A failing QVERIFY here returns from the lambda only, so the test itself goes on.
                // It is then caught by the check of pressed after show() returns.
                QVERIFY(box);
                // The box shows exactly the style's buttons; a press names one
                // by its place in the style's order.
                const std::vector<int> codes = platform::fAnswersOf(style);
                // fAnswersOf gives the style's answer codes in button order, so its length must
                // equal the number of buttons the box really has.
                QCOMPARE(size_t(box->buttons().size()), codes.size());
                if (press < 0) {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else {
                    // This table is indexed by answer code: code 2 picks Cancel, and codes 6 and 7
                    // pick Yes and No. It turns the code at the pressed place into the matching
                    // standard button.
                    const QMessageBox::StandardButton wanted[]
                        = {QMessageBox::NoButton, QMessageBox::Ok,    QMessageBox::Cancel,
                           QMessageBox::Abort,    QMessageBox::Retry, QMessageBox::Ignore,
                           QMessageBox::Yes,      QMessageBox::No};
                    box->button(wanted[codes[size_t(press)]])->click();
                }
                // This is set only after a click or Escape was really sent, so a lambda that never
                // found the box leaves it false.
                pressed = true;
            });
        // The static_cast lets the two branches of the conditional, which have different presenter
        // types, meet as one reference.
        platform::IMessageBoxPresenter &presenter
            = real ? static_cast<platform::IMessageBoxPresenter &>(qt) : fake;
        QCOMPARE(presenter.show(QStringLiteral("Save the changed calendar?"), style,
                                QStringLiteral("Tollbrook 2000")),
                 result);
        // The real path must have driven a box. The fake path never set the timer, so pressed must
        // stay false there.
        QCOMPARE(pressed, real);
    }

    void styleGivesIconAndButtons_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        using platform::MsgBoxStyle;
        // The program's Exclamation style maps to Qt's Warning icon. Every style without button
        // bits gets a lone OK button.
        QTest::newRow("information")
            << int(MsgBoxStyle::Information) << int(QMessageBox::Information) << int(QMessageBox::Ok);
        QTest::newRow("exclamation")
            << int(MsgBoxStyle::Exclamation) << int(QMessageBox::Warning) << int(QMessageBox::Ok);
        QTest::newRow("critical") << int(MsgBoxStyle::Critical) << int(QMessageBox::Critical)
                                  << int(QMessageBox::Ok);
        QTest::newRow("question, yes/no")
            << int(MsgBoxStyle::Question | MsgBoxStyle::YesNo) << int(QMessageBox::Question)
            << int(QMessageBox::Yes | QMessageBox::No);
        // A style of 0 gives no icon at all, and still OK.
        QTest::newRow("no icon") << 0 << int(QMessageBox::NoIcon) << int(QMessageBox::Ok);
    }
    void styleGivesIconAndButtons()
    {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        const auto box = platform::fNewMessageBox(QStringLiteral("Wake up"), style,
                                                  QStringLiteral("Tollbrook 2000"));
        QCOMPARE(int(box->icon()), icon);
        // The buttons are compared as a flag set, so extra or missing buttons fail the test, not
        // just wrong ones.
        QCOMPARE(int(box->standardButtons()), buttons);
        // A standard icon is a picture the box really shows.
        QCOMPARE(box->iconPixmap().isNull(), icon == int(QMessageBox::NoIcon));
    }

    void promptShowsAsTyped_data()
    {
        QTest::addColumn<QString>("prompt");
        // Markup, an entity and CRLF line breaks would each change what a rich-text label shows.
        QTest::newRow("markup") << QStringLiteral("<b>Pay rent</b>");
        QTest::newRow("pop-up lines") << QStringLiteral("Alarm\r\n   <i>Wake up</i>\r\n   7:30:00 AM");
        QTest::newRow("entity") << QStringLiteral("&lt;not a tag&gt;");
    }
    void promptShowsAsTyped()
    {
        QFETCH(QString, prompt);
        // Only the prompt is varied here; the style and title stay fixed.
        const auto box = platform::fNewMessageBox(prompt, 64, QStringLiteral("Tollbrook 2000"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        // The label that shows the prompt shows it as plain text, every character.
        const auto labels = box->findChildren<QLabel *>();
        // The search is for an exact text match, so a label that had turned the markup into bold,
        // or the entity into a bracket, would not be found.
        const auto shown
            = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->text() == prompt; });
        QVERIFY(shown != labels.end());
        // A label can guess at rich text on its own, so its own format is checked as well as the
        // box's.
        QCOMPARE((*shown)->textFormat(), Qt::PlainText);
    }

    void boxIsWideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        QTest::newRow("short pop-up") << QStringLiteral("Alarm\r\n   Wake up\r\n   7:30:00 AM")
                                      << QStringLiteral("Tollbrook 2000");
        QTest::newRow("one word") << QStringLiteral("Hi") << QStringLiteral("Tollbrook 2000");
        QTest::newRow("options") << QStringLiteral("Close out options first.")
                                 << QStringLiteral("Tollbrook 2000");
    }
    void boxIsWideEnoughForItsTitle()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        const auto box = platform::fNewMessageBox(prompt, 64, title);
        // The width is read after show() and one round of events, so the layout has sized the box.
        box->show();
        QCoreApplication::processEvents();
        // On failure, the message prints both widths.
        QVERIFY2(box->width() >= platform::fTitleBarWidth(title),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(box->width()).arg(platform::fTitleBarWidth(title))));
        // A wider title asks for more room.
        QVERIFY(platform::fTitleBarWidth(title + QStringLiteral(" (copy)"))
                > platform::fTitleBarWidth(title));
        // The box is hidden so it does not stay open into the next row.
        box->hide();
    }

    void iconTipShowsAsTyped_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::newRow("plain") << QStringLiteral("Tollbrook\nNext: 07:30 AM Wake up");
        QTest::newRow("markup first") << QStringLiteral("<b>Pay rent</b>\nCountdown: 00:04:58 left");
        QTest::newRow("entity first") << QStringLiteral("a &lt; b & c");
        // Markup placed after a plain first line is still checked, since the rich-text guess may
        // treat it differently from markup that comes first.
        QTest::newRow("markup later") << QStringLiteral("Tollbrook\nNext: 07:30 AM <b>Pay rent</b>");
    }
    void iconTipShowsAsTyped()
    {
        QFETCH(QString, tip);
        // What a tooltip shows of a text: markup where it looks like markup.
        const QString text = platform::fPlainTipText(tip);
        QString shown = text;
        if (Qt::mightBeRichText(text)) {
            QTextDocument doc;
            doc.setHtml(text);
            shown = doc.toPlainText();
        }
        QCOMPARE(shown, tip);
    }

    // A three-way choice: the style's buttons carry the captions given, in
    // order, keyboard mnemonics and spoken names included; the answer is the
    // style's code for the button pressed, and Escape is Cancel.
    void choiceCaptionsTheStyleButtons_data()
    {
        QTest::addColumn<int>("press"); // index of the button pressed, -1 Escape
        QTest::addColumn<int>("result");
        // Rows 0 to 2 press Yes, No and Cancel, in that order.
        QTest::newRow("first") << 0 << int(platform::vbYes);
        QTest::newRow("second") << 1 << int(platform::vbNo);
        QTest::newRow("third") << 2 << int(platform::vbCancel);
        // Escape gives Cancel even though DefaultButton3 makes Cancel the default, so the expected
        // answer is the same either way.
        QTest::newRow("escape") << -1 << int(platform::vbCancel);
    }
    void choiceCaptionsTheStyleButtons()
    {
        QFETCH(int, press);
        QFETCH(int, result);
        const QStringList captions = {QStringLiteral("&Take theirs"), QStringLiteral("&Keep mine"),
                                      QStringLiteral("&Save mine as...")};
        QStringList shown;
        QStringList spoken;
        // The lambda reads captions and accessible names while the box is open, in Yes, No, Cancel
        // order, and only then presses.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            const QMessageBox::StandardButton order[]
                = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
            for (const auto b : order) {
                shown << box->button(b)->text();
                spoken << box->button(b)->accessibleName();
            }
            if (press < 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(order[press])->click();
        });
        platform::QtMessageBoxPresenter presenter;
        // Exclamation and DefaultButton3 ride along to show that the caption path keeps the other
        // style bits.
        const int style = int(platform::MsgBoxStyle::YesNoCancel | platform::MsgBoxStyle::Exclamation
                              | platform::MsgBoxStyle::DefaultButton3);
        QCOMPARE(presenter.showChoice(QStringLiteral("Whose calendar?"), style,
                                      QStringLiteral("Tollbrook 2000"), captions),
                 result);
        // The shown captions keep their ampersands, so each button still has its keyboard
        // mnemonic.
        QCOMPARE(shown, captions);
        // The spoken names must be the captions without the mnemonic ampersand.
        QCOMPARE(spoken, (QStringList{"Take theirs", "Keep mine", "Save mine as..."}));
    }
};

// QTEST_MAIN creates a full QApplication, which the widget tests above need.
QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
