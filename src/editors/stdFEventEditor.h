#pragma once
// What the alarm editor and the appointment editor share: the window with its "Chimes" and "Mode"
// frames, the headings, the ten-row grid, OK and Cancel, and the mechanics of both -- the loading
// period, picking a time in the Set Time window, the chime column (Define Chime, Test Play), the
// message-capacity rule and filling the grid when the window is opened. Each editor adds what is its
// own.

#include "EditorGrid.h"
#include "common/AccessibleControls.h"
#include "dialogs/EntryDialog.h"
#include "timekeeping/TimekeepingWindow.h"
#include "platform/Timers.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class CalendarDocument;
class ICalendarWindow;
struct TimekeepingState;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class EventEditors;
class EntryValueDialog;
struct EventRecord;

// The designed window: places in twips, captions, tooltips.
struct EditorDesign {
    const char *name;           // "stdFSetAlarms"
    const char *caption;        // "Set Alarms"
    const char *kind;           // "Alarm"
    const char *tooManyMessage; // "Too many alarms"
    int optionTop;
    std::array<int, 5> optionLeft, optionWidth;
    QRect defineChime, testPlay, stopButton;
    const char *defineChimeTip, *testPlayTip;
    QPoint warning;
    struct Heading {
        const char *name, *text;
        int left, width;
    };
    std::vector<Heading> headings; // left to right
    QRect num, time, check, chime, msg;
    QLine line;
    const char *timeTip, *chimeTip, *msgTip, *msgTag;
    const char *okText, *okTip, *cancelText;
};

class stdFEventEditor : public QDialog, public IChimeEditorWindow {
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    ~stdFEventEditor() override;

    // ---- Handlers (public so that tests and the grid builder can run them) ----
    void Form_Load();
    virtual void Form_Activate() = 0;
    void tmrLoadingFlagOff_Timer();
    void tbxTime_Click(int n);
    // Enter, Space, Alt+Down or a screen reader's Press on a time box: opens
    // Set Time for the row, the focus staying on the box.
    void tbxTime_Press(int n);
    void tbxTime_Change(int n);
    void tmrSetTime_Timer();
    // A click, Space or Enter in a chime box: defines or test-plays the row's
    // chime, as the mode says. The focus moving into the box does nothing.
    void tbxChime_Click(int n);
    void cmdStop_Click();
    void tbxMsg_GotFocus(int n);
    // keyAscii: the character code of the key (13 Enter, 8 Backspace); set to 0
    // when the key is refused.
    void tbxMsg_KeyPress(int n, int &keyAscii);
    void tbxMsg_LostFocus(int n);
    virtual void cmdOK_Click() = 0;
    virtual void cmdCancel_Click() = 0;

    // ---- IChimeEditorWindow ----
    bool chimeOptionValue(int option) const override;
    void setChimeText(int row, const QString &text) override;
    QWidget *dialogOwner() override { return this; }

    // The selected one of optChime(0) to optChime(4), and selecting one.
    int selectedChimeOption() const;
    void selectChimeOption(int k);

    // ---- Controls ----
    QGroupBox *frmChimes = nullptr, *frmFCN = nullptr;
    std::array<QRadioButton *, 5> optChime{};
    std::array<QRadioButton *, 2> optChimeAction{};
    QPushButton *cmdStop = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;
    QLabel *lblWarning1 = nullptr;
    // Tells a screen reader of the capacity warning as it appears.
    Announcer mAlerts;
    QLabel *lblRow = nullptr, *lblTime = nullptr, *lblOn = nullptr, *lblChime = nullptr;
    // Element n belongs to row n (1..10); element 0 is unused.
    std::array<QLabel *, kRows + 1> lblNum{};
    std::array<QLineEdit *, kRows + 1> tbxTime{}, tbxChime{}, tbxMsg{};
    std::array<QCheckBox *, kRows + 1> ckbxOn{};
    std::array<LineShape, kRows + 1> linOn{};
    std::unique_ptr<platform::PeriodicTimer> tmrLoadingFlagOff, tmrSetTime;

    // True from the start of loading until tmrLoadingFlagOff fires.
    bool mbLoading = false;
    // The row whose time or date is being set in the Set Time or Set Date window.
    std::int32_t editRow() const { return mlEditRow; }

    const EditorDesign &design() const { return mDesign; }

protected:
    stdFEventEditor(const EditorDesign &design, EventEditors &owner, QWidget *parent);

    // The open calendar and the scheduler's state, as the owner holds them.
    CalendarDocument &document() const;
    TimekeepingState &timekeepingState() const;
    // The rows of this editor's kind in the event table, in table order.
    std::vector<const EventRecord *> eventsOfKind() const;
    // Calls fill(a, row) for the first ten rows of this editor's kind; an
    // eleventh shows "Too many alarms" / "Too many appointments" and ends the
    // walk. Returns the number of grid rows filled.
    int WalkEvents(const std::function<void(int, const EventRecord &)> &fill);
    // The value a row whose time or date cannot be read stores: the row's
    // stored value when the slot exists, else `fallback`.
    double storedOrDefault(int slot, double fallback) const;
    // The part of OK shared by both editors after the rows are stored: the
    // chime option saved and passed to the other editor, the test play ended,
    // the window hidden.
    void FinishOK(stdFEventEditor *other);
    // Fills the row's check box, chime and message from an event.
    void FillRowCommon(int n, const EventRecord &e);
    // Opens an entry window modally at topLeft (pixels) on `text`; the value
    // chosen, none when it was hidden without one.
    // Whether the window that asked last (goCallerForm) is the Set Time or Set
    // Date window this editor opened last: the editor is back from it.
    bool BackFromEntryWindow() const;
    std::optional<SerialDate> PickInEntryWindow(EntryValueDialog *window, const QPoint &topLeft,
                                                const QString &text);
    // Selects the chime option stored in the "optChime" setting.
    void SelectStoredChimeOption();
    // Stores row n, whose Kind and DateTime are in gtWorkEvent, with SaveEvent.
    void StoreRow(int n);
    // What the editor builds right after the common rows (the date column).
    virtual void AfterCommonCtrls();
    // This window's left and top, and its width, in twips.
    QRect FormTwips() const;

    // gbAlarmSounded(n) / gbApptSounded(n) = False.
    virtual void Rearm(int n) = 0;
    // Controls of the editor's own (date column) that the filter watches.
    virtual bool FilterOwnEvent(QObject *watched, QEvent *event);
    // Location for the failure reports: "stdFSetAlarms.<procedure>".
    QByteArray Where(const char *procedure) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void holdChimeForTestPlay(bool on);
    // Esc and the close box are Cancel.
    void reject() override;

    // Watches the row controls' clicks, focus and keys.
    void WatchRow(int n);
    // The controls of row n from left to right, as Tab visits them.
    virtual std::vector<QWidget *> RowControls(int n) const;
    // Names every control for a screen reader ("Alarm 3 time") and sets the
    // Tab order: the chime options and mode, rows 1 to 10 left to right, then
    // OK and Cancel.
    void NameAndOrderControls();
    // Shows the capacity warning and has a screen reader announce it.
    void ShowCapacityWarning();

    EventEditors &mOwner;
    QLabel *mMsgHeading = nullptr;
    std::int32_t mlEditRow = 0;
    // The Set Time or Set Date window opened last over this editor.
    QPointer<QWidget> mEntryWindow;

private:
    void buildDesign();
    // Row and kind of a watched row control.
    enum Column {
        NoColumn,
        TimeColumn,
        ChimeColumn,
        MsgColumn
    };
    Column columnOf(QObject *o, int &row) const;

    const EditorDesign &mDesign;
};
