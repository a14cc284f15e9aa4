/*
 * Builds and runs the window that the alarm and appointment editors share. The constructor lays
 * out the frames, the headings and row 1 from an EditorDesign whose places are in twips. Form_Load
 * then calls MakeCommonCtrls, watches rows 2 to 10, names the controls, sets the Tab order, and
 * starts a 100 ms timer that ends the loading period. Each show queues Form_Activate to fill the
 * grid. One event filter maps each watched box to its row and column and sends clicks, focus and
 * keys to the row handlers, while a 1 ms timer defers opening Set Time. On OK, StoreRow writes
 * rows through SaveEvent and FinishOK saves the chime option, passes it to the other editor and
 * hides the window.
 */
#include "stdFEventEditor.h"

#include "dialogs/EntryDialog.h"
#include "dialogs/stdFSetTime.h"
#include "EventEditors.h"

#include "common/Guard.h"
#include "common/KeyText.h"
#include "common/NumberText.h"
#include "common/AccessibleControls.h"
#include "common/stdBGDI.h"
#include "common/RuntimeError.h"
#include "common/Forms.h"
#include "common/stdBGenlCommon.h"
#include "datetime/stdBDateOps.h"
#include "events/stdBAlarmOrCal.h"
#include "timekeeping/ChimeReadiness.h"
#include "timekeeping/stdBAlarm.h"
#include "platform/Desktop.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/Timers.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

const QString kNoTitle = QStringLiteral("NoTitle");
// Used with gsAppTitle and "1" to save the selected chime option (0 to 4) in FinishOK and to read
// it back in SelectStoredChimeOption.
const QString kChimeSection = QStringLiteral("optChime");

// Returns null when the platform services have no timers or clock, so either timer member may be
// null; enableTimer and the connects in buildDesign check for that.
std::unique_ptr<platform::PeriodicTimer> makeTimer(int ms)
{
    auto &s = platform::services();
    if (!s.timers || !s.clock)
        return nullptr;
    auto t = std::make_unique<platform::PeriodicTimer>(*s.timers, *s.clock);
    t->setInterval(ms);
    return t;
}

void enableTimer(const std::unique_ptr<platform::PeriodicTimer> &t, bool on)
{
    if (t)
        t->setEnabled(on);
}

// Creates a boxed label with plain text, placed in twips; used for the column headings and the row
// number.
QLabel *borderedLabel(QWidget *parent, const char *name, const QString &text, const QRect &twips,
                      Qt::Alignment align)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(align);
    SetTwipsGeometry(l, twips);
    return l;
}

} // namespace

// ---- The window ----

