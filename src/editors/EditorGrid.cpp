/*
 * Keeps each control's designed rectangle in twips as a widget property, so it can be read back
 * exactly instead of being recomputed from rounded pixels. MakeCommonCtrls reads row 1's top and
 * the line's x positions once, then clones every row-1 control for rows 2 onward. cloneOf copies
 * settings shared by all widgets, and the copyKind overload picked by the widget's type copies the
 * rest. The number label is placed one row height below the previous one, and the other controls
 * in the row are lined up with it.
 */
#include "EditorGrid.h"

#include "stdFEventEditor.h"

#include "common/Guard.h"
#include "common/Twips.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {

// The property name that SetTwipsGeometry writes and TwipsGeometry reads.
const char *const kTwipsProperty = "twipsGeometry";

void copyKind(const QLabel *from, QLabel *to)
{
    to->setFrameShape(from->frameShape());
    to->setFrameShadow(from->frameShadow());
    to->setLineWidth(from->lineWidth());
    to->setAlignment(from->alignment());
    to->setTextFormat(from->textFormat());
    to->setText(from->text());
}

void copyKind(const QLineEdit *from, QLineEdit *to)
{
    to->setFrame(from->hasFrame());
    to->setAlignment(from->alignment());
    to->setMaxLength(from->maxLength());
    to->setText(from->text());
}

void copyKind(const QCheckBox *from, QCheckBox *to)
{
    to->setText(from->text());
    to->setChecked(from->isChecked());
}

// A new element of a control array: every setting of `from` as it is now
// (place, size, font, colours, border, alignment, tooltip, tag, text), hidden.
template <class W>
W *cloneOf(W *from, int index)
{
    auto *to = new W(from->parentWidget());
    to->setObjectName(from->objectName());
    // Clones keep row 1's object name, so "Index" is what tells the rows apart.
    to->setProperty("Index", index);
    to->setProperty("Tag", from->property("Tag"));
    to->setFont(from->font());
    to->setPalette(from->palette());
    to->setBackgroundRole(from->backgroundRole());
    to->setForegroundRole(from->foregroundRole());
    to->setAutoFillBackground(from->autoFillBackground());
    to->setToolTip(from->toolTip());
    to->setFocusPolicy(from->focusPolicy());
    copyKind(from, to);
    // Twips are copied rather than pixels, so rounding does not build up from row to row.
    SetTwipsGeometry(to, TwipsGeometry(from));
    to->setVisible(false);
    return to;
}

} // namespace

void SetTwipsGeometry(QWidget *w, const QRect &twips)
{
    if (!w)
        return;
    w->setProperty(kTwipsProperty, twips);
    w->setGeometry(fTwipsToPixels(twips));
}

QRect TwipsGeometry(const QWidget *w)
{
    if (!w)
        return QRect();
    const QVariant v = w->property(kTwipsProperty);
    // Without the property, pixel geometry is converted back to twips and may be off by rounding.
    if (v.isValid())
        return v.toRect();
    return fPixelsToTwips(w->geometry());
}

void SetTwipsTop(QWidget *w, int top)
{
    QRect r = TwipsGeometry(w);
    // moveTop keeps the left edge, width and height.
    r.moveTop(top);
    SetTwipsGeometry(w, r);
}

void MakeCommonCtrls(stdFEventEditor &window)
{
    const QByteArray where = QByteArray(window.objectName().toLatin1()) + ".MakeCommonCtrls";
    const char *loc = where.constData();
    // Row 1 gets the current time before cloning, so every cloned time box starts with that text.
    Step(loc,
         [&] { window.tbxTime[1]->setText(FormatDate(fNowDate(), QStringLiteral("Medium Time"))); });

    int top = 0, x1 = 0, x2 = 0;
    Step(loc, [&] {
        top = TwipsGeometry(window.lblNum[1]).top();
        x1 = TwipsGeometry(window.lblOn).left();
        x2 = TwipsGeometry(window.tbxChime[1]).left();
    });
    for (int i = 2; i <= stdFEventEditor::kRows; ++i) {
        const size_t n = size_t(i);
        int y = 0;
        Step(loc, [&] {
            QLabel *num = cloneOf(window.lblNum[1], i);
            window.lblNum[n] = num;
            // Example: top 600 and height 300 put row 3 at 600 + 300 * 2 = 1200.
            SetTwipsTop(num, top + TwipsGeometry(num).height() * (i - 1));
            num->setText(QString::number(i));
            num->setVisible(true);
            y = TwipsGeometry(num).top();
        });
        // The time, chime and message boxes, in that order, level with the number.
        for (auto column :
             {&stdFEventEditor::tbxTime, &stdFEventEditor::tbxChime, &stdFEventEditor::tbxMsg}) {
            Step(loc, [&] {
                auto &boxes = window.*column;
                boxes[n] = cloneOf(boxes[1], i);
                SetTwipsTop(boxes[n], y);
                boxes[n]->setVisible(true);
            });
        }
        Step(loc, [&] {
            window.ckbxOn[n] = cloneOf(window.ckbxOn[1], i);
            SetTwipsTop(window.ckbxOn[n], y + 50);
            window.ckbxOn[n]->setVisible(true);
        });
        Step(loc, [&] {
            LineShape line = window.linOn[1];
            line.Visible = false;
            line.BorderWidth = 2;
            line.X1 = x1;
            line.X2 = x2;
            const int h = TwipsGeometry(window.tbxTime[n]).height();
            // The line sits at the bottom of the time box; with y 1200 and h 300 it is at 1500,
            // and on the last row at 1490.
            line.Y1 = i < stdFEventEditor::kRows ? y + h : y + h - 10;
            line.Y2 = line.Y1;
            line.Visible = true;
            window.linOn[n] = line;
        });
    }
    // Lines have no widgets of their own, so the window must repaint for them to appear.
    window.update();
}
