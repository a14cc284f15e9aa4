#pragma once
// The drawing module stdBGDI: the scroll-bar arrow buttons of the spin button,
// painted by the widget style, and the size of a text in a control's font.

#include <QSize>
#include <QString>

class QPainter;
class QWidget;

// Kinds and states of apiScrollButton; the style passed is kind OR state.
inline constexpr int kScrollArrowUp = 0;
inline constexpr int kScrollArrowDown = 1;
inline constexpr int kScrollPushed = 512;

// Paints a scroll-bar arrow button into the rectangle from (left, top) to
// (left + width, top + height) of the painter's device. Returns 1 when it was
// painted, 0 for an empty rectangle.
int apiScrollButton(QPainter &dc, int top, int left, int height, int width, int state, int kind);

// The width and height of `text` in the font of `source` (a control; null
// measures in the target's own font), in the target's units: pixels when its
// "ScaleMode" property is 3, twips otherwise (a window's default).
void apiTextHightAndWidth(const QString &text, QWidget *target, QSize &size, const QWidget *source);