stdFEventEditor::stdFEventEditor(const EditorDesign &design, EventEditors &owner, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                  | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mOwner(owner), mDesign(design)
{
    // Builds every control under the location "<name>.Form_Load", then registers the window as
    // loaded; the destructor removes it again.
    Step(Where("Form_Load").constData(), [this] { buildDesign(); });
    RegisterLoadedForm(this);
}

stdFEventEditor::~stdFEventEditor()
{
    ForgetLoadedForm(this);
}

QByteArray stdFEventEditor::Where(const char *procedure) const
{
    return QByteArray(mDesign.name) + '.' + procedure;
}

void stdFEventEditor::buildDesign()
{
    // mDesign is a reference, so the EditorDesign passed to the constructor must outlive this
    // window.
    const EditorDesign &d = mDesign;
    setObjectName(QString::fromLatin1(d.name));
    setWindowTitle(QString::fromLatin1(d.caption));
    // Modal to the windows it was opened from, not to the whole program: the
    // notification icon still answers (its Clock and Exit hide this window).
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);
    // The designed size is the client area; the window manager adds its frame.
    setFixedSize(fTwipsToPixels(0, 0, 9495, 5925).size());

    frmChimes = new QGroupBox(QStringLiteral("Chimes"), this);
    frmChimes->setObjectName(QStringLiteral("frmChimes"));
    frmChimes->setToolTip(
        QStringLiteral("Select the chime that will be used to define the next alarm chime"));
    SetTwipsGeometry(frmChimes, QRect(45, 135, 3015, 800));
    // Options 0 to 3 are the standard chimes and 4 is the custom one. All five share the object
    // name optChime and are told apart by their Index property.
    const char *const optionText[5] = {"1", "2", "3", "4", "Custom"};
    for (int k = 0; k < 5; ++k) {
        auto *o = new QRadioButton(QString::fromLatin1(optionText[k]), frmChimes);
        o->setObjectName(QStringLiteral("optChime"));
        o->setProperty("Index", k);
        o->setToolTip(k < 4 ? QStringLiteral("Select standard chime %1").arg(k + 1)
                            : QStringLiteral("Select custom chime"));
        SetTwipsGeometry(o, QRect(d.optionLeft[size_t(k)], d.optionTop, d.optionWidth[size_t(k)], 195));
        optChime[size_t(k)] = o;
    }
    // Option 0 stays selected until another one is selected, for example from the stored setting.
    optChime[0]->setChecked(true);

    frmFCN = new QGroupBox(QStringLiteral("Mode"), this);
    frmFCN->setObjectName(QStringLiteral("frmFCN"));
    SetTwipsGeometry(frmFCN, QRect(3135, 135, 2970, 800));
    // The caption sits in the frame's top border, so the buttons placed under
    // it lie inside the border.
    for (QGroupBox *frame : {frmChimes, frmFCN})
        frame->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 6px; padding: 0 2px; }"));
    // Index 0 is Define Chime and index 1 is Test Play; tbxChime_Click checks index 0 to choose
    // what a click in the chime column does.
    optChimeAction[0] = new QRadioButton(QStringLiteral("Define Chime"), frmFCN);
    optChimeAction[0]->setToolTip(QString::fromLatin1(d.defineChimeTip));
    SetTwipsGeometry(optChimeAction[0], d.defineChime);
    optChimeAction[1] = new QRadioButton(QStringLiteral("Test Play"), frmFCN);
    optChimeAction[1]->setToolTip(QString::fromLatin1(d.testPlayTip));
    SetTwipsGeometry(optChimeAction[1], d.testPlay);
    for (int k = 0; k < 2; ++k) {
        optChimeAction[size_t(k)]->setObjectName(QStringLiteral("optChimeAction"));
        optChimeAction[size_t(k)]->setProperty("Index", k);
    }
    optChimeAction[0]->setChecked(true);
    // The toggle acts only while the window is visible, so a change during setup or while hidden
    // leaves the readiness alone. showEvent and hideEvent apply the mode at those points instead.
    connect(optChimeAction[1], &QRadioButton::toggled, this, [this](bool on) {
        if (isVisible())
            holdChimeForTestPlay(on);
    });
    cmdStop = new QPushButton(QStringLiteral("Stop test play"), frmFCN);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // With autoDefault off, focusing Stop does not make it the dialog's default button, so Enter
    // still goes to OK.
    cmdStop->setAutoDefault(false);
    SetTwipsGeometry(cmdStop, d.stopButton);

    // Sizes itself to its caption.
    lblWarning1 = new QLabel(QStringLiteral("You have reached message capacity"), this);
    lblWarning1->setObjectName(QStringLiteral("lblWarning1"));
    lblWarning1->adjustSize();
    // Placed at the designed point, then resized to its text, so the caption is not clipped by the
    // designed 2640 x 195 box.
    SetTwipsGeometry(lblWarning1, QRect(d.warning, QSize(2640, 195)));
    lblWarning1->resize(lblWarning1->sizeHint());
    // Stays hidden until ShowCapacityWarning shows it.
    lblWarning1->setVisible(false);

    for (const auto &h : d.headings) {
        const QString name = QString::fromLatin1(h.name);
        // Headings whose name starts with lblMsg are centred, and the last such heading becomes
        // mMsgHeading. The rest are aligned left. Every heading sits at top 1170 twips and is 315
        // twips high.
        const bool centred = name.startsWith(QLatin1String("lblMsg"));
        QLabel *l
            = borderedLabel(this, h.name, QString::fromLatin1(h.text), QRect(h.left, 1170, h.width, 315),
                            centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        if (name == QLatin1String("lblRow"))
            lblRow = l;
        else if (name == QLatin1String("lblTime"))
            lblTime = l;
        else if (name == QLatin1String("lblOn"))
            lblOn = l;
        else if (name == QLatin1String("lblChime")) {
            lblChime = l;
            // The system menu colour.
            l->setAutoFillBackground(true);
            QPalette p = l->palette();
            p.setColor(QPalette::Window, palette().color(QPalette::Button));
            l->setPalette(p);
        } else if (centred)
            mMsgHeading = l;
        else if (name == QLatin1String("lblDate"))
            l->setProperty("Index", 0);
    }

    // Only row 1 is built here. Rows 2 to 10 are watched in Form_Load after MakeCommonCtrls, so
    // their controls must exist by then.
    lblNum[1]
        = borderedLabel(this, "lblNum", QStringLiteral("1"), d.num, Qt::AlignHCenter | Qt::AlignTop);
    tbxTime[1] = new QLineEdit(QStringLiteral("12:00 AM"), this);
    tbxTime[1]->setObjectName(QStringLiteral("tbxTime"));
    tbxTime[1]->setToolTip(QString::fromLatin1(d.timeTip));
    SetTwipsGeometry(tbxTime[1], d.time);
    ckbxOn[1] = new QCheckBox(this);
    ckbxOn[1]->setObjectName(QStringLiteral("ckbxOn"));
    ckbxOn[1]->setToolTip(QStringLiteral("Enable alarm"));
    QFont bold = ckbxOn[1]->font();
    bold.setBold(true);
    ckbxOn[1]->setFont(bold);
    SetTwipsGeometry(ckbxOn[1], d.check);
    tbxChime[1] = new QLineEdit(this);
    tbxChime[1]->setObjectName(QStringLiteral("tbxChime"));
    tbxChime[1]->setToolTip(QString::fromLatin1(d.chimeTip));
    SetTwipsGeometry(tbxChime[1], d.chime);
    tbxMsg[1] = new QLineEdit(this);
    tbxMsg[1]->setObjectName(QStringLiteral("tbxMsg"));
    tbxMsg[1]->setToolTip(QString::fromLatin1(d.msgTip));
    tbxMsg[1]->setProperty("Tag", QString::fromLatin1(d.msgTag));
    // The message keeps the theme's text colour, readable on a dark theme too.
    SetTwipsGeometry(tbxMsg[1], d.msg);
    // Gives each row-1 control Index 1, matching its place in the per-row arrays.
    for (QWidget *w : {static_cast<QWidget *>(lblNum[1]), static_cast<QWidget *>(tbxTime[1]),
                       static_cast<QWidget *>(ckbxOn[1]), static_cast<QWidget *>(tbxChime[1]),
                       static_cast<QWidget *>(tbxMsg[1])})
        w->setProperty("Index", 1);
    // Row 1's line, with border width 1 and Visible true; paintEvent draws it.
    linOn[1] = LineShape{d.line.x1(), d.line.y1(), d.line.x2(), d.line.y2(), 1, true};

    cmdOK = new QPushButton(QString::fromLatin1(d.okText), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QString::fromLatin1(d.okTip));
    // OK is the default button, so Enter presses it unless the event filter consumes the key
    // first.
    cmdOK->setDefault(true);
    SetTwipsGeometry(cmdOK, QRect(3510, 5370, 1000, 300));
    cmdCancel = new QPushButton(QString::fromLatin1(d.cancelText), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Cancel changes"));
    cmdCancel->setAutoDefault(false);
    SetTwipsGeometry(cmdCancel, QRect(4950, 5370, 1000, 300));

    // tmrLoadingFlagOff ends the loading period 100 ms after Form_Load enables it. tmrSetTime
    // makes Set Time open from the event loop rather than inside the click or key that asked for
    // it.
    tmrLoadingFlagOff = makeTimer(100);
    tmrSetTime = makeTimer(1);
    if (tmrLoadingFlagOff)
        connect(tmrLoadingFlagOff.get(), &platform::PeriodicTimer::Timer, this,
                [this] { tmrLoadingFlagOff_Timer(); });
    if (tmrSetTime)
        connect(tmrSetTime.get(), &platform::PeriodicTimer::Timer, this, [this] { tmrSetTime_Timer(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    WatchRow(1);
}

// Installs this window's event filter on the time, chime and message boxes of row n, skipping any
// null box. The check box is not filtered. Call it once per row: each call adds another
// textChanged connection, so a repeat would run Rearm twice for each edit.
void stdFEventEditor::WatchRow(int n)
{
    const size_t i = size_t(n);
    for (QWidget *w : {static_cast<QWidget *>(tbxTime[i]), static_cast<QWidget *>(tbxChime[i]),
                       static_cast<QWidget *>(tbxMsg[i])})
        if (w)
            w->installEventFilter(this);
    if (tbxTime[i])
        connect(tbxTime[i], &QLineEdit::textChanged, this, [this, n] { tbxTime_Change(n); });
}

// ---- Loading ----

void stdFEventEditor::Form_Load()
{
    const QByteArray where = Where("Form_Load");
    // mbLoading stays true until tmrLoadingFlagOff fires. Until then tbxTime_Click and
    // tbxTime_Press return at once, so events raised while rows are made and filled open no Set
    // Time window.
    mbLoading = true;
    MakeCommonCtrls(*this);
    AfterCommonCtrls();
    for (int n = 2; n <= kRows; ++n)
        Step(where.constData(), [&] { WatchRow(n); });
    // Runs after every row is watched, because it names and orders the controls of all ten rows.
    Step(where.constData(), [&] { NameAndOrderControls(); });
    SetFormFonts(this, QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                 QStringLiteral("Arial Narrow"), false);
    // The option buttons take at least the height their circle and text need
    // in this screen's font, centred on their designed line.
    for (QRadioButton *o : {optChime[0], optChime[1], optChime[2], optChime[3], optChime[4],
                            optChimeAction[0], optChimeAction[1]}) {
        const QSize need = o->sizeHint();
        QRect r = o->geometry();
        // Grows the height evenly around the designed centre. For example, a 13 px box whose hint
        // is 18 px differs by 5: the top moves up 2 and the bottom moves down 3.
        if (need.height() > r.height())
            r.adjust(0, -(need.height() - r.height()) / 2, 0,
                     need.height() - r.height() - (need.height() - r.height()) / 2);
        // The width only grows, never shrinks below the designed width.
        r.setWidth(std::max(r.width(), need.width()));
        o->setGeometry(r);
    }
    // Started last, so the 100 ms loading period counts from the end of setup.
    Step(where.constData(), [&] { enableTimer(tmrLoadingFlagOff, true); });
}

// Does nothing here; an editor with a date column overrides it.
void stdFEventEditor::AfterCommonCtrls() { }

std::vector<QWidget *> stdFEventEditor::RowControls(int n) const
{
    const size_t i = size_t(n);
    // n must be 1 to kRows, because element 0 of the arrays is never built.
    return {tbxTime[i], ckbxOn[i], tbxChime[i], tbxMsg[i]};
}

void stdFEventEditor::NameAndOrderControls()
{
    const QString kind = QString::fromLatin1(mDesign.kind);
    for (int k = 0; k < 5; ++k)
        optChime[size_t(k)]->setAccessibleName(k < 4 ? QStringLiteral("Chime %1").arg(k + 1)
                                                     : QStringLiteral("Custom chime"));
    for (int n = 1; n <= kRows; ++n) {
        const size_t i = size_t(n);
        // For example, kind "Alarm" and row 10 give names such as "Alarm 10 message".
        const QString row = kind + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ');
        tbxTime[i]->setAccessibleName(row + QStringLiteral("time"));
        SetPressAction(tbxTime[i], QAccessible::EditableText, [this, n] { tbxTime_Press(n); });
        ckbxOn[i]->setAccessibleName(row + QStringLiteral("on"));
        tbxChime[i]->setAccessibleName(row + QStringLiteral("chime"));
        tbxMsg[i]->setAccessibleName(row + QStringLiteral("message"));
    }
    // The options in the order they stand (Tab stops on the chosen one, the
    // arrow keys move between them), then the mode and its Stop button.
    std::vector<QWidget *> order(optChime.begin(), optChime.end());
    for (QWidget *w : {static_cast<QWidget *>(optChimeAction[0]),
                       static_cast<QWidget *>(optChimeAction[1]), static_cast<QWidget *>(cmdStop)})
        order.push_back(w);
    for (int n = 1; n <= kRows; ++n)
        for (QWidget *w : RowControls(n))
            order.push_back(w);
    order.push_back(cmdOK);
    order.push_back(cmdCancel);
    // Chains each control to the next, so Tab runs in the vector's order from the first chime
    // option to Cancel.
    for (size_t k = 1; k < order.size(); ++k)
        QWidget::setTabOrder(order[k - 1], order[k]);
}

void stdFEventEditor::ShowCapacityWarning()
{
    lblWarning1->setVisible(true);
    mAlerts.announceAlert(lblWarning1);
}

void stdFEventEditor::tmrLoadingFlagOff_Timer()
{
    // Fires once: the timer turns itself off as soon as the loading flag is cleared.
    mbLoading = false;
    enableTimer(tmrLoadingFlagOff, false);
}

void stdFEventEditor::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Releases the sound device that was held for Test Play. Nothing happens if it was not held.
    holdChimeForTestPlay(false);
}

void stdFEventEditor::holdChimeForTestPlay(bool on)
{
    // While "Test Play" is chosen a click in the chime column plays at once:
    // the sound device is loaded ahead for it.
    ChimeReadiness &readiness = mOwner.host().chimeReadiness;
    // Returns when the choice is unchanged, so Review runs only on a real change, such as Test
    // Play chosen while visible and then the window hidden.
    if (readiness.outlook().testPlayChosen == on)
        return;
    // The flag is set before Review so that Review sees the new choice.
    readiness.setTestPlayChosen(on);
    readiness.Review();
}

void stdFEventEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Applies the mode on every show, since toggles made while the window was hidden were ignored.
    holdChimeForTestPlay(optChimeAction[1]->isChecked());
    // The grid is filled once each time the window is shown, after the show
    // has finished (a message box from the filling then opens over it).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // If the window was hidden before the queued call ran, the grid is not filled.
            if (isVisible())
                Form_Activate();
        },
        Qt::QueuedConnection);
}

