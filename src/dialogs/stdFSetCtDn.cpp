/*
 * Builds and runs the Set Countdown window: three bold values for hours, minutes and seconds in a
 * frame, each with a heading and a spin button, and a default Close button. The values live as
 * plain number texts in msHr, msMin and msSec. A spin step through fChangeCTDN, or typed digits
 * through fTypedNumber, change one of them; showValues puts them on the labels, and setCtDn hands
 * the time to the countdown at once. Form_Activate reloads the texts from the countdown's time at
 * each showing. Close has the countdown keep the time and hides the window, and the destructor
 * destroys the spin buttons.
 */
#include "stdFSetCtDn.h"

#include "common/FormPlacement.h"
#include "EntryControls.h"
#include "common/Guard.h"
#include "common/NumberText.h"
#include "common/stdBGenlCommon.h"
#include "common/stdCspn.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {
const QString kNoTitle = QStringLiteral("NoTitle");
}

// 2940 by 1590 twips inside the frame, fixed in place, bold font.
stdFSetCtDn::stdFSetCtDn(ICountdownTime &countdown, FormRefs refs, QWidget *parent)
    : EntryDialog(Design{"stdFSetCtDn", "Set CountDown", 2940, 1590, false, true}, parent),
      mCountdown(countdown), goCallerForm(refs.goCallerForm)
{
    // The headings take this bold font, while the frame takes a copy that is not bold.
    const QFont f = font();

    // A frame without caption whose top edge lies just above the window's.
    frmMain = new QGroupBox(this);
    frmMain->setObjectName(QStringLiteral("frmMain"));
    frmMain->setGeometry(twipsRect(228, -36, 2475, 948));
    QFont ff = f;
    ff.setBold(false);
    frmMain->setFont(ff);

    // The headings share a top of 195 and a height of 210 twips and are right-aligned; Form_Load
    // later fits them to their text.
    auto heading = [&](const char *name, int left, int width, const QString &text) {
        auto *l = new QLabel(text, frmMain);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(left, 195, width, 210));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setFont(f);
        return l;
    };
    lblHrHeading = heading("lblHrHeading", 135, 240, QStringLiteral("HH"));
    lblMinHeading = heading("lblMinHeading", 915, 300, QStringLiteral("MM"));
    lblSecHeading = heading("lblSecHeading", 1755, 210, QStringLiteral("SS"));

    // Each value is a 12-point bold label that shows "00" until Form_Activate fills it.
    lblHr = valueLabel(frmMain, "lblHr", twipsRect(105, 390, 645, 405), 12, true, QStringLiteral("00"));
    lblMin
        = valueLabel(frmMain, "lblMin", twipsRect(915, 390, 645, 405), 12, true, QStringLiteral("00"));
    lblSec
        = valueLabel(frmMain, "lblSec", twipsRect(1710, 390, 645, 405), 12, true, QStringLiteral("00"));
    // Each spin button lies in front of the right end of its value.
    pbxSpinHr = spinDisplay(frmMain, "pbxSpinHr", twipsRect(435, 420, 300, 360));
    pbxSpinMin = spinDisplay(frmMain, "pbxSpinMin", twipsRect(1245, 420, 300, 360));
    pbxSpinSec = spinDisplay(frmMain, "pbxSpinSec", twipsRect(2040, 420, 300, 360));

    // Close is the default button, so Enter in the window closes it.
    cmdOK = closeButton(QStringLiteral("&Close"), QStringLiteral("Accept new countdown time"),
                        twipsRect(945, 1095, 1000, 324), true);

    // Form_Load runs last because it uses the displays and labels made above.
    Form_Load();
}

stdFSetCtDn::~stdFSetCtDn()
{
    Form_Terminate();
}

void stdFSetCtDn::Form_Load()
{
    Step("stdFSetCtDn.Form_Load", [this] {
        // When this Step does not complete, the later spins stay null; describeSpin, showValues
        // and Form_Terminate skip a null spin.
        spnHr = makeSpin(pbxSpinHr, [this](std::int32_t n) { spnHr_Spin(n); });
        spnMin = makeSpin(pbxSpinMin, [this](std::int32_t n) { spnMin_Spin(n); });
        spnSec = makeSpin(pbxSpinSec, [this](std::int32_t n) { spnSec_Spin(n); });
    });
    describeSpin(
        spnHr, QStringLiteral("Hours"), lblHr, [this] { return msHr; }, 0);
    describeSpin(
        spnMin, QStringLiteral("Minutes"), lblMin, [this] { return msMin; }, 10);
    describeSpin(
        spnSec, QStringLiteral("Seconds"), lblSec, [this] { return msSec; }, 10);
    // Typed digits are held to 0-23 for hours and to 0-59 for minutes and seconds.
    connect(spnHr, &stdCspn::Typed, this, [this](const QString &d) { typedValue(msHr, d, 23); });
    connect(spnMin, &stdCspn::Typed, this, [this](const QString &d) { typedValue(msMin, d, 59); });
    connect(spnSec, &stdCspn::Typed, this, [this](const QString &d) { typedValue(msSec, d, 59); });
    setFirstValue(pbxSpinHr);
    // The fonts are set before the headings are measured, because the fit below depends on the
    // final font.
    SetEntryFonts();
    // Each heading sits whole above its value, whatever the font's size on
    // this screen: its bottom on the value's top, its right edge kept.
    const std::pair<QLabel *, QLabel *> headed[]
        = {{lblHrHeading, lblHr}, {lblMinHeading, lblMin}, {lblSecHeading, lblSec}};
    // Example: if "HH" needs more than the rect's width, the rect becomes the text's advance plus
    // 2 pixels wide and grows leftward, its right edge put back. QRect's bottom is top plus height
    // minus 1, so the heading ends one row above the value.
    for (const auto &[heading, value] : headed) {
        const QFontMetrics fm(heading->font());
        QRect r = heading->geometry();
        const int right = r.right();
        r.setWidth(std::max(r.width(), fm.horizontalAdvance(heading->text()) + 2));
        r.moveRight(right);
        r.setHeight(std::max(r.height(), fm.height()));
        r.moveBottom(value->geometry().top() - 1);
        heading->setGeometry(r);
    }
}

