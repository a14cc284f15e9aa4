#pragma once
// stdCSelColor: the colour chooser of one display. It opens the colour dialog
// on its current colour, owned by the window of its control, and keeps its own
// 16 custom colours (white at first) for as long as the object lives.

#include "platform/ColorDialog.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

class stdCSelColor {
public:
    stdCSelColor();

    // The control whose window owns the dialog (may be none).
    QWidget *control() const { return moControl.data(); }
    void setControl(QWidget *roControl) { moControl = roControl; }

    // The colour the dialog starts on, and the last colour chosen.
    std::int32_t currentColor() const { return mlCurrentColor; }
    void setCurrentColor(std::int32_t rlCurrentColor) { mlCurrentColor = rlCurrentColor; }

    // Opens the dialog; the chosen colour becomes the current one, a cancel
    // keeps it. Returns the current colour.
    std::int32_t SelectColor();

    const platform::CustomColors &customColors() const { return malCustomColors; }

private:
    std::int32_t mlCurrentColor = 0;
    QPointer<QWidget> moControl;
    platform::CustomColors malCustomColors;
};