// ---- Filling ----

CalendarDocument &stdFEventEditor::document() const
{
    return mOwner.host().document;
}

TimekeepingState &stdFEventEditor::timekeepingState() const
{
    return mOwner.host().timekeeping;
}

std::vector<const EventRecord *> stdFEventEditor::eventsOfKind() const
{
    std::vector<const EventRecord *> rows;
    const QString kind = QString::fromLatin1(mDesign.kind);
    // Starts at index 1, so element 0 of gtEvents is never read. Matching rows keep their table
    // order.
    for (size_t k = 1; k < document().gtEvents().size(); ++k)
        if (document().gtEvents()[k].Kind == kind)
            rows.push_back(&document().gtEvents()[k]);
    return rows;
}

int stdFEventEditor::WalkEvents(const std::function<void(int, const EventRecord &)> &fill)
{
    // a counts the grid rows filled, starting from 1. With 11 events of this kind, rows 1 to 10
    // are filled, the 11th shows the message once, the walk stops, and 10 is returned. With none
    // of the kind, 0 is returned.
    int a = 0;
    for (const EventRecord *e : eventsOfKind()) {
        if (a == kRows) {
            fMsgBoxSafe(QString::fromLatin1(mDesign.tooManyMessage), platform::MsgBoxStyle::Information,
                        QStringLiteral("NoTitle"));
            break;
        }
        ++a;
        fill(a, *e);
    }
    return a;
}

