#pragma once
// A stand-in for the alarm and appointment editors: ten rows, each with a time
// box tbxTime(n) and a date label lblDate(n), registered as the loaded window
// "stdFSetAppts" so that Set Date finds it. It opens the entry windows as the
// editors do: caller and row first, then the window.

#include "common/stdBGenlCommon.h"
#include "dialogs/EntryDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>

class StandInEditor : public QWidget, public ITimeBoxCaller, public IDateLabelCaller {
public:
    StandInEditor()
    {
        setObjectName(QStringLiteral("stdFSetAppts"));
        for (int n = 0; n <= 10; ++n) {
            times[size_t(n)] = new QLineEdit(this);
            dates[size_t(n)] = new QLabel(this);
        }
        RegisterLoadedForm(this);
    }
    ~StandInEditor() override { ForgetLoadedForm(this); }

    QWidget *tbxTime(int n) override { return n >= 0 && n <= 10 ? times[size_t(n)] : nullptr; }
    QWidget *lblDate(int n) override { return n >= 0 && n <= 10 ? dates[size_t(n)] : nullptr; }

    // The row's click: this window is the caller, the row the one edited.
    void pickRow(QPointer<QWidget> &callerRef, int row)
    {
        callerRef = this;
        glEditRow = row;
    }

    std::array<QLineEdit *, 11> times{};
    std::array<QLabel *, 11> dates{};
};
