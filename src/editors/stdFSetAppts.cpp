/*
 * Runs the "Set Appointments" editor, which has the same rows as the alarm editor plus a date
 * label in front of each row. The date labels are made in code: row 1 in the constructor, and rows
 * 2 to kRows in AfterCommonCtrls, copied from the heading lblDate(0). msDate holds each row's date
 * text, and SetDateCaption keeps msDate and the labels in step, re-arming the appointment whenever
 * a date changes. A click, a key or a screen reader's Press on a date only records the row and
 * starts tmrSetDate. Its timer handler then opens the Set Date window and writes back the picked
 * date. cmdOK_Click reads the date and time of each row, combines them into the work event and
 * stores each row.
 */
#include "stdFSetAppts.h"
#include "EventEditors.h"

#include "dialogs/EntryDialog.h"
#include "dialogs/stdFSetDate.h"
#include "stdFSetAlarms.h"

#include "common/Guard.h"
#include "common/AccessibleControls.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "events/stdBAlarmOrCal.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"
#include "platform/Services.h"
#include "platform/Timers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Written into the work event's Kind before each row is stored.
const QString kAppointment = QStringLiteral("Appointment");

// The designed window.
const EditorDesign &appointmentEditorDesign()
{
    // Built once on the first call. It differs from the alarm design mainly in its extra Date
    // heading and in the columns to its right being moved along.
    static const EditorDesign design = [] {
        EditorDesign d{};
        d.name = "stdFSetAppts";
        d.caption = "Set Appointments";
        d.kind = "Appointment";
        d.tooManyMessage = "Too many appointments";
        d.optionTop = 255;
        d.optionLeft = {165, 600, 1056, 1512, 2040};
        d.optionWidth = {432, 432, 456, 456, 855};
        d.defineChime = QRect(165, 255, 1275, 195);
        d.testPlay = QRect(165, 510, 1080, 195);
        d.stopButton = QRect(1500, 345, 1365, 375);
        d.defineChimeTip = "Define chime for an appointment when you click in the chime column below";
        d.testPlayTip = "Test play appointment chime when you click on it in the chime column below";
        d.warning = QPoint(6315, 915);
        d.headings = {{"lblRow", " #", 60, 255},           {"lblDate", "      Date", 300, 945},
                      {"lblTime", "    Time", 1230, 780},  {"lblOn", "On", 1995, 270},
                      {"lblChime", "  Chime", 2250, 2865}, {"lblMsgCol", "Message", 5085, 4365}};
        d.num = QRect(60, 1470, 255, 360);
        d.time = QRect(1230, 1470, 780, 360);
        d.check = QRect(2025, 1530, 210, 240);
        d.chime = QRect(2250, 1470, 2865, 360);
        d.msg = QRect(5085, 1470, 4365, 360);
        d.line = QLine(2325, 1815, 1905, 1815);
        d.timeTip = "Appointment time";
        d.chimeTip = "";
        d.msgTip = "Enter message";
        d.msgTag = "";
        d.okText = "&OK";
        d.okTip = "Accept appointments";
        d.cancelText = "&Cancel";
        return d;
    }();
    return design;
}
} // namespace

stdFSetAppts::stdFSetAppts(EventEditors &owner, QWidget *parent)
    : stdFEventEditor(appointmentEditorDesign(), owner, parent)
{
    const char *where = "stdFSetAppts.Form_Load";
    lblMsgCol = mMsgHeading;
    Step(where, [this] {
        // Element 0 is the design's Date heading, which is looked up by object name. It gets the
        // event filter too, so that a click on it reaches FilterOwnEvent, which then ignores it.
        lblDate[0] = findChild<QLabel *>(QStringLiteral("lblDate"));
        lblDate[0]->installEventFilter(this);
        // Row 1's date label, as the window is laid out.
        msDate[1] = QStringLiteral("99/99/9999");
        // Row 1's label starts with the placeholder text, so the first real date given to
        // SetDateCaption counts as a change.
        auto *l = new QLabel(msDate[1], this);
        l->setObjectName(QStringLiteral("lblDate"));
        l->setProperty("Index", 1);
        l->setTextFormat(Qt::PlainText);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Base); // the window-background colour
        l->setToolTip(QStringLiteral("Appointment date"));
        // The same top (1470) and height (360) as the design's row controls, so the date sits on
        // row 1's line.
        SetTwipsGeometry(l, QRect(300, 1470, 945, 360));
        // With the filter installed, FilterOwnEvent receives this label's focus, key and mouse
        // events.
        l->installEventFilter(this);
        lblDate[1] = l;
    });
    Step(where, [this] {
        // Clicks and keys never open Set Date themselves; they enable this timer, and with an
        // interval of 1 the picker opens from tmrSetDate_Timer once the input handler has
        // returned.
        tmrSetDate = std::make_unique<platform::PeriodicTimer>(*platform::services().timers,
                                                               *platform::services().clock);
        tmrSetDate->setInterval(1);
        connect(tmrSetDate.get(), &platform::PeriodicTimer::Timer, this, [this] { tmrSetDate_Timer(); });
    });
    Form_Load();
}