double stdFEventEditor::storedOrDefault(int slot, double fallback) const
{
    const auto rows = eventsOfKind();
    // Slot n is the nth event of this kind. For example, with 3 stored alarms, slot 2 gives the
    // second one's DateTime and slot 5 gives fallback.
    return slot >= 1 && size_t(slot) <= rows.size() ? rows[size_t(slot - 1)]->DateTime : fallback;
}

void stdFEventEditor::FillRowCommon(int n, const EventRecord &e)
{
    const size_t i = size_t(n);
    // Enabled uses -1 for on; any other value leaves the box unchecked. StoreRow writes -1 or 0
    // back.
    ckbxOn[i]->setChecked(e.Enabled == -1);
    tbxChime[i]->setText(e.Chime);
    tbxMsg[i]->setText(e.Message);
}

int stdFEventEditor::selectedChimeOption() const
{
    // Returns the first checked option, or 0 when none is checked.
    for (int k = 0; k < 5; ++k)
        if (optChime[size_t(k)]->isChecked())
            return k;
    return 0;
}

void stdFEventEditor::selectChimeOption(int k)
{
    // An index outside 0 to 4 raises Subscript before the array is indexed.
    if (k < 0 || k > 4)
        raiseError(ErrorCode::Subscript);
    optChime[size_t(k)]->setChecked(true);
}

