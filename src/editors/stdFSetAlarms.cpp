#include "stdFSetAlarms.h"

#include "stdFSetAppts.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "datetime/VbDate.h"
#include "datetime/stdBAlarmTime.h"
#include "datetime/stdBDateOps.h"
#include "events/stdBAlarmOrCal.h"
#include "main/timekeeping/Scheduler.h"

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

const EditorDesign &stdFSetAlarms::Design()
{
    static const EditorDesign d{
        "stdFSetAlarms", "Set Alarms", "Alarm", "Too many alarms",
        250, {165, 600, 1056, 1512, 2040}, {432, 432, 456, 456, 825},
        QRect(165, 250, 1410, 195), QRect(165, 510, 1080, 195), QRect(1500, 345, 1365, 360),
        "Define chime for an alarm when you click in the chime column below",
        "Test play alarm chime when you click on it in the chime column below",
        QPoint(6210, 930),
        {{"lblRow", " #", 45, 240},
         {"lblTime", "    Time", 270, 780},
         {"lblOn", "On", 1035, 270},
         {"lblChime", "   Chime", 1275, 2880},
         {"lblMsg", "Message", 4140, 5325}},
        QRect(45, 1470, 240, 360), QRect(270, 1470, 780, 360), QRect(1065, 1530, 210, 240),
        QRect(1290, 1470, 2865, 360), QRect(4140, 1470, 5325, 360),
        QLine(1350, 1815, 930, 1815),
        "Alarm time", "Click to define or play chime", "", "Enter message",
        "OK", "Accept Alarm settings", "Cancel",
    };
    return d;
}

stdFSetAlarms::stdFSetAlarms(EventEditors &owner, QWidget *parent) : stdFEventEditor(Design(), owner, parent)
{
    lblMsg = mMsgHeading;
    Form_Load();
}

void stdFSetAlarms::Rearm(int n)
{
    if (n >= 1 && n <= kMaxEventsOfAKind)
        gbAlarmSounded[size_t(n)] = false;
}

void stdFSetAlarms::Form_Activate()
{
    const QByteArray where = Where("Form_Activate");
    // Back from the Set Time window: the rows keep what the user has edited.
    if (auto *caller = mOwner.host().goCallerForm; caller && *caller
        && (*caller)->objectName() == kCallerSetTime)
        return;
    SelectStoredChimeOption();
    int a = 0;
    for (const EventRecord *e : eventsOfKind()) {
        if (a == kRows) {
            fMsgBoxSafe(QString::fromLatin1(design().tooManyMessage), 64, QStringLiteral("NoTitle"));
            break;
        }
        ++a;
        Step(where.constData(), [&] { tbxTime[size_t(a)]->setText(f12HrFormattedTime(e->DateTime)); });
        Step(where.constData(), [&] { FillRowCommon(a, *e); });
    }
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
            gtWorkEvent.Kind = kAlarm;
            if (box->text().isEmpty())
                box->setText(QStringLiteral("12:00 AM"));
        });
        if (!fIsTimeText(box->text())) {
            fMsgBoxSafe(QStringLiteral("bad alarm time"), 48, QStringLiteral("NoTitle"));
            // The row keeps the time it has in the table (a new row: midnight),
            // never the time of the row stored before it.
            gtWorkEvent.DateTime = storedOrDefault(n, 0.0);
        } else {
            Step(where.constData(), [&] { gtWorkEvent.DateTime = CDateText(fStdAmPmString(box->text())); });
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
