#pragma once
// The shapes of the display's characters as geometry: each segment is a
// polygon in the units of the stored strip's cells (wide cells 14 x 25, narrow
// ones 5 x 25), so a cell can be drawn at any size and pixel density. Filled
// without antialiasing at exactly the stored size, the polygons cover the same
// pixels as the stored strip's lit marks.

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <vector>

class QPainter;

namespace lcdsegments {

constexpr int kWideWidth = 14;
constexpr int kNarrowWidth = 5;
constexpr int kCellHeight = 25;
constexpr int kWideCount = 14;  // 0-9, minus, blank, A, P
constexpr int kNarrowCount = 6; // stop, colon, comma: each lit then dark

// The marks of one cell (wide cell k or narrow cell k, numbered as in the
// strip), in cell units: `lit` are shown in the foreground colour, `unlit` are
// the cell's other marks, shown only when unlit segments are shown.
struct CellMarks {
    std::vector<QPolygonF> lit;
    std::vector<QPolygonF> unlit;
};
CellMarks wideCell(int k);
CellMarks narrowCell(int k);

// Fills the marks of a cell into `target` (device or logical units of the
// painter), scaling the cell's units to the rectangle. Unlit marks are drawn
// only when `unlitColour` is valid.
void paintCell(QPainter &p, const QRectF &target, bool wide, int k, const QColor &litColour,
               const QColor &unlitColour);

} // namespace lcdsegments