void stdFEventEditor::SelectStoredChimeOption()
{
    Step(Where("Form_Activate").constData(), [this] {
        // Reads the saved option with "0" as the default. CLng converts the text, and a stored
        // value outside 0 to 4 makes selectChimeOption raise Subscript inside this Step.
        const QString k = platform::services().settings->getSetting(
            gsAppTitle, kChimeSection, QStringLiteral("1"), QStringLiteral("0"));
        selectChimeOption(CLng(k));
    });
}

bool stdFEventEditor::chimeOptionValue(int option) const
{
    // An option outside 0 to 4 gives false rather than raising.
    return option >= 0 && option < 5 && optChime[size_t(option)]->isChecked();
}

void stdFEventEditor::setChimeText(int row, const QString &text)
{
    // Rows outside 1 to kRows are ignored.
    if (row >= 1 && row <= kRows)
        tbxChime[size_t(row)]->setText(text);
}

// ---- Picking a time ----

void stdFEventEditor::tbxTime_Change(int n)
{
    Rearm(n);
}

void stdFEventEditor::tbxTime_Press(int n)
{
    if (mbLoading)
        return;
    Step(Where("tbxTime_Press").constData(), [&] {
        // Records this editor as the caller and keeps the row in mlEditRow. Set Time opens when
        // tmrSetTime fires, after this event has returned. A host without goCallerForm skips only
        // the record.
        if (mOwner.host().goCallerForm)
            *mOwner.host().goCallerForm = this;
        mlEditRow = n;
        enableTimer(tmrSetTime, true);
    });
}

