#include "QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace platform {

namespace {
struct Btn {
    QMessageBox::StandardButton b;
    int code;
};

QMessageBox::StandardButton buttonFor(int code)
{
    switch (code) {
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// The style's buttons in the order fAnswersOf gives their answers.
std::vector<Btn> buttonsOf(int style)
{
    std::vector<Btn> buttons;
    for (const int code : fAnswersOf(style))
        buttons.push_back({buttonFor(code), code});
    return buttons;
}
} // namespace

int fTitleBarWidth(const QString &title)
{
    QFont f = QApplication::font();
    f.setBold(true);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.25);
    else
        f.setPixelSize(f.pixelSize() * 5 / 4);
    const QFontMetrics fm(f);
    // The icon at the left and up to three buttons at the right, each about a
    // line and a half high and square, with a margin at each end.
    const int button = fm.height() * 3 / 2;
    return fm.horizontalAdvance(title) + 4 * button + 2 * fm.height();
}

std::unique_ptr<QMessageBox> fNewMessageBox(const QString &prompt, int style, const QString &title,
                                            QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(prompt);
    box->setWindowTitle(title);
    switch (style & 0x70) {
    case 16:
        box->setIcon(QMessageBox::Critical);
        break;
    case 32:
        box->setIcon(QMessageBox::Question);
        break;
    case 48:
        box->setIcon(QMessageBox::Warning);
        break;
    case 64:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    const std::vector<Btn> buttons = buttonsOf(style);
    QMessageBox::StandardButtons set;
    for (const auto &b : buttons)
        set |= b.b;
    box->setStandardButtons(set);
    const int defIndex = (style & 0x300) >> 8;
    if (defIndex < int(buttons.size()))
        box->setDefaultButton(buttons[size_t(defIndex)].b);
    // The box takes the width of its text; a short prompt would leave the
    // title cut short ("Tollbr..."). A spacer across the box's grid holds it
    // at the width the title needs (added last: the setters above rebuild the
    // grid).
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(
            new QSpacerItem(fTitleBarWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int QtMessageBoxPresenter::show(const QString &prompt, int style, const QString &title)
{
    return showChoice(prompt, style, title, {});
}

int QtMessageBoxPresenter::showChoice(const QString &prompt, int style, const QString &title,
                                      const QStringList &captions)
{
    const std::unique_ptr<QMessageBox> box
        = fNewMessageBox(prompt, style, title, QApplication::activeWindow());
    const std::vector<Btn> standard = buttonsOf(style);
    for (size_t i = 0; i < standard.size() && i < size_t(captions.size()); ++i)
        if (QAbstractButton *b = box->button(standard[i].b)) {
            b->setText(captions[qsizetype(i)]);
            b->setAccessibleName(QString(captions[qsizetype(i)]).remove(QLatin1Char('&')));
        }
    box->exec();
    const auto clicked = box->standardButton(box->clickedButton());
    for (const auto &b : buttonsOf(style))
        if (b.b == clicked)
            return b.code;
    // Closed with Escape or the close box: the cancel-like answer of the set.
    return fDismissedAnswer(style);
}

} // namespace platform