void stdFSetAppts::AfterCommonCtrls()
{
    const char *where = "stdFSetAppts.Form_Load";
    // This replaces row 1's placeholder with today's date; because the text changes,
    // SetDateCaption also re-arms appointment 1.
    Step(where, [&] { SetDateCaption(1, fDispDMY(fNowDate())); });
    // Each new label is made from the lowest element, the heading, and then
    // takes row 1's colour and height and its row's top.
    for (int i = 2; i <= kRows; ++i) {
        Step(where, [&] {
            QLabel *h = lblDate[0];
            auto *l = new QLabel(h->text(), this);
            l->setObjectName(h->objectName());
            // The Index property numbers the label by its row, like the label made for row 1.
            l->setProperty("Index", i);
            l->setFont(h->font());
            l->setTextFormat(h->textFormat());
            l->setFrameShape(h->frameShape());
            l->setAlignment(h->alignment());
            l->setToolTip(h->toolTip());
            // The label stays hidden until its geometry is set, and is shown at the end of the
            // step.
            l->setVisible(false);
            l->setAutoFillBackground(lblDate[1]->autoFillBackground());
            l->setBackgroundRole(lblDate[1]->backgroundRole());
            // Example: the rectangle keeps the heading's left and width, takes row 1's height
            // (360) and moves to the top of lblNum(i).
            QRect r = TwipsGeometry(h);
            r.setHeight(TwipsGeometry(lblDate[1]).height());
            r.moveTop(TwipsGeometry(lblNum[size_t(i)]).top());
            SetTwipsGeometry(l, r);
            l->installEventFilter(this);
            l->setVisible(true);
            lblDate[size_t(i)] = l;
            // msDate starts as the heading text, so the first real date set for this row counts as
            // a change.
            msDate[size_t(i)] = l->text();
        });
    }
    // Each row's date is a control of its own for the keyboard and for readers.
    for (int n = 1; n <= kRows; ++n) {
        QLabel *l = lblDate[size_t(n)];
        l->setFocusPolicy(Qt::TabFocus);
        l->setAccessibleName(QStringLiteral("Appointment %1 date").arg(n));
        // The screen reader's Press action calls the same handler as Enter or Space on the label.
        SetPressAction(l, QAccessible::Button, [this, n] { lblDate_Press(n); });
    }
}

std::vector<QWidget *> stdFSetAppts::RowControls(int n) const
{
    std::vector<QWidget *> row = stdFEventEditor::RowControls(n);
    // The date label goes in front of the base class's controls, matching its place at the left of
    // the row.
    row.insert(row.begin(), lblDate[size_t(n)]);
    return row;
}

void stdFSetAppts::Rearm(int n)
{
    // Same bounds rule as the alarm editor, applied to the appointment sounded flags.
    if (n >= 1 && n <= kMaxEventsOfAKind)
        timekeepingState().gbApptSounded[size_t(n)] = false;
}

void stdFSetAppts::SetDateCaption(int n, const QString &caption)
{
    // Row 0, the heading, is accepted; its Rearm(0) then does nothing because of Rearm's bounds
    // check.
    if (n < 0 || n > kRows || !lblDate[size_t(n)])
        return;
    // An unchanged caption returns here, so it does not re-arm the appointment.
    if (msDate[size_t(n)] == caption)
        return;
    msDate[size_t(n)] = caption;
    lblDate[size_t(n)]->setText(caption);
    // lblDate_Change re-arms appointment n, so a new date lets that appointment sound again.
    lblDate_Change(n);
}

void stdFSetAppts::lblDate_Change(int n)
{
    Rearm(n);
}