void stdFEventEditor::tbxTime_Click(int n)
{
    if (mbLoading)
        return;
    Step(Where("tbxTime_Click").constData(), [&] {
        if (mOwner.host().goCallerForm)
            *mOwner.host().goCallerForm = this;
        mlEditRow = n;
        enableTimer(tmrSetTime, true);
        // Unlike tbxTime_Press, a click moves the focus on to the row's check box when it is not
        // hidden.
        if (!ckbxOn[size_t(n)]->isHidden())
            ckbxOn[size_t(n)]->setFocus();
    });
}

QRect stdFEventEditor::FormTwips() const
{
    // frameGeometry includes the window frame, so these are the outer left, top and size,
    // converted to twips.
    return fPixelsToTwips(frameGeometry());
}

bool stdFEventEditor::BackFromEntryWindow() const
{
    const QPointer<QWidget> *caller = mOwner.host().goCallerForm;
    // True only when goCallerForm is set, still points to a live widget, and that widget is the
    // entry window this editor opened last. Once another window has become the caller, it is
    // false.
    return caller && *caller && mEntryWindow && caller->data() == mEntryWindow.data();
}

std::optional<SerialDate> stdFEventEditor::PickInEntryWindow(EntryValueDialog *window,
                                                             const QPoint &topLeft, const QString &text)
{
    // mEntryWindow is recorded before Pick runs, so BackFromEntryWindow can match it while the
    // window is open and after it closes.
    window->move(topLeft);
    mEntryWindow = window;
    return window->Pick(text, mOwner.host().showModal);
}

void stdFEventEditor::tmrSetTime_Timer()
{
    const QByteArray where = Where("tmrSetTime_Timer");
    // Off first: the window opened below runs a nested loop in which this timer
    // would fire again.
    Step(where.constData(), [&] { enableTimer(tmrSetTime, false); });
    const std::int32_t row = mlEditRow;
    // mlEditRow is read once the timer is off. A row outside 1 to kRows, such as the initial 0,
    // opens nothing.
    if (row < 1 || row > kRows)
        return;
    stdFSetTime *setTime = nullptr;
    Step(where.constData(), [&] {
        // If setTimeWindow is empty or returns null, nothing is picked and the time text stays as
        // it is.
        if (mOwner.host().setTimeWindow)
            setTime = mOwner.host().setTimeWindow(this);
    });
    std::optional<SerialDate> picked;
    if (setTime) {
        Step(where.constData(), [&] {
            // Centres Set Time horizontally over this editor and aligns it with the editor's top.
            // For example, left 1500 and width 9600 twips, a 200 px Set Time and 15 twips per
            // pixel give 1500 + 4800 - 1500 = 4800 twips, which is 320 px.
            const QRect me = FormTwips();
            // Clamped to at least 1, so the division below never divides by zero.
            const int tx = std::max(1, fTwipsPerPixelX());
            const double left
                = me.left() + me.width() / 2.0 - setTime->frameGeometry().width() * tx / 2.0;
            picked = PickInEntryWindow(setTime, QPoint(int(std::lround(left / tx)), frameGeometry().y()),
                                       tbxTime[size_t(row)]->text());
        });
    }
    Step(where.constData(), [&] {
        // Only a chosen value replaces the text, written in 12-hour form. A changed text also
        // reaches tbxTime_Change.
        if (picked)
            tbxTime[size_t(row)]->setText(f12HrFormattedTime(*picked));
    });
    // Turned off again after the pick, whatever ran while the entry window was open.
    Step(where.constData(), [&] { enableTimer(tmrSetTime, false); });
}

