#include "stdFSetDate.h"

#include "EntryControls.h"
#include "common/Guard.h"
#include "common/KeyText.h"
#include "common/stdBGenlCommon.h"
#include "common/stdCspn.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "platform/Services.h"
#include "platform/Waiter.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kNoTitle = QStringLiteral("NoTitle");
const QString kBadMonth
    = QStringLiteral("Bad month.  Please ensure that this language and it's underlying fonts\r\n"
                     "are properly installed in Windows.  Exiting program.");
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;

// The number a text begins with (blanks, a sign, digits and a decimal part);
// 0 when it begins with none.
double fLeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    while (i < text.size() && (text[i].isDigit() || text[i] == QLatin1Char('.')))
        ++i;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0;
}

// "1/month/year": the first of the month in the year, read in the system's order.
QString probe(const QString &month, const QString &year)
{
    return QStringLiteral("1/") + month + QLatin1Char('/') + year;
}

bool isDigitKey(QChar key)
{
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}

void setIfDifferent(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}
} // namespace

stdFSetDate *fSetDateWindow(QPointer<stdFSetDate> &held, FormRefs refs, QWidget *parent)
{
    if (!held || !fIsLoaded(held))
        held = new stdFSetDate(refs, parent);
    return held;
}

stdFSetDate::stdFSetDate(FormRefs refs, QWidget *parent)
    : EntryValueDialog(Design{"stdFSetDate", "Set Date", 6390, 1080, true, false}, parent), mRefs(refs),
      goCallerForm(refs.goCallerForm)
{
    QFont big = font();
    big.setPointSizeF(18);

    auto box = [&](const char *name, const QRect &r, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(r);
        e->setFont(big);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] { ++mlBoxChanges; });
        return e;
    };
    tbxDay = box("tbxDay", twipsRect(108, 0, 1116, 564), 0);
    tbxMonth = box("tbxMonth", twipsRect(1236, 0, 3432, 564), 9);
    tbxYr = box("tbxYr", twipsRect(4680, 0, 1644, 564), 4);
    connect(tbxDay, &QLineEdit::textChanged, this, [this] { tbxDay_Change(); });
    // Each spin button lies in front of the right end of its box.
    pbxSpinDay = spinDisplay(this, "pbxSpinDay", twipsRect(852, 24, 348, 516));
    pbxSpinMo = spinDisplay(this, "pbxSpinMo", twipsRect(4296, 24, 348, 516));
    pbxSpinYr = spinDisplay(this, "pbxSpinYr", twipsRect(5952, 24, 348, 516));

    cmdOK = closeButton(QStringLiteral("&Close"), QStringLiteral("Accept new date"),
                        twipsRect(0, 696, 1000, 300), false);

    Form_Load();
}

stdFSetDate::~stdFSetDate()
{
    Form_Terminate();
}

void stdFSetDate::Form_Load()
{
    const char *loc = "stdFSetDate.Form_Load";
    Step(loc, [this] {
        const QRect r = cmdOK->geometry();
        const int left = widthTwips() / 2 - 1000 / 2;
        cmdOK->setGeometry(twipsRect(left, 696, 1000, 300).x(), r.y(), r.width(), r.height());
    });
    Step(loc, [this] {
        spnDay = makeSpin(pbxSpinDay, [this](std::int32_t n) { spnDay_Spin(n); });
        spnMo = makeSpin(pbxSpinMo, [this](std::int32_t n) { spnMo_Spin(n); });
        spnYr = makeSpin(pbxSpinYr, [this](std::int32_t n) { spnYr_Spin(n); });
    });
    describeSpin(
        spnDay, QStringLiteral("Day"), nullptr, [this] { return tbxDay->text(); }, 0);
    describeSpin(
        spnMo, QStringLiteral("Month"), nullptr, [this] { return tbxMonth->text(); }, 0);
    describeSpin(
        spnYr, QStringLiteral("Year"), nullptr, [this] { return tbxYr->text(); }, 10);
    const std::pair<QLineEdit *, stdCspn *> pairs[]
        = {{tbxDay, spnDay}, {tbxMonth, spnMo}, {tbxYr, spnYr}};
    for (const auto &[box, spin] : pairs) {
        box->setAccessibleName(spin->display()->accessibleName());
        connect(box, &QLineEdit::textChanged, spin, [spin = spin] { spin->NotifyValueChanged(); });
    }
    setFirstValue(tbxDay);
    SetEntryFonts();
}

