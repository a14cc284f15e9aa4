/*
 * Runs the "Set Alarms" editor, a stdFEventEditor built from the alarm design, whose rows each
 * hold a time, an on check box, a chime and a message. Form_Activate fills the rows from the
 * stored events through WalkEvents and FillRowCommon, unless the window is only coming back from
 * an entry window. cmdOK_Click turns each row's time text into the shared work event and stores it
 * with StoreRow, row by row, then ends with FinishOK. Rearm clears an alarm's sounded flag so that
 * alarm can sound again.
 */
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
// Written into the work event's Kind before each row is stored, so every row is saved as an alarm.
const QString kAlarm = QStringLiteral("Alarm");

// A time box's text reads as a time of day.
bool fIsTimeText(const QString &text)
{
    // fIsDateText only judges whole date texts, so today's date and a space go in front of the
    // time; "7:30 PM" is checked as today's text followed by " 7:30 PM".
    return fIsDateText(fTodayText() + QLatin1Char(' ') + text);
}

// The designed window.
const EditorDesign &alarmEditorDesign()
{
    // The design is built on the first call and then shared by every alarm editor that is made
    // later.
    static const EditorDesign design = [] {
        EditorDesign d{};
        d.name = "stdFSetAlarms";
        d.caption = "Set Alarms";
        d.kind = "Alarm";
        d.tooManyMessage = "Too many alarms";
        d.optionTop = 250;
        d.optionLeft = {165, 600, 1056, 1512, 2040};
        d.optionWidth = {432, 432, 456, 456, 825};
        d.defineChime = QRect(165, 250, 1410, 195);
        d.testPlay = QRect(165, 510, 1080, 195);
        d.stopButton = QRect(1500, 345, 1365, 360);
        d.defineChimeTip = "Define chime for an alarm when you click in the chime column below";
        d.testPlayTip = "Test play alarm chime when you click on it in the chime column below";
        d.warning = QPoint(6210, 930);
        // Each heading is an object name, a caption, a left edge and a width; their lefts line up
        // with the row controls below.
        d.headings = {{"lblRow", " #", 45, 240},
                      {"lblTime", "    Time", 270, 780},
                      {"lblOn", "On", 1035, 270},
                      {"lblChime", "   Chime", 1275, 2880},
                      {"lblMsg", "Message", 4140, 5325}};
        // The rectangles from here to msg place row 1's controls; each later row is laid out from
        // them.
        d.num = QRect(45, 1470, 240, 360);
        d.time = QRect(270, 1470, 780, 360);
        d.check = QRect(1065, 1530, 210, 240);
        d.chime = QRect(1290, 1470, 2865, 360);
        d.msg = QRect(4140, 1470, 5325, 360);
        d.line = QLine(1350, 1815, 930, 1815);
        d.timeTip = "Alarm time";
        d.chimeTip = "Click to define or play chime";
        d.msgTip = ""; // the alarm editor has it as the box's tag instead
        d.msgTag = "Enter message";
        d.okText = "OK";
        d.okTip = "Accept Alarm settings";
        d.cancelText = "Cancel";
        return d;
    }();
    return design;
}
} // namespace

stdFSetAlarms::stdFSetAlarms(EventEditors &owner, QWidget *parent)
    : stdFEventEditor(alarmEditorDesign(), owner, parent)
{
    // The base class makes the message heading; this keeps a pointer to it under the name the
    // header declares.
    lblMsg = mMsgHeading;
    // Runs only after the base has built its controls from the design, because loading fills those
    // controls.
    Form_Load();
}

void stdFSetAlarms::Rearm(int n)
{
    // Numbers outside 1..kMaxEventsOfAKind are ignored and do nothing; inside, the sounded flag of
    // alarm n is cleared.
    if (n >= 1 && n <= kMaxEventsOfAKind)
        timekeepingState().gbAlarmSounded[size_t(n)] = false;
}

void stdFSetAlarms::Form_Activate()
{
    const QByteArray where = Where("Form_Activate");
    // Back from the Set Time window: the rows keep what the user has edited.
    if (BackFromEntryWindow())
        return;
    // The chime option is set before the rows are filled, as on every full activation.
    SelectStoredChimeOption();
    // WalkEvents calls the lambda for each stored alarm with its row number and returns how many
    // rows it filled (a); the remaining rows are reset after it.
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
    // Each of the kRows rows is stored, so an unchanged or empty row is written back as well.
    for (int n = 1; n <= kRows; ++n) {
        QLineEdit *box = tbxTime[size_t(n)];
        Step(where.constData(), [&] {
            // Kind is written again for every row because StoreRow reads the shared work event,
            // and this sets the kind before the row's time is added.
            document().gtWorkEvent().Kind = kAlarm;
            // An empty time box is stored as midnight, and the box shows that time afterwards.
            if (box->text().isEmpty())
                box->setText(QStringLiteral("12:00 AM"));
        });
        // A bad time shows one message box per bad row; it does not stop the loop, so the
        // remaining rows are still stored.
        if (!fIsTimeText(box->text())) {
            fMsgBoxSafe(QStringLiteral("bad alarm time"), platform::MsgBoxStyle::Exclamation,
                        QStringLiteral("NoTitle"));
            // The row keeps the time it has in the table (a new row: midnight),
            // never the time of the row stored before it.
            document().gtWorkEvent().DateTime = storedOrDefault(n, 0.0);
        } else {
            Step(where.constData(), [&] {
                // fStdAmPmString puts the text into a standard AM/PM form before CDateText reads
                // it, and days() gives the serial value that is stored.
                document().gtWorkEvent().DateTime = CDateText(fStdAmPmString(box->text())).days();
            });
        }
        StoreRow(n);
    }
    // FinishOK receives the appointment editor from the owner.
    FinishOK(mOwner.appointments());
}

void stdFSetAlarms::cmdCancel_Click()
{
    // A test play goes on.
    hide();
}