void stdFSetCtDn::typedValue(QString &value, const QString &digits, int highest)
{
    // A typed value goes to the countdown as a step does.
    if (const auto v = fTypedNumber(digits, 0, highest)) {
        // The value is stored without leading zeros. Example for minutes: "75" is over 59, so its
        // last digit gives "5". Digits that give no value change nothing.
        value = QString::number(*v);
        showValues();
        setCtDn();
    }
}

void stdFSetCtDn::showValues()
{
    lblHr->setText(msHr);
    lblMin->setText(msMin);
    lblSec->setText(msSec);
    // Each spin is told that its value changed, so readers get the new text; a spin that was not
    // made is skipped.
    for (stdCspn *s : {spnHr, spnMin, spnSec})
        if (s)
            s->NotifyValueChanged();
}

void stdFSetCtDn::Form_Activate()
{
    const char *loc = "stdFSetCtDn.Form_Activate";
    Step(loc, [&] {
        // A negative time counts as zero, and milliseconds below a whole second are dropped.
        // Example: 3,723,500 ms is 3723 s, shown as 1, 2 and 3. 90,000 s (25 h) shows the hours as
        // 1, as hours wrap at 24.
        const std::int32_t seconds = std::max<std::int32_t>(0, mCountdown.timeToCount() / 1000);
        msHr = QString::number(seconds / 3600 % 24);
        msMin = QString::number(seconds / 60 % 60);
        msSec = QString::number(seconds % 60);
    });
    showValues();
    // The window is placed over the one that opened it, after the values are shown.
    Step(loc, [&] { move(fPlaceOverCaller(goCallerForm.data(), this)); });
}

void stdFSetCtDn::spinStep(std::int32_t step, const char *interval)
{
    // Pending events run before the step reads the three texts.
    LetPendingEventsRun();
    // On failure, fChangeCTDN has already shown the step's messages and left the texts unchanged;
    // "Not success" follows them.
    if (fChangeCTDN(step, QLatin1String(interval), msHr, msMin, msSec)) {
        showValues();
        setCtDn();
    } else {
        fMsgBoxSafe(QStringLiteral("Not success"), platform::MsgBoxStyle::Exclamation, kNoTitle);
    }
}

void stdFSetCtDn::spnHr_Spin(std::int32_t step)
{
    spinStep(step, "h");
}
void stdFSetCtDn::spnMin_Spin(std::int32_t step)
{
    // "n" is the minute interval, next to "h" for hours and "s" for seconds.
    spinStep(step, "n");
}
void stdFSetCtDn::spnSec_Spin(std::int32_t step)
{
    spinStep(step, "s");
}

void stdFSetCtDn::setCtDn()
{
    const char *loc = "stdFSetCtDn.setCtDn";
    // The countdown is never set to zero.
    Step(loc, [this] {
        // Example: "0", "0" and "0" becomes 0:0:1 and is shown at once, so the countdown gets at
        // least one second.
        if (CLng(msHr) == 0 && CLng(msMin) == 0 && CLng(msSec) == 0) {
            msSec = QStringLiteral("1");
            showValues();
        }
    });
    Step(loc, [&] {
        const QString c(QLatin1Char(':'));
        // The texts are joined as "h:m:s" and brought to "hh:mm:ss" before fHMSToMs reads them;
        // "1", "2" and "3" give "01:02:03".
        const QString S
            = FormatDate(CDateText(msHr + c + msMin + c + msSec), QStringLiteral("hh:mm:ss"));
        mCountdown.setTimeToCount(fHMSToMs(S));
    });
}

void stdFSetCtDn::cmdOK_Click()
{
    const char *loc = "stdFSetCtDn.cmdOK_Click";
    // The countdown keeps the time in its setting. The window is only hidden, so it stays loaded
    // for the next opening.
    Step(loc, [this] { mCountdown.keepTimeToCount(); });
    Step(loc, [this] { hide(); });
}

void stdFSetCtDn::Form_Terminate()
{
    // Each spin that was made is destroyed; this runs from the destructor.
    for (stdCspn *s : {spnHr, spnMin, spnSec})
        if (s)
            s->Destroy();
}
