/*
 * Builds the Set Time window from its hour, minute and AM/PM labels and two spinners, and keeps
 * the time as three strings (msHr, msMin, msAmPm). Activate reads those strings from the caller's
 * text, and spin steps or typed digits change them. showValues copies the strings to the labels
 * and notifies the spinners after each change. Close joins the strings into a time text, checks
 * it, stores the result, passes the active-window slot back to the caller and unloads the window.
 * fSetTimeWindow then makes a new window for the next opening.
 */
#include "stdFSetTime.h"

#include "EntryControls.h"
#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "common/stdCspn.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kNoTitle = QStringLiteral("NoTitle");
} // namespace

stdFSetTime *fSetTimeWindow(QPointer<stdFSetTime> &held, FormRefs refs, QWidget *parent)
{
    // A held window is reused only while it is still on the loaded list; after Close it fails
    // fIsLoaded and is replaced.
    if (held && fIsLoaded(held))
        return held;
    // An unloaded window is kept until now, so the editors can still see that
    // it was the last caller; a new opening starts afresh.
    delete held.data();
    held = new stdFSetTime(refs, parent);
    return held;
}

// goCallerForm and goActiveForm are references, so the assignments in Activate and Close write to
// the pointers that refs refers to.
stdFSetTime::stdFSetTime(FormRefs refs, QWidget *parent)
    : EntryValueDialog(Design{"stdFSetTime", "Set Time", 2460, 1320, true, false}, parent),
      goCallerForm(refs.goCallerForm), goActiveForm(refs.goActiveForm)
{

    lblHr = valueLabel(this, "lblHr", twipsRect(150, 105, 720, 450), 12, false, QStringLiteral("12"));
    pbxSpinHr = spinDisplay(this, "pbxSpinHr", twipsRect(552, 135, 300, 405));
    lblMin = valueLabel(this, "lblMin", twipsRect(930, 105, 720, 450), 12, false, QStringLiteral("00"));
    pbxSpinMin = spinDisplay(this, "pbxSpinMin", twipsRect(1332, 135, 300, 405));
    lblAMPM = valueLabel(this, "lblAMPM", twipsRect(1710, 105, 570, 450), 12, false, QString());
    lblAMPM->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAMPM->setToolTip(QStringLiteral("AM/PM"));

    cmdOK = closeButton(QStringLiteral("&Close"), QStringLiteral("Accept new time"),
                        twipsRect(636, 804, 1000, 312), false);

    // Running Form_Load here means the spinners exist before any Activate or spin step.
    Form_Load();
}

stdFSetTime::~stdFSetTime()
{
    Form_Terminate();
}

void stdFSetTime::Form_Load()
{
    Step("stdFSetTime.Form_Load", [this] {
        spnHr = makeSpin(pbxSpinHr, [this](std::int32_t n) { spnHr_Spin(n); });
        spnMin = makeSpin(pbxSpinMin, [this](std::int32_t n) { spnMin_Spin(n); });
    });
    describeSpin(
        spnHr, QStringLiteral("Hours"), lblHr, [this] { return msHr; }, 0);
    describeSpin(
        spnMin, QStringLiteral("Minutes"), lblMin, [this] { return msMin; }, 10);
    connect(spnHr, &stdCspn::Typed, this, [this](const QString &d) { typedHour(d); });
    connect(spnMin, &stdCspn::Typed, this, [this](const QString &d) { typedMinute(d); });
    setFirstValue(pbxSpinHr);
    SetEntryFonts();
}

void stdFSetTime::typedHour(const QString &digits)
{
    // An hour of the twelve-hour clock; AM or PM stays.
    if (const auto h = fTypedNumber(digits, 1, 12)) {
        msHr = QString::number(*h).rightJustified(2, QLatin1Char(' '));
        showValues();
    }
}

void stdFSetTime::typedMinute(const QString &digits)
{
    if (const auto m = fTypedNumber(digits, 0, 59)) {
        msMin = QString::number(*m).rightJustified(2, QLatin1Char('0'));
        showValues();
    }
}

