#pragma once
// The About window: the application title and version in a framed box
// between two copies of the program icon, a description, the legal line, a
// warning, and the buttons "&System Info..." and "O&K". It has no close box:
// "O&K" (or its key) closes it.

#include <QDialog>
#include <QPointer>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class stdFSysInfo;

// The program's version information, from the build.
struct ProgramVersionInfo {
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString comments;
    QString legalCopyright;
};
ProgramVersionInfo fProgramVersionInfo();

// "( Version 2.1.7 )"
QString fVersionCaption(int major, int minor, int revision);

class stdFAbout : public QDialog {
    Q_OBJECT
public:
    // Shows a window modally and returns when it is hidden or unloaded.
    using ShowModal = std::function<void(QWidget *)>;

    // `owner` is the main window: the About window is centred on it and shows its icon.
    stdFAbout(QWidget *owner, ShowModal showModal);
    ~stdFAbout() override;

    void cmdSysInfo_Click();
    void cmdOK_Click();
    // The System Information window this window opened, while it is loaded;
    // else a new one, owned by this window.
    stdFSysInfo *fSysInfoWindow();
    // The System Information window this window opened, while it is loaded; else null.
    stdFSysInfo *loadedSysInfoWindow() const;

    QFrame *pbxTitVer = nullptr;
    QFrame *pbxTitVerInner = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCompatibility = nullptr;
    QLabel *imgLeftIcon = nullptr;
    QLabel *imgRightIcon = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblCopyRight = nullptr;
    QLabel *lblWarning = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QPushButton *cmdOK = nullptr;

public slots:
    // Escape does not close the window; only "O&K" does.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void buildControls();
    ShowModal mShowModal;
    QPointer<stdFSysInfo> mSysInfo;
};
