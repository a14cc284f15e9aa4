#include "stdFSetAlarms.h"
#include "EventEditors.h"

#include "stdFSetAppts.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "datetime/TimeTexts.h"
#include "datetime/stdBDateOps.h"
#include "events/stdBAlarmOrCal.h"
#include "timekeeping/Scheduler.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kAlarm = QStringLiteral("Alarm");
const QString kCallerSetTime = QStringLiteral("stdFSetTime");

// A time box's text reads as a time of day.
bool fIsTimeText(const QString &text)
{
    return fIsDateText(fTodayText() + QLatin1Char(' ') + text);
}
} // namespace

stdFSetAlarms::stdFSetAlarms(EventEditors &owner, QWidget *parent)
    : stdFEventEditor(EditorDesignOf(false), owner, parent)
{
    lblMsg = mMsgHeading;
    Form_Load();
}

void stdFSetAlarms::Rearm(int n)
{
    if (n >= 1 && n <= kMaxEventsOfAKind)
        timekeeping().gbAlarmSounded[size_t(n)] = false;
}

void stdFSetAlarms::Form_Activate()
{
    const QByteArray where = Where("Form_Activate");
    // Back from the Set Time window: the rows keep what the user has edited.
    if (auto *caller = mOwner.host().goCallerForm;
        caller && *caller && (*caller)->objectName() == kCallerSetTime)
        return;
    SelectStoredChimeOption();
    const int a = WalkEvents([&](int n, const EventRecord &e) {
        Step(where.constData(),
             [&] { tbxTime[size_t(n)]->setText(f12HrFormattedTime(SerialDate(e.DateTime))); });
        Step(where.constData(), [&] { FillRowCommon(n, e); });
    });
    // Rows without an alarm keep the text of their time box.
    for (int n = a + 1; n <= kRows; ++n) {
        Step(where.constData(), [&] {
            ckbxOn[size_t(n)]->setChecked(false);
            tbxChime[size_t(n)]->clear();
            tbxMsg[size_t(n)]->clear();
        });
    }
}

void stdFSetAlarms::cmdOK_Click()
{
    const QByteArray where = Where("cmdOK_Click");
    for (int n = 1; n <= kRows; ++n) {
        QLineEdit *box = tbxTime[size_t(n)];
        Step(where.constData(), [&] {
            calendarDocument().gtWorkEvent().Kind = kAlarm;
            if (box->text().isEmpty())
                box->setText(QStringLiteral("12:00 AM"));
        });
        if (!fIsTimeText(box->text())) {
            fMsgBoxSafe(QStringLiteral("bad alarm time"), platform::MsgBoxStyle::Exclamation,
                        QStringLiteral("NoTitle"));
            // The row keeps the time it has in the table (a new row: midnight),
            // never the time of the row stored before it.
            calendarDocument().gtWorkEvent().DateTime = storedOrDefault(n, 0.0);
        } else {
            Step(where.constData(), [&] {
                calendarDocument().gtWorkEvent().DateTime
                    = CDateText(fStdAmPmString(box->text())).days();
            });
        }
        StoreRow(n);
    }
    FinishOK(mOwner.appointments());
}

void stdFSetAlarms::cmdCancel_Click()
{
    // A test play goes on.
    hide();
}