// ---- Chime column ----

void stdFEventEditor::tbxChime_Click(int n)
{
    const QByteArray where = Where("tbxChime_Click");
    // In Define Chime mode the row goes to EstablishChime; otherwise the row's chime is
    // test-played.
    if (optChimeAction[0]->isChecked()) {
        EstablishChime(*this, n);
        return;
    }
    QString s;
    Step(where.constData(), [&] { s = fGetShortPath(tbxChime[size_t(n)]->text()); });
    // An empty short path plays nothing and leaves the focus where it is.
    if (s.isEmpty())
        return;
    // Plays the chime, then moves the focus to the row's message box when that box is not hidden.
    StartChime(timekeepingState(), s);
    Step(where.constData(), [&] {
        if (!tbxMsg[size_t(n)]->isHidden())
            tbxMsg[size_t(n)]->setFocus();
    });
}

void stdFEventEditor::cmdStop_Click()
{
    StopCurrentChime(timekeepingState());
}

// ---- Messages ----

void stdFEventEditor::tbxMsg_GotFocus(int)
{
    // Moving the focus into any message box hides the capacity warning.
    lblWarning1->setVisible(false);
}

void stdFEventEditor::tbxMsg_KeyPress(int n, int &keyAscii)
{
    QLineEdit *box = tbxMsg[size_t(n)];
    bool full = false;
    Step(Where("tbxMsg_KeyPress").constData(), [&] {
        QSize size;
        // Calls the box full once the measured text width reaches 97% of the box's width in twips;
        // for example, a 3000-twip box is full at 2910.
        apiTextHightAndWidth(box->text(), this, size, box);
        full = size.width() >= 0.97 * TwipsGeometry(box).width();
    });
    if (keyAscii == 13) {
        // Enter on a full box drops the last character, then sends the focus to OK. keyAscii is
        // left as it is.
        if (full) {
            QString t = box->text();
            t.chop(1);
            box->setText(t);
        }
        if (!cmdOK->isHidden())
            cmdOK->setFocus();
        return;
    }
    // A full box with fewer than 2 characters selected refuses a typed character, since it could
    // only grow the text: Backspace is let through and hides the warning, and any other key beeps,
    // is zeroed and shows the warning. With 2 or more characters selected, typing replaces them
    // and is allowed.
    if (full && box->selectedText().size() < 2) {
        if (keyAscii == 8) {
            lblWarning1->setVisible(false);
            return;
        }
        Step(Where("tbxMsg_KeyPress").constData(), [] { platform::services().desktop->beep(); });
        // Zero tells eventFilter to swallow the key so the box never receives it.
        keyAscii = 0;
        ShowCapacityWarning();
        return;
    }
    // Any accepted key hides the warning.
    lblWarning1->setVisible(false);
}

void stdFEventEditor::tbxMsg_LostFocus(int n)
{
    QLineEdit *box = tbxMsg[size_t(n)];
    QString t = box->text();
    // Removes CR and LF so the message is a single line. The text is set only when something was
    // removed.
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    if (t != box->text())
        box->setText(t);
    lblWarning1->setVisible(false);
}

// ---- OK and Cancel ----

void stdFEventEditor::FinishOK(stdFEventEditor *other)
{
    const QByteArray where = Where("cmdOK_Click");
    // The option is read and saved before the window hides.
    const int k = selectedChimeOption();
    Step(where.constData(), [&] {
        platform::services().settings->saveSetting(gsAppTitle, kChimeSection, QStringLiteral("1"),
                                                   QString::number(k));
    });
    // The other editor is given the same selection, so both editors show the saved option.
    Step(where.constData(), [&] {
        if (other)
            other->selectChimeOption(k);
    });
    // Ends any test play before the window hides.
    StopCurrentChime(timekeepingState());
    hide();
}

void stdFEventEditor::StoreRow(int n)
{
    Step(Where("cmdOK_Click").constData(), [&] {
        document().gtWorkEvent().Enabled = ckbxOn[size_t(n)]->isChecked() ? -1 : 0;
        document().gtWorkEvent().Chime = tbxChime[size_t(n)]->text();
        document().gtWorkEvent().Message = tbxMsg[size_t(n)]->text();
    });
    Step(Where("cmdOK_Click").constData(), [&] {
        // Raises ObjectNotSet inside this Step when the host has no calendar, so SaveEvent is not
        // called.
        if (!mOwner.host().calendar)
            raiseError(ErrorCode::ObjectNotSet);
        SaveEvent(document(), document().gtWorkEvent(), *mOwner.host().calendar, n);
    });
}

