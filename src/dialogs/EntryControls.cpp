/*
 * Connects the date layer's text steps to the entry windows' controls and texts. A wrapper reads
 * three texts from labels or line edits, runs its step under Step, and then either writes the
 * step's new texts back or shows its messages. An empty text from a step means success; any other
 * text is the message to show. The date wrapper also stops the Set Date window's spinners and
 * sends the two year-limit messages through the DateSpinState.
 */
#include "EntryControls.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "datetime/stdBDateOps.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const QString kNoTitle = QStringLiteral("NoTitle");
} // namespace

// The wrappers test only their first control with this.
bool fIsTextControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w);
}

// Any other widget, or null, gives an empty text, which the step then receives as its input.
QString fControlText(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return QString();
}

void SetControlText(QWidget *w, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
}

namespace {

using TextStep = QString (*)(std::int32_t, const QString &, QString, QString, QString, QString &,
                             QString &, QString &);

// The time and countdown steps: run the step on the hour, minute and third
// texts; on success the three take the new texts, otherwise the step's
// messages are shown and the texts stay.
bool fChangeHourMinuteAnd(const char *location, TextStep textStep, std::int32_t step,
                          const QString &interval, QString &hour, QString &minute, QString &third)
{
    // ok stays false when the step returns messages or the lambda does not reach its end, so the
    // caller keeps its texts.
    bool ok = false;
    Step(location, [&] {
        QString nh, nm, n3;
        const QString list = textStep(step, interval, hour, minute, third, nh, nm, n3);
        // The three texts are taken only on success. A step that returns a message leaves, for
        // example, "5", "30" and "PM" as they were.
        if (list.isEmpty()) {
            minute = nm;
            hour = nh;
            third = n3;
            ok = true;
        } else {
            fMsgBoxSafe(list, platform::MsgBoxStyle::Exclamation, kNoTitle);
        }
    });
    return ok;
}

// The same on three controls: minute, hour and third written back, in that order.
bool fChangeHourMinuteAnd(const char *location, TextStep textStep, std::int32_t step,
                          const QString &interval, QWidget *hour, QWidget *minute, QWidget *third)
{
    // Only the hour control is tested. A minute or third control of another kind reads as an empty
    // text and takes no write.
    if (!fIsTextControl(hour))
        return false;
    QString h = fControlText(hour), m = fControlText(minute), t = fControlText(third);
    if (!fChangeHourMinuteAnd(location, textStep, step, interval, h, m, t))
        return false;
    // The controls are written only after the whole step has succeeded, so a refused step leaves
    // all three untouched.
    SetControlText(minute, m);
    SetControlText(hour, h);
    SetControlText(third, t);
    return true;
}

} // namespace

bool fChangeTime(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *ampm)
{
    return fChangeHourMinuteAnd("stdBDateOps.fChangeTime", fIncrOrDecrTime, step, interval, hour, minute,
                                ampm);
}

bool fChangeCTDN(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *second)
{
    return fChangeHourMinuteAnd("stdBDateOps.fChangeCTDN", fIncrOrDecrCTDN, step, interval, hour, minute,
                                second);
}

bool fChangeTime(std::int32_t step, const QString &interval, QString &hour, QString &minute,
                 QString &ampm)
{
    return fChangeHourMinuteAnd("stdBDateOps.fChangeTime", fIncrOrDecrTime, step, interval, hour, minute,
                                ampm);
}

bool fChangeCTDN(std::int32_t step, const QString &interval, QString &hour, QString &minute,
                 QString &second)
{
    return fChangeHourMinuteAnd("stdBDateOps.fChangeCTDN", fIncrOrDecrCTDN, step, interval, hour, minute,
                                second);
}

bool fChangeDate(std::int32_t step, const QString &interval, QWidget *month, QWidget *day, QWidget *year,
                 DateSpinState &spin)
{
    static const char *const kLoc = "stdBDateOps.fChangeDate";
    if (!fIsTextControl(month))
        return false;
    bool ok = false;
    Step(kLoc, [&] {
        QString nm, nd, ny;
        // Whatever the step puts in nm, nd and ny goes back to the controls, even when it also
        // returns a message.
        const QString list = fIncrOrDecrDate(step, interval, fControlText(month), fControlText(day),
                                             fControlText(year), nm, nd, ny, spin);
        SetControlText(day, nd);
        SetControlText(month, nm);
        SetControlText(year, ny);
        if (list.isEmpty()) {
            ok = true;
            return;
        }
        // The spinners are stopped before the message, so a held spin button does not keep
        // stepping behind it, and once more after it.
        spin.StopSpinners();
        // A year-limit text is matched by value. ShowYearMessage skips a message whose flag is
        // already up, so a held year button hitting the same limit shows one message, not one per
        // step.
        if (list == kLowYear || list == kHighYear)
            spin.ShowYearMessage(list);
        else
            fMsgBoxSafe(list, platform::MsgBoxStyle::Exclamation, kNoTitle);
        spin.StopSpinners();
    });
    return ok;
}
