/*
 * Implements the shared base of the entry windows. The constructor sets the frame style, modality,
 * font and fixed size in twips, and registers the window as loaded; the destructor removes it
 * again. Helpers build value labels, spin displays and the Close button in one style, and describe
 * spin buttons for keys and readers. Each showing gives the focus to the first value and queues
 * Form_Activate. Esc goes to cmdOK_Click, and close requests from the window manager are refused.
 * Pick chains Open, a modal show supplied by the caller and the read of the chosen value.
 */
#include "EntryDialog.h"

#include "common/Guard.h"
#include "common/Twips.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "common/stdCspn.h"
#include "platform/Services.h"
#include "platform/Waiter.h"
#include "platform/WindowShell.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cmath>

EntryDialog::EntryDialog(const Design &design, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      mbMovable(design.movable)
{
    setObjectName(QLatin1String(design.name));
    setWindowTitle(QLatin1String(design.caption));
    // Modal to the windows it was opened from, not to the whole program: the
    // notification icon still answers (its Clock and Exit hide this window).
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(design.boldFont);
    setFont(f);
    // The designed size is the area inside the frame, which the window manager adds.
    setFixedSize(twipsRect(0, 0, design.widthTwips, design.heightTwips).size());
    // This is paired with ForgetLoadedForm in the destructor.
    RegisterLoadedForm(this);
}

EntryDialog::~EntryDialog()
{
    ForgetLoadedForm(this);
}

QRect EntryDialog::twipsRect(int left, int top, int width, int height)
{
    return fTwipsToPixels(left, top, width, height);
}

int EntryDialog::widthTwips() const
{
    // The window's width in pixels is multiplied by the twips per pixel, a factor held at 1 or
    // more. Example: 426 px at 15 twips per pixel gives 6390 twips.
    return width() * std::max(1, fTwipsPerPixelX());
}

QLabel *EntryDialog::valueLabel(QWidget *parent, const char *name, const QRect &r, qreal pointSize,
                                bool bold, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Plain text shows a value holding markup characters as it is typed, not rendered.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(r);
    l->setFrameShape(QFrame::Box);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
    // Autofill with the Base role paints the label like an edit field, inside a one-line plain
    // border.
    l->setAutoFillBackground(true);
    l->setBackgroundRole(QPalette::Base);
    l->setForegroundRole(QPalette::Text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = font();
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QWidget *EntryDialog::spinDisplay(QWidget *parent, const char *name, const QRect &r)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    w->setAutoFillBackground(true);
    w->setBackgroundRole(QPalette::Window);
    w->setForegroundRole(QPalette::WindowText);
    // Raised so that it lies above sibling controls made before it, such as the value it overlaps.
    w->raise();
    return w;
}

QPushButton *EntryDialog::closeButton(const QString &text, const QString &tip, const QRect &r,
                                      bool isDefault)
{
    auto *b = new QPushButton(text, this);
    // Every Close button is named cmdOK. isDefault sets both default and autoDefault, so a button
    // that is not the default does not become it on taking the focus either.
    b->setObjectName(QStringLiteral("cmdOK"));
    b->setToolTip(tip);
    b->setGeometry(r);
    b->setAutoDefault(isDefault);
    b->setDefault(isDefault);
    connect(b, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    return b;
}

void EntryDialog::SetEntryFonts()
{
    SetFormFonts(this, QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                 QStringLiteral("Arial Narrow"), false);
}

stdCspn *EntryDialog::newSpin(QWidget *display)
{
    // Parented to the dialog, so the spin button goes with the window.
    auto *spin = new stdCspn(this);
    spin->Create(display);
    return spin;
}

void EntryDialog::LetPendingEventsRun()
{
    // Two passes: events posted by the first pass run in the second.
    platform::services().waiter->processPending();
    platform::services().waiter->processPending();
}

void EntryDialog::describeSpin(stdCspn *spin, const QString &name, QWidget *valueBox,
                               std::function<QString()> value, std::int32_t pageStep)
{
    // Without a spin, nothing is described. Without a value box, the name, value source and page
    // step are still set, but no highlight is connected.
    if (!spin)
        return;
    spin->setSpeakableName(name);
    spin->setValueSource(std::move(value));
    spin->setPageStep(pageStep);
    if (!valueBox)
        return;
    // The value's box shows where the focus is: in the theme's selection colours.
    const QPalette::ColorRole back = valueBox->backgroundRole();
    const QPalette::ColorRole fore = valueBox->foregroundRole();
    // The QPointer makes a focus signal that arrives after the box is deleted do nothing.
    QPointer<QWidget> box(valueBox);
    connect(spin, &stdCspn::FocusChanged, this, [box, back, fore](bool focused) {
        if (!box)
            return;
        box->setBackgroundRole(focused ? QPalette::Highlight : back);
        box->setForegroundRole(focused ? QPalette::HighlightedText : fore);
    });
}

std::optional<int> EntryDialog::fTypedNumber(const QString &digits, int lo, int hi)
{
    // The last two digits are tried first, then the last one. Example with lo 0 and hi 23: "57"
    // fails as 57 but gives 7, "12" gives 12, and an empty text gives none.
    for (const QString &d : {digits.right(2), digits.right(1)}) {
        bool ok = false;
        const int v = d.toInt(&ok);
        if (ok && v >= lo && v <= hi)
            return v;
    }
    return std::nullopt;
}

void EntryDialog::keyPressEvent(QKeyEvent *e)
{
    // Only a bare Esc closes. With modifiers the key goes to QDialog, whose reject does nothing
    // here.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void EntryDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (mpFirstValue)
        mpFirstValue->setFocus(Qt::OtherFocusReason);
    // Activation runs once the window is on the screen, once per showing.
    if (!mbActivatePending) {
        // The flag keeps a second show before the timer fires from queuing a second activation.
        // The visibility test skips activation when the window was hidden in the meantime.
        mbActivatePending = true;
        QTimer::singleShot(0, this, [this] {
            mbActivatePending = false;
            if (isVisible())
                Form_Activate();
        });
    }
    // Taskbar and frame settings are applied after each showing, using the design's movable flag.
    // The timer's context drops the call if the window is deleted first.
    QTimer::singleShot(0, this, [this] {
        platform::setSkipTaskbar(this);
        platform::setDialogFunctions(this, mbMovable);
    });
}

void EntryDialog::closeEvent(QCloseEvent *e)
{
    // The program closes its windows when it unloads them; a close request from
    // the window manager (Alt+F4) is refused, as there is no close box.
    if (e->spontaneous())
        e->ignore();
    else
        e->accept();
}

std::optional<SerialDate> EntryValueDialog::Pick(const QString &callerText,
                                                 const std::function<void(QWidget *)> &showModal)
{
    // Open clears any earlier choice, so without a modal show, or without a Close, the result is
    // none.
    Open(callerText);
    // showModal may run an event loop in which the window is deleted; the guard then gives none
    // instead of reading the deleted window.
    QPointer<EntryValueDialog> self(this);
    if (showModal)
        showModal(this);
    // Unloaded meanwhile (the program ending): nothing was chosen.
    return self ? self->mdtChosen : std::nullopt;
}
