#pragma once
// The Set Time window: the time of day of one editor row, as hour, minutes and
// AM/PM, changed with two spin buttons. It opens on the text of the caller's
// time box and hands the time chosen back on Close (EntryValueDialog). Close
// unloads it; the next opening makes a new one (fSetTimeWindow).

#include "EntryDialog.h"

class QLabel;
class QPushButton;

class stdFSetTime : public EntryValueDialog {
    Q_OBJECT
public:
    stdFSetTime(FormRefs refs, QWidget *parent = nullptr);
    ~stdFSetTime() override;

    void Form_Load();
    void Form_Activate() override;
    void spnHr_Spin(std::int32_t step);
    void spnMin_Spin(std::int32_t step);
    void cmdOK_Click() override;
    void Form_Terminate();

    QLabel *lblHr = nullptr, *lblMin = nullptr, *lblAMPM = nullptr;
    QWidget *pbxSpinHr = nullptr, *pbxSpinMin = nullptr;
    QPushButton *cmdOK = nullptr;
    stdCspn *spnHr = nullptr, *spnMin = nullptr;

    // Hour (" 7", "12"), minutes ("05") and "AM" or "PM": the window's own
    // values, which the labels show.
    QStringList values() const { return {msHr, msMin, msAmPm}; }
    void setValues(const QString &hour, const QString &minute, const QString &ampm);

private:
    void spinStep(std::int32_t step, const char *interval);
    void typedHour(const QString &digits);
    void typedMinute(const QString &digits);
    void showValues();

    QString msHr = QStringLiteral("12"), msMin = QStringLiteral("00"), msAmPm;

    QPointer<QWidget> &goCallerForm;
    QPointer<QWidget> &goActiveForm;
};

// The Set Time window `held` by the caller while it is loaded; else a new one
// (the first time, or after its Close unloaded it), which `held` then holds.
stdFSetTime *fSetTimeWindow(QPointer<stdFSetTime> &held, FormRefs refs, QWidget *parent);
