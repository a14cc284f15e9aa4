#pragma once
// The ten-row grid shared by the alarm and appointment editors. Each editor is
// designed with its headings and one complete row (row 1); MakeCommonCtrls
// builds rows 2 to 10 from row 1, one row height apart.
//
// Places are designed in twips (1/1440 inch). Every control keeps its designed
// place in twips, so the grid's geometry is exact whatever the screen's dots
// per inch; on the screen a control sits at px = twips * dpi / 1440.

#include "common/Twips.h"

#include <QRect>

class QWidget;
class stdFEventEditor;

// Places a control at a rectangle in twips and remembers it.
void SetTwipsGeometry(QWidget *w, const QRect &twips);
// The control's place in twips (as laid out or set; from its pixels when none
// was set).
QRect TwipsGeometry(const QWidget *w);
void SetTwipsTop(QWidget *w, int top);

// A line control: no window of its own, drawn on its editor's surface between
// (X1, Y1) and (X2, Y2) in twips, BorderWidth pixels wide.
struct LineShape {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int BorderWidth = 1;
    bool Visible = false;
};

// Rows 2 to 10 of an editor's grid, made from row 1: number label, time box,
// chime box, message box, check box (50 twips below the row's top) and the
// line under the row's "On" cell. Each new control takes row 1's settings as
// they are at that moment (its text included) and starts hidden until its row
// is placed. Row 1's time box first gets the current time ("Medium Time"), and
// in the appointment editor row 1's date label today's date.
void MakeCommonCtrls(stdFEventEditor &window);
