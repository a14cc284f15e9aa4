#pragma once
// The Set Countdown window: the countdown's time to count in hours, minutes and
// seconds, each changed with its spin button. Every step shows at once on the
// main window's two countdown displays; Close keeps the time in the setting
// "CtDnTime" and hides the window, which stays loaded.

#include "EntryDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;

class stdFSetCtDn : public EntryDialog {
    Q_OBJECT
public:
    stdFSetCtDn(ICountdownDisplays &mainDisplays, FormRefs refs, QWidget *parent = nullptr);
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

private:
    void spinStep(std::int32_t step, const char *interval);

    ICountdownDisplays &mMain;
    QPointer<QWidget> &goCallerForm;
};