void stdFSetAppts::Form_Activate()
{
    const QByteArray where = Where("Form_Activate");
    // Back from the Set Time or Set Date window: the rows keep their edits.
    if (BackFromEntryWindow())
        return;
    SelectStoredChimeOption();
    // Unlike the alarm editor, the date is set first, through SetDateCaption; that re-arms any
    // stored appointment whose date text differs from what the row showed.
    const int a = WalkEvents([&](int n, const EventRecord &e) {
        Step(where.constData(), [&] { SetDateCaption(n, fDispDMY(SerialDate(e.DateTime))); });
        Step(where.constData(),
             [&] { tbxTime[size_t(n)]->setText(f12HrFormattedTime(SerialDate(e.DateTime))); });
        Step(where.constData(), [&] { FillRowCommon(n, e); });
    });
    // Every other row starts afresh: today, now, off, no chime, no message.
    for (int n = a + 1; n <= kRows; ++n) {
        // The current time is read once for each row, so the date and the time of that row come
        // from the same moment.
        Step(where.constData(), [&] {
            const SerialDate now = fNowDate();
            SetDateCaption(n, fDispDMY(now));
            tbxTime[size_t(n)]->setText(f12HrFormattedTime(now));
            ckbxOn[size_t(n)]->setChecked(false);
            tbxChime[size_t(n)]->clear();
            tbxMsg[size_t(n)]->clear();
        });
    }
}

// ---- Picking a date ----

void stdFSetAppts::lblDate_Click(int n)
{
    // The heading opens nothing.
    if (n < 1 || n > kRows || mbLoading)
        return;
    // Stores the row for tmrSetDate_Timer and makes this window the caller form, if the host
    // provides one, before the timer starts.
    Step(Where("lblDate_Click").constData(), [&] {
        mlEditRow = n;
        if (mOwner.host().goCallerForm)
            *mOwner.host().goCallerForm = this;
        tmrSetDate->setEnabled(true);
        // After a mouse click the focus moves to a visible message box; lblDate_Press leaves the
        // focus where it is.
        if (!tbxMsg[size_t(n)]->isHidden())
            tbxMsg[size_t(n)]->setFocus();
    });
}

void stdFSetAppts::lblDate_Press(int n)
{
    if (n < 1 || n > kRows || mbLoading)
        return;
    Step(Where("lblDate_Press").constData(), [&] {
        mlEditRow = n;
        if (mOwner.host().goCallerForm)
            *mOwner.host().goCallerForm = this;
        tmrSetDate->setEnabled(true);
    });
}

void stdFSetAppts::tmrSetDate_Timer()
{
    const QByteArray where = Where("tmrSetDate_Timer");
    // The timer is switched off first, so one click opens the picker only once even though the
    // timer is periodic.
    Step(where.constData(), [&] { tmrSetDate->setEnabled(false); });
    // The row is copied before the window opens; a row outside 1..kRows, such as 0, opens nothing.
    const std::int32_t row = mlEditRow;
    if (row < 1 || row > kRows)
        return;
    stdFSetDate *setDate = nullptr;
    Step(where.constData(), [&] {
        // With no setDateWindow callback set on the host, setDate stays null, and the handler only
        // turns the timer off again.
        if (mOwner.host().setDateWindow)
            setDate = mOwner.host().setDateWindow(this);
    });
    std::optional<SerialDate> picked;
    if (setDate)
        Step(where.constData(), [&] {
            // The picker opens at this window's top-left corner, starting from the row's current
            // date text, and returns nothing if no date was picked.
            picked = PickInEntryWindow(setDate, frameGeometry().topLeft(), msDate[size_t(row)]);
        });
    Step(where.constData(), [&] { tmrSetDate->setEnabled(false); });
    Step(where.constData(), [&] {
        // Only a picked date changes the caption, so closing the picker without a pick leaves the
        // row and its re-arm state untouched.
        if (picked)
            SetDateCaption(row, fDispDMY(*picked));
    });
}

