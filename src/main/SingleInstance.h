#pragma once
// What the running clock does when the program is started again: its window
// comes back (out of the notification area, restored and raised) instead of a
// second clock, and a calendar named on that start's command line is opened.

#include <QObject>
#include <QString>

class stdFAlarm;

// Brings the main window back; a modal window or box of ours that is open is
// raised instead, since it must be answered first.
void BringMainWindowBack(stdFAlarm &window);

// Calendars handed over by later starts. Each is opened as File, Open would
// (the save question for a changed calendar first). While a modal window or
// box of ours waits for an answer, the table must not change under it: the
// file waits (the last one handed over wins) and is opened once no modal
// window is left.
class CalendarHandOver : public QObject {
    Q_OBJECT
public:
    explicit CalendarHandOver(stdFAlarm &window, QObject *parent = nullptr);

    void request(const QString &path);
    // The file waiting for a modal window to close; empty when none waits.
    QString pending() const { return mPending; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void tryOpen();
    void tryOpenSoon();

    stdFAlarm &mWindow;
    QString mPending;
    bool mbOpening = false;
};