void stdFSetDate::stopSetDateSpinners()
{
    for (stdCspn *s : {spnYr, spnMo, spnDay})
        if (s)
            s->StartSpin(0);
}

void stdFSetDate::Form_Activate()
{
    const char *loc = "stdFSetDate.Form_Activate";
    const double now = fBetterNow();
    SerialDate D(now);
    Step(loc, [&] {
        if (fIsDateText(msCallerText))
            D = CDateText(msCallerText);
    });
    gsMonthText = tbxMonth->text();
    Step(loc, [&] {
        const DateParts p = fDatePartsOf(D);
        tbxDay->setText(QString::number(p.day));
        tbxMonth->setText(QString::number(p.month));
        tbxYr->setText(QString::number(p.year));
    });
    gsYrText = tbxYr->text();
    std::int32_t month = 0;
    if (Step(loc, [&] { month = DateMonth(D); }))
        MakeDate(month);
}

void stdFSetDate::MakeDate(std::int32_t M)
{
    const char *loc = "stdFSetDate.MakeDate";
    QPointer<stdFSetDate> self(this);
    gsYrText = tbxYr->text();
    QString S;
    bool firstPass = true;
    std::uint64_t seen = 0; // the boxes' change count at the last pass
    ++mnWaits;
    for (;;) {
        // Between passes: wait, handling events and using no processor time,
        // until one of the boxes changes (or the window goes away).
        if (!firstPass) {
            const bool changed = platform::services().waiter->waitUntil(
                [&] { return !self || self->mlBoxChanges != seen || !self->isVisible(); });
            if (!self)
                return;
            if (!changed || !isVisible()) {
                --mnWaits;
                return;
            }
        }
        firstPass = false;
        seen = mlBoxChanges;
        LetPendingEventsRun();
        if (!self)
            return;
        if (M >= 1 && M <= 12) {
            Step(loc, [&] { setIfDifferent(tbxMonth, MonthName(M)); });
        } else if (M == 13) {
            Step(loc, [&] { setIfDifferent(tbxMonth, MonthName(1)); });
        } else {
            StopSpinners();
            Step(loc, [&] { setIfDifferent(tbxMonth, MonthName(1)); });
            fMsgBoxSafe(kBadMonth, platform::MsgBoxStyle::Critical, kNoTitle);
            --mnWaits;
            ExitApp();
            return;
        }
        gsMonthText = tbxMonth->text();
        if (tbxYr->text().size() < 3) {
            --mnWaits;
            return;
        }
        if (fLeadingNumber(tbxYr->text()) < 100) {
            StopSpinners();
            dateSpin.ShowYearMessage(kLowYear);
            if (!self)
                return;
            tbxYr->setText(QStringLiteral("100"));
        }
        S = tbxMonth->text() + QLatin1Char('/') + tbxDay->text() + QLatin1Char('/') + tbxYr->text();
        if (fIsDateText(S))
            break;
    }
    --mnWaits;
    Step(loc, [&] {
        if (DateYear(CDateText(S)) < 9998)
            return;
        if (!dateSpin.gbHighYrMsgShown) {
            StopSpinners();
            dateSpin.ShowYearMessage(kHighYear);
        }
        if (self)
            tbxYr->setText(QStringLiteral("9997"));
    });
}

// ---- Day box: digits pass; the change any other character makes is undone ----