bool stdFSetAppts::FilterOwnEvent(QObject *watched, QEvent *event)
{
    int row = 0;
    // The loop starts at 1, so the heading gives row 0 and only the focus and key branches below
    // skip it.
    for (int n = 1; n <= kRows; ++n)
        if (watched == lblDate[size_t(n)])
            row = n;
    const auto type = event->type();
    if (row > 0 && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        // A date with the focus shows it in the theme's selection colours.
        QLabel *l = lblDate[size_t(row)];
        const bool in = type == QEvent::FocusIn;
        l->setBackgroundRole(in ? QPalette::Highlight : QPalette::Base);
        l->setForegroundRole(in ? QPalette::HighlightedText : QPalette::WindowText);
        // Returning false lets the label receive the focus change as well.
        return false;
    }
    if (row > 0 && type == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool open
            = ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space)
               && k->modifiers() == Qt::NoModifier)
            || (k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier);
        if (!open)
            return false;
        // A held-down key is still swallowed, but it opens the picker only on the first press.
        if (!k->isAutoRepeat())
            lblDate_Press(row);
        // Returning true keeps the opening key from also reaching the label or the window.
        return true;
    }
    if (event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    // This loop includes element 0, so a click on the heading also calls lblDate_Click, which
    // ignores it.
    for (int n = 0; n <= kRows; ++n)
        if (watched == lblDate[size_t(n)]) {
            lblDate_Click(n);
            return false;
        }
    return false;
}

// ---- OK and Cancel ----

void stdFSetAppts::cmdOK_Click()
{
    const QByteArray where = Where("cmdOK_Click");
    for (int n = 1; n <= kRows; ++n) {
        QLineEdit *box = tbxTime[size_t(n)];
        // The date comes from msDate, the text the label shows, and is not read back from the
        // label.
        const QString date = msDate[size_t(n)];
        Step(where.constData(), [&] {
            document().gtWorkEvent().Kind = kAppointment;
            if (box->text().isEmpty())
                box->setText(CStrDate(fNowDate()));
        });
        // Both texts must be valid; if either one is bad, one message box is shown for the row,
        // and the row is still stored.
        if (!fIsDateText(box->text()) || !fIsDateText(date)) {
            fMsgBoxSafe(QStringLiteral("Bad Date/time"), platform::MsgBoxStyle::Exclamation,
                        QStringLiteral("NoTitle"));
            // The row keeps the date and time it has in the table (a new row:
            // today at midnight), never those of the row stored before it.
            document().gtWorkEvent().DateTime = storedOrDefault(n, fDatePart(fNowDate()).days());
        } else {
            Step(where.constData(), [&] {
                // Day, month and year are taken from the date text, and hour, minute and second
                // from the time text; fValidDate joins them into one serial value.
                const DateParts d = fDatePartsOf(CDateText(date));
                const DateParts t = fDatePartsOf(CDateText(box->text()));
                document().gtWorkEvent().DateTime
                    = fValidDate(d.day, d.month, d.year, t.hour, t.minute, t.second).days();
            });
        }
        StoreRow(n);
    }
    // FinishOK receives the alarm editor from the owner.
    FinishOK(mOwner.alarms());
}

void stdFSetAppts::cmdCancel_Click()
{
    // A running test play ends with the window.
    StopCurrentChime(timekeepingState());
    hide();
}

// ---- A changed system setting ----

void stdFSetAppts::RefreshAppDates()
{
    const QByteArray where = Where("RefreshAppDates");
    // Only the message, chime, time and date are rewritten; the check boxes keep their state.
    const int a = WalkEvents([&](int n, const EventRecord &e) {
        Step(where.constData(), [&] {
            tbxMsg[size_t(n)]->setText(e.Message);
            tbxChime[size_t(n)]->setText(e.Chime);
            // The time box gets CStrDate's text in the new format, while Form_Activate uses
            // f12HrFormattedTime.
            tbxTime[size_t(n)]->setText(CStrDate(SerialDate(e.DateTime)));
            // The date is written again in the new order too, or OK would read
            // the old text in the new order and move the appointment.
            SetDateCaption(n, fDispDMY(SerialDate(e.DateTime)));
        });
    });
    for (int n = a + 1; n <= kRows; ++n) {
        Step(where.constData(), [&] {
            const SerialDate now = fNowDate();
            tbxMsg[size_t(n)]->clear();
            tbxChime[size_t(n)]->clear();
            // An empty row shows the current time as "Long Time" and today as "Short Date", both
            // in the new format.
            tbxTime[size_t(n)]->setText(FormatDate(fTimeOfDay(now), QStringLiteral("Long Time")));
            SetDateCaption(n, FormatDate(now, QStringLiteral("Short Date")));
        });
    }
}