void stdFSetTime::showValues()
{
    lblHr->setText(msHr);
    lblMin->setText(msMin);
    lblAMPM->setText(msAmPm);
    // A spinner that was never made is skipped.
    for (stdCspn *s : {spnHr, spnMin})
        if (s)
            s->NotifyValueChanged();
}

void stdFSetTime::setValues(const QString &hour, const QString &minute, const QString &ampm)
{
    msHr = hour;
    msMin = minute;
    msAmPm = ampm;
    showValues();
}

void stdFSetTime::Form_Activate()
{
    const char *loc = "stdFSetTime.Form_Activate";
    const QString V = msCallerText;
    SerialDate T;
    // When the caller's text is not a date, the message is shown but the later steps still run on
    // the default T.
    Step(loc, [&] {
        if (fIsDateText(V))
            T = CDateText(V);
        else
            fMsgBoxSafe(V + QStringLiteral(" isn't a date"), platform::MsgBoxStyle::Exclamation,
                        kNoTitle);
    });
    Step(loc, [&] {
        // Maps 24-hour time to the twelve-hour clock: hour 0 gives 0, shown as "12"; hour 13 gives
        // "1", padded to " 1"; hour 12 gives 0, also shown as "12".
        QString h = QString::number(fDatePartsOf(T).hour % 12);
        if (h == QLatin1String("0"))
            h = QStringLiteral("12");
        if (h.size() == 1)
            h.prepend(QLatin1Char(' '));
        msHr = h;
    });
    Step(loc, [&] {
        msMin = FormatDate(T, QStringLiteral("nn"));
        msAmPm = FormatDate(T, QStringLiteral("AM/PM"));
    });
    showValues();
    goActiveForm = this;
    Step(loc, [this] {
        // Focus goes to the hour spinner only when nothing in the window has focus yet.
        if (isVisible()) {
            activateWindow();
            if (!focusWidget())
                pbxSpinHr->setFocus(Qt::OtherFocusReason);
        }
    });
}

void stdFSetTime::spinStep(std::int32_t step, const char *interval)
{
    LetPendingEventsRun();
    // On success the labels are refreshed from the three strings handed to fChangeTime; on failure
    // a message is shown instead.
    if (fChangeTime(step, QLatin1String(interval), msHr, msMin, msAmPm))
        showValues();
    else
        fMsgBoxSafe(QStringLiteral("Not success"), platform::MsgBoxStyle::Exclamation, kNoTitle);
}

void stdFSetTime::spnHr_Spin(std::int32_t step)
{
    // "h" steps hours and "n" steps minutes, the same letter the "nn" minute format uses.
    spinStep(step, "h");
}
void stdFSetTime::spnMin_Spin(std::int32_t step)
{
    spinStep(step, "n");
}

void stdFSetTime::cmdOK_Click()
{
    const char *loc = "stdFSetTime.cmdOK_Click";
    // Gives text such as " 7:05 PM"; if that text is not a valid time, the window stays open with
    // its values unchanged.
    const QString S = msHr + QLatin1Char(':') + msMin + QLatin1Char(' ') + msAmPm;
    if (!fIsDateText(S)) {
        fMsgBoxSafe(QStringLiteral("Bad Date/time"), platform::MsgBoxStyle::Exclamation, kNoTitle);
        return;
    }
    Step(loc, [&] { mdtChosen = CDateText(S); });
    Step(loc, [this] { hide(); });
    // This order matters: the caller must become active before goCallerForm is overwritten with
    // this window.
    goActiveForm = goCallerForm;
    goCallerForm = this;
    // Unloaded: off the list of loaded windows; the next opening loads a new one.
    Step(loc, [this] {
        // Taking the window off the loaded list makes the next fSetTimeWindow call build a fresh
        // one.
        ForgetLoadedForm(this);
        close();
    });
}

void stdFSetTime::Form_Terminate()
{
    // Runs from the destructor and destroys each spinner that was made.
    for (stdCspn *s : {spnHr, spnMin})
        if (s)
            s->Destroy();
}