bool stdFSetDate::tbxDay_KeyPress(QChar key)
{
    if (!isDigitKey(key)) {
        msDayText = tbxDay->text();
        mbUndoDay = true;
    }
    return false;
}

void stdFSetDate::tbxDay_Change()
{
    if (!mbUndoDay)
        return;
    mbUndoDay = false;
    tbxDay->setText(msDayText);
}

// ---- Month box ----

void stdFSetDate::tbxMonth_GotFocus()
{
    gsMonthText = tbxMonth->text();
}

bool stdFSetDate::tbxMonth_KeyPress(QChar key)
{
    if (key != QChar(kEnter))
        return false;
    const char *loc = "stdFSetDate.tbxMonth_KeyPress";
    Step(loc, [this] {
        if (!fIsDateText(probe(tbxMonth->text(), tbxYr->text())))
            tbxMonth->setText(gsMonthText);
    });
    std::int32_t month = 0;
    if (Step(loc, [&] { month = DateMonth(CDateText(probe(tbxMonth->text(), tbxYr->text()))); }))
        MakeDate(month);
    return true;
}

void stdFSetDate::tbxMonth_LostFocus()
{
    if (gbSpinning)
        return;
    const QString p = probe(tbxMonth->text(), tbxYr->text());
    if (!fIsDateText(p)) {
        tbxMonth->setText(gsMonthText);
        return;
    }
    std::int32_t month = 0;
    if (Step("stdFSetDate.tbxMonth_LostFocus", [&] { month = DateMonth(CDateText(p)); }))
        MakeDate(month);
}

// ---- Year box: digits, Backspace and Enter only ----

QString stdFSetDate::yearForProbe() const
{
    return fLeadingNumber(tbxYr->text()) != 0 ? tbxYr->text() : QStringLiteral("0");
}

bool stdFSetDate::tbxYr_KeyPress(QChar key)
{
    if (!isDigitKey(key) && key != QChar(kBackspace) && key != QChar(kEnter))
        return true;
    if (key != QChar(kEnter))
        return false;
    const QString Y = yearForProbe();
    Step("stdFSetDate.tbxYr_KeyPress", [&] { CDateText(probe(tbxMonth->text(), Y)); });
    if (fLeadingNumber(Y) < 100) {
        StopSpinners();
        dateSpin.ShowYearMessage(kLowYear);
        tbxYr->setText(gsYrText);
    } else {
        MakeDate(fMonthNum(tbxMonth->text(), dateSpin));
    }
    return false;
}

void stdFSetDate::tbxYr_LostFocus()
{
    const QString Y = yearForProbe();
    Step("stdFSetDate.tbxYr_LostFocus", [&] { CDateText(probe(tbxMonth->text(), Y)); });
    if (fLeadingNumber(Y) < 100) {
        tbxYr->setText(gsYrText);
        StopSpinners();
        dateSpin.ShowYearMessage(kLowYear);
    } else {
        MakeDate(fMonthNum(tbxMonth->text(), dateSpin));
    }
}

