#pragma once
// The Set Date window: the date of one appointment row as day, month name and
// year, in that order whatever the system's date order, in three text boxes
// with spin buttons and key filters. It opens on the text of the appointment
// editor's date label and hands the date chosen back on Close
// (EntryValueDialog).
// While the three boxes do not form a date, MakeDate waits in a nested event
// loop (the window stays usable, nothing runs between events) until they do.

#include "EntryDialog.h"
#include "datetime/stdBDateOps.h"

class QLineEdit;
class QPushButton;

class stdFSetDate : public EntryValueDialog, private IDateSpinWindows {
    Q_OBJECT
public:
    explicit stdFSetDate(FormRefs refs, QWidget *parent = nullptr);
    ~stdFSetDate() override;

    void Form_Load();
    void Form_Activate() override;
    void MakeDate(std::int32_t month);
    void spnDay_Spin(std::int32_t step);
    void spnMo_Spin(std::int32_t step);
    void spnYr_Spin(std::int32_t step);
    void cmdOK_Click() override;
    void Form_Terminate();

    // Key and focus handlers of the boxes. A KeyPress handler returns true when
    // it cancels or consumes the key.
    bool tbxDay_KeyPress(QChar key);
    void tbxDay_Change();
    void tbxMonth_GotFocus();
    bool tbxMonth_KeyPress(QChar key);
    void tbxMonth_LostFocus();
    bool tbxYr_KeyPress(QChar key);
    void tbxYr_LostFocus();

    // True while MakeDate waits for the boxes to form a date.
    bool waitingForDate() const { return mnWaits > 0; }

    // The last month and year texts the window accepted (a refused entry or a
    // failed spin step puts them back), and a spin step in progress.
    QString gsMonthText;
    QString gsYrText;
    bool gbSpinning = false;
    // The year-message flags this window shares with its spin steps, and the
    // link by which those steps stop this window's spinners.
    DateSpinState dateSpin{this};

    QLineEdit *tbxDay = nullptr, *tbxMonth = nullptr, *tbxYr = nullptr;
    QWidget *pbxSpinDay = nullptr, *pbxSpinMo = nullptr, *pbxSpinYr = nullptr;
    QPushButton *cmdOK = nullptr;
    stdCspn *spnDay = nullptr, *spnMo = nullptr, *spnYr = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The date steps' view of the windows: they stop this window's spinners
    // only while the main window is the active one.
    bool activeFormIsMain() const override { return mRefs.activeFormIsMain(); }
    void stopSetDateSpinners() override;
    void StopSpinners() const { dateSpin.StopSpinners(); }
    // The checks leaving the year and month boxes makes, run again by Close;
    // false when a year had to be put right (the window then stays open).
    bool CheckBoxesBeforeClose();
    void spinStep(std::int32_t step, const char *interval, bool yearStep);
    // The year box as its leading number reads ("0" for none).
    QString yearForProbe() const;

    FormRefs mRefs;
    QPointer<QWidget> &goCallerForm;
    QString msDayText;
    bool mbUndoDay = false;
    std::uint64_t mlBoxChanges = 0; // changes of the three boxes so far
    int mnWaits = 0;
};

// The Set Date window `held` by the caller while it is loaded; else a new one
// (the first time, or after it was unloaded), which `held` then holds.
stdFSetDate *fSetDateWindow(QPointer<stdFSetDate> &held, FormRefs refs, QWidget *parent);
