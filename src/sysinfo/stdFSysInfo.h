#pragma once
// The "System Information" window: the machine's facts as two columns of
// labels, titles on the left and values on the right. Shown modally from the
// About window; "&Close" unloads it.

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class stdCSystem;

class stdFSysInfo : public QDialog {
    Q_OBJECT
public:
    explicit stdFSysInfo(QWidget *owner = nullptr);
    ~stdFSysInfo() override;

    void cmdOk_Click();

    // The titles column, each line followed by CRLF; the folder lines are
    // titled for the system's family.
    static QString fTitles(bool unixFamily);
    // Titles and values side by side as a screen reader reads them, one pair
    // a line ("Total Memory: 8000 KB"): line n of the titles with line n of
    // the values.
    static QString fSpokenPairs(const QString &titles, const QString &values);

    QLabel *lblTitles = nullptr;
    QLabel *lblData = nullptr;
    QPushButton *cmdOk = nullptr;

    // The machine's facts the window shows, gathered when it loads (null when
    // they could not be); they go with the window.
    const stdCSystem *system() const { return mSystem.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    QString ShowSys();
    void FitToColumns();

    std::unique_ptr<stdCSystem> mSystem;
};