bool stdFSetDate::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type == QEvent::KeyPress) {
        // Up and Down in a box step it as its spin button does.
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && k->modifiers() == Qt::NoModifier) {
            stdCspn *spin = watched == tbxDay ? spnDay
                : watched == tbxMonth         ? spnMo
                : watched == tbxYr            ? spnYr
                                              : nullptr;
            if (spin) {
                spin->StepBy(k->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        // Enter, Backspace and the keys that put a character in a box (a paste
        // among them) go to the filters; Tab, Esc, Delete, arrows and shortcuts
        // pass.
        const QChar key = fFilterKey(*static_cast<QKeyEvent *>(event));
        if (key.isNull())
            return false;
        if (watched == tbxDay) {
            tbxDay_KeyPress(key);
            if (!mbUndoDay)
                return false;
            // Let the box take the key now: its change is undone, and a key that
            // changed nothing leaves no undo pending.
            static_cast<QObject *>(tbxDay)->event(event);
            mbUndoDay = false;
            return true;
        }
        if (watched == tbxMonth)
            return tbxMonth_KeyPress(key);
        if (watched == tbxYr)
            return tbxYr_KeyPress(key);
        return false;
    }
    // Focus moving inside the window; the window itself losing or regaining
    // the focus (a message box over it) is no focus change of a box.
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (type == QEvent::FocusIn && watched == tbxMonth) {
            tbxMonth_GotFocus();
        } else if (type == QEvent::FocusOut && watched == tbxMonth) {
            // The month box keeps its selection shown when it loses the focus.
            const int start = tbxMonth->selectionStart();
            const auto length = tbxMonth->selectedText().size();
            static_cast<QObject *>(tbxMonth)->event(event);
            if (start >= 0)
                tbxMonth->setSelection(start, int(length));
            tbxMonth_LostFocus();
            return true;
        }
        if (type == QEvent::FocusOut && watched == tbxYr)
            tbxYr_LostFocus();
    }
    return EntryDialog::eventFilter(watched, event);
}

// ---- Spin steps ----

void stdFSetDate::spinStep(std::int32_t step, const char *interval, bool yearStep)
{
    LetPendingEventsRun();
    gbSpinning = true;
    if (!fChangeDate(step, QLatin1String(interval), tbxMonth, tbxDay, tbxYr, dateSpin)) {
        if (yearStep)
            tbxYr->setText(gsYrText);
        tbxMonth->setText(gsMonthText);
    }
    gbSpinning = false;
}

void stdFSetDate::spnDay_Spin(std::int32_t step)
{
    spinStep(step, "d", false);
}
void stdFSetDate::spnMo_Spin(std::int32_t step)
{
    spinStep(step, "m", false);
}
void stdFSetDate::spnYr_Spin(std::int32_t step)
{
    spinStep(step, "yyyy", true);
}

bool stdFSetDate::CheckBoxesBeforeClose()
{
    // An accelerator (Alt+C) or Enter on the button closes without the focus
    // leaving the box the user typed in, so its check has not run: run the
    // year limits and the month name here. A year out of range is put right
    // and said, and the window stays open on the corrected date.
    const double year = fLeadingNumber(yearForProbe());
    if (year < 100) {
        tbxYr->setText(gsYrText);
        StopSpinners();
        dateSpin.ShowYearMessage(kLowYear);
        return false;
    }
    if (year >= 9998) {
        StopSpinners();
        dateSpin.ShowYearMessage(kHighYear);
        tbxYr->setText(QStringLiteral("9997"));
        return false;
    }
    // A month name or abbreviation in any letter case becomes the full name; a
    // text that names no month is left for the date test below.
    const QString p = probe(tbxMonth->text(), tbxYr->text());
    if (fIsDateText(p))
        Step("stdFSetDate.cmdOK_Click",
             [&] { setIfDifferent(tbxMonth, MonthName(DateMonth(CDateText(p)))); });
    return true;
}

void stdFSetDate::cmdOK_Click()
{
    const char *loc = "stdFSetDate.cmdOK_Click";
    if (!CheckBoxesBeforeClose())
        return;
    const QChar sp(QLatin1Char(' '));
    const QString S = fMonthPosition() == 1
        ? tbxMonth->text() + sp + tbxDay->text() + sp + tbxYr->text()
        : tbxDay->text() + sp + tbxMonth->text() + sp + tbxYr->text();
    if (!fIsDateText(S)) {
        fMsgBoxSafe(QStringLiteral("Bad Date/time"), platform::MsgBoxStyle::Exclamation, kNoTitle);
        return;
    }
    Step(loc, [&] { mdtChosen = CDateText(S); });
    Step(loc, [this] { hide(); });
    goCallerForm = this;
}

void stdFSetDate::Form_Terminate()
{
    for (stdCspn *s : {spnDay, spnMo, spnYr})
        if (s)
            s->Destroy();
}
