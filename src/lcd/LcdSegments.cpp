#include "LcdSegments.h"

#include <QPainter>
#include <QTransform>

namespace lcdsegments {

namespace {

// A horizontal bar whose top edge lies on row `top`: three pixels high, six
// wide at its middle row, pointed at both ends.
QPolygonF horizontalBar(double top)
{
    return QPolygonF({QPointF(4, top + 1.5), QPointF(5, top), QPointF(9, top), QPointF(10, top + 1.5),
                      QPointF(9, top + 3), QPointF(5, top + 3)});
}

// A vertical bar three pixels wide starting at column `left`, full width from
// row `top` + 1 to row `bottom`, with a pointed end a row beyond each.
QPolygonF verticalBar(double left, double top, double bottom)
{
    const double mid = left + 1.5;
    return QPolygonF({QPointF(mid, top - 0.2), QPointF(left + 3, top + 1), QPointF(left + 3, bottom),
                      QPointF(mid, bottom + 1.2), QPointF(left, bottom), QPointF(left, top + 1)});
}

QPolygonF square(double left, double top)
{
    return QPolygonF(QRectF(left, top, 3, 3));
}

// Segments of a wide cell, in the usual lettering: a top, b upper right,
// c lower right, d bottom, e lower left, f upper left, g middle.
enum Segment : unsigned {
    A = 1,
    B = 2,
    C = 4,
    D = 8,
    E = 16,
    F = 32,
    G = 64,
    All = 127
};

QPolygonF segment(unsigned s)
{
    switch (s) {
    case A:
        return horizontalBar(1);
    case B:
        return verticalBar(10, 3, 11);
    case C:
        return verticalBar(10, 13, 21);
    case D:
        return horizontalBar(21);
    case E:
        return verticalBar(1, 13, 21);
    case F:
        return verticalBar(1, 3, 11);
    default:
        return horizontalBar(11);
    }
}

unsigned litSegments(int k)
{
    static const unsigned table[kWideCount] = {
        A | B | C | D | E | F, // 0
        B | C,                 // 1
        A | B | D | E | G,     // 2
        A | B | C | D | G,     // 3
        B | C | F | G,         // 4
        A | C | D | F | G,     // 5
        A | C | D | E | F | G, // 6
        A | B | C,             // 7
        All,                   // 8
        A | B | C | D | F | G, // 9
        G,                     // minus
        0,                     // blank
        A | B | C | E | F | G, // A
        A | B | E | F | G,     // P
    };
    return k >= 0 && k < kWideCount ? table[k] : 0;
}

// The comma: a square head with a tail running down to the left.
QPolygonF comma()
{
    return QPolygonF({QPointF(1, 1), QPointF(4, 1), QPointF(4, 4), QPointF(3, 4), QPointF(2, 6),
                      QPointF(1, 6), QPointF(2, 4), QPointF(1, 4)});
}

} // namespace

CellMarks wideCell(int k)
{
    CellMarks m;
    const unsigned lit = litSegments(k);
    for (unsigned s = A; s <= G; s <<= 1)
        (lit & s ? m.lit : m.unlit).push_back(segment(s));
    return m;
}

CellMarks narrowCell(int k)
{
    // Even cells are lit, odd ones the same mark dark; a dark comma shows only
    // its head.
    std::vector<QPolygonF> marks;
    switch (k / 2) {
    case 0:
        marks = {square(1, 21)};
        break;
    case 1:
        marks = {square(1, 7), square(1, 15)};
        break;
    case 2:
        marks = {k % 2 == 0 ? comma() : square(1, 1)};
        break;
    default:
        break;
    }
    CellMarks m;
    (k % 2 == 0 ? m.lit : m.unlit) = std::move(marks);
    return m;
}

void paintCell(QPainter &p, const QRectF &target, bool wide, int k, const QColor &litColour,
               const QColor &unlitColour)
{
    const CellMarks marks = wide ? wideCell(k) : narrowCell(k);
    const QTransform toTarget
        = QTransform::fromTranslate(target.x(), target.y())
              .scale(target.width() / (wide ? kWideWidth : kNarrowWidth), target.height() / kCellHeight);
    p.save();
    p.setPen(Qt::NoPen);
    if (unlitColour.isValid()) {
        p.setBrush(unlitColour);
        for (const QPolygonF &poly : marks.unlit)
            p.drawPolygon(toTarget.map(poly));
    }
    p.setBrush(litColour);
    for (const QPolygonF &poly : marks.lit)
        p.drawPolygon(toTarget.map(poly));
    p.restore();
}

} // namespace lcdsegments
