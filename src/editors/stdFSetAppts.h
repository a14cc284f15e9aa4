#pragma once
// The appointment editor "Set Appointments": the twin of the alarm editor for
// the ten dated appointments, with a date column whose labels open the Set Date
// window, and RefreshAppDates for a changed system setting.

#include "stdFEventEditor.h"
#include "sysinfo/SettingChange.h"

class stdFSetAppts : public stdFEventEditor, public IAppointmentDates {
    Q_OBJECT
public:
    stdFSetAppts(EventEditors &owner, QWidget *parent);

    void Form_Activate() override;
    void cmdOK_Click() override;
    void cmdCancel_Click() override;
    void lblDate_Click(int n);
    // Enter, Space, Alt+Down or a screen reader's Press on a date: opens Set
    // Date for the row, the focus staying on the date.
    void lblDate_Press(int n);
    void lblDate_Change(int n);
    void tmrSetDate_Timer();

    // Rewrites the grid from the event table after a system setting (date or
    // time format) has changed, keeping the check boxes. Callable at any time,
    // also while the window has never been shown.
    void RefreshAppDates() override;

    // Sets the date of row n, which lblDate(n) shows; a change re-arms
    // appointment n.
    void SetDateCaption(int n, const QString &caption);
    // The date of row n as the editor holds it (the text lblDate(n) shows).
    QString dateText(int n) const { return n >= 0 && n <= kRows ? msDate[size_t(n)] : QString(); }

    // Element 0 is the "      Date" heading; 1..10 the rows.
    std::array<QLabel *, kRows + 1> lblDate{};
    QLabel *lblMsgCol = nullptr; // the "Message" heading
    std::unique_ptr<platform::PeriodicTimer> tmrSetDate;

private:
    std::array<QString, kRows + 1> msDate; // the rows' dates; the labels show them

protected:
    void Rearm(int n) override;
    std::vector<QWidget *> RowControls(int n) const override;
    bool FilterOwnEvent(QObject *watched, QEvent *event) override;

    // The date labels of rows 2 to 10, made from the heading lblDate(0).
    void AfterCommonCtrls() override;
};