void stdFEventEditor::reject()
{
    // Routes Esc and the close box to cmdCancel_Click without calling QDialog::reject, so the
    // editor's own cancel decides whether the window hides.
    cmdCancel_Click();
}

// ---- Events of the row controls ----

stdFEventEditor::Column stdFEventEditor::columnOf(QObject *o, int &row) const
{
    // row is set before each comparison, so it holds the matching row on return. It is 0 when o is
    // not any row's time, chime or message box.
    for (int n = 1; n <= kRows; ++n) {
        const size_t i = size_t(n);
        row = n;
        if (o == tbxTime[i])
            return TimeColumn;
        if (o == tbxChime[i])
            return ChimeColumn;
        if (o == tbxMsg[i])
            return MsgColumn;
    }
    row = 0;
    return NoColumn;
}

bool stdFEventEditor::FilterOwnEvent(QObject *, QEvent *)
{
    // By default the editor watches no controls of its own.
    return false;
}

bool stdFEventEditor::eventFilter(QObject *watched, QEvent *event)
{
    int n = 0;
    const Column c = columnOf(watched, n);
    if (c == NoColumn)
        return FilterOwnEvent(watched, event) || QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // Only a left-button release acts; other buttons pass on.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        if (c == TimeColumn)
            tbxTime_Click(n);
        else if (c == ChimeColumn)
            // Runs once the click is done, since the handler may move the focus on.
            QMetaObject::invokeMethod(
                this, [this, n] { tbxChime_Click(n); }, Qt::QueuedConnection);
        break;
    case QEvent::FocusIn: {
        // Only the focus moving inside the window counts, not the window
        // becoming active again (after a file dialog or a message box).
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (c == MsgColumn)
            tbxMsg_GotFocus(n);
        break;
    }
    // Unlike FocusIn, every focus-out counts, including the window losing activation, so line
    // breaks are stripped then too.
    case QEvent::FocusOut:
        if (c == MsgColumn)
            tbxMsg_LostFocus(n);
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (c == TimeColumn || c == ChimeColumn) {
            // Enter, Space (and Alt+Down on a time box) open the row's Set Time
            // or act on its chime; Enter never reaches OK from these boxes.
            const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                && k->modifiers() == Qt::NoModifier;
            const bool space = k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier;
            const bool altDown = k->key() == Qt::Key_Down && k->modifiers() == Qt::AltModifier;
            if (c == TimeColumn && (enter || space || altDown)) {
                // The key is consumed even when it auto-repeats, but only the first press acts, so
                // holding Space opens Set Time once.
                if (!k->isAutoRepeat())
                    tbxTime_Press(n);
                return true;
            }
            if (c == ChimeColumn && (enter || space)) {
                if (!k->isAutoRepeat())
                    tbxChime_Click(n);
                return true;
            }
            break;
        }
        if (c != MsgColumn)
            break;
        // Only Enter, Backspace and keys that put a character in the box go
        // through the capacity rule; Tab, Esc, Delete, arrows and shortcuts
        // always do their own work.
        int key = fFilterKey(*static_cast<QKeyEvent *>(event)).unicode();
        // A key of 0 from fFilterKey falls outside the capacity rule and passes to the box
        // unchanged.
        if (key == 0)
            break;
        tbxMsg_KeyPress(n, key);
        // tbxMsg_KeyPress set the key to 0 to refuse it, so the event is swallowed. Otherwise it
        // continues to the box.
        if (key == 0)
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void stdFEventEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // Draws each visible row line after the base painting, converting twips to pixels. The flat
    // cap stops the pen at the line's end points.
    for (int n = 1; n <= kRows; ++n) {
        const LineShape &l = linOn[size_t(n)];
        if (!l.Visible)
            continue;
        p.setPen(QPen(palette().color(QPalette::WindowText), l.BorderWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(fTwipsToPixelsX(l.X1), fTwipsToPixelsY(l.Y1), fTwipsToPixelsX(l.X2),
                   fTwipsToPixelsY(l.Y2));
    }
}
