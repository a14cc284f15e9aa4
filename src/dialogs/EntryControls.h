#pragma once
// The spin-step wrappers on the entry windows' controls: each reads its three
// texts from labels (caption) or text boxes (text), runs the text step of
// stdBDateOps and writes the new texts back or shows the step's messages. The
// text steps themselves live in the date layer; only the control work is here.

#include <QString>
#include <cstdint>

class QWidget;
class DateSpinState;

// False without touching anything when the first control is neither a QLabel
// nor a QLineEdit.
bool fChangeTime(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *ampm);
bool fChangeCTDN(std::int32_t step, const QString &interval, QWidget *hour, QWidget *minute,
                 QWidget *second);
// The time and countdown steps on texts that a window holds itself: on success
// the three take the new texts; otherwise the step's messages are shown.
bool fChangeTime(std::int32_t step, const QString &interval, QString &hour, QString &minute,
                 QString &ampm);
bool fChangeCTDN(std::int32_t step, const QString &interval, QString &hour, QString &minute,
                 QString &second);
// The date step stops the date window's spinners and shows each year-limit
// message once at a time through `spin`.
bool fChangeDate(std::int32_t step, const QString &interval, QWidget *month, QWidget *day, QWidget *year,
                 DateSpinState &spin);

// The text of a label or text box (empty for anything else), and writing it.
bool fIsTextControl(const QWidget *w);
QString fControlText(const QWidget *w);
void SetControlText(QWidget *w, const QString &text);
