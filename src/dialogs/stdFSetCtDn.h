#pragma once
// The Set Countdown window: the countdown's time to count in hours, minutes and
// seconds, each changed with its spin button. It opens on the countdown's time
// to count and hands every step to the countdown, whose two displays show it at
// once; Close has the countdown keep the time in its setting and hides the
// window, which stays loaded.

#include "EntryDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;

class stdFSetCtDn : public EntryDialog {
    Q_OBJECT
public:
    stdFSetCtDn(ICountdownTime &countdown, FormRefs refs, QWidget *parent = nullptr);
    ~stdFSetCtDn() override;

    void Form_Load();
    void Form_Activate() override;
    void spnHr_Spin(std::int32_t step);
    void spnMin_Spin(std::int32_t step);
    void spnSec_Spin(std::int32_t step);
    void setCtDn();
    void cmdOK_Click() override;
    void Form_Terminate();

    QGroupBox *frmMain = nullptr;
    QLabel *lblHrHeading = nullptr, *lblMinHeading = nullptr, *lblSecHeading = nullptr;
    QLabel *lblHr = nullptr, *lblMin = nullptr, *lblSec = nullptr;
    QWidget *pbxSpinHr = nullptr, *pbxSpinMin = nullptr, *pbxSpinSec = nullptr;
    QPushButton *cmdOK = nullptr;
    stdCspn *spnHr = nullptr, *spnMin = nullptr, *spnSec = nullptr;

    // Hours, minutes and seconds as plain numbers (no leading zeros); the
    // labels show them.
    QString hours() const { return msHr; }
    QString minutes() const { return msMin; }
    QString seconds() const { return msSec; }

private:
    void spinStep(std::int32_t step, const char *interval);
    void typedValue(QString &value, const QString &digits, int highest);
    void showValues();

    ICountdownTime &mCountdown;
    QString msHr = QStringLiteral("0"), msMin = QStringLiteral("0"), msSec = QStringLiteral("0");
    QPointer<QWidget> &goCallerForm;
};
