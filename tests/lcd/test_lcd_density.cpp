// The seven-segment display on a screen of another pixel density (the process
// runs scaled by QT_SCALE_FACTOR, 2 unless the environment says otherwise):
// the cells are drawn at the screen's own resolution from the segments'
// geometry, light the same segments as the stored strip, and have smooth edges
// rather than blocks of repeated pixels.
#include "lcd/LcdSegments.h"
#include "lcd/PictureBox.h"
#include "lcd/stdCLCD.h"
#include "LcdTestSupport.h"
#include "TestServices.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace lcdtest;

namespace {

constexpr std::int32_t kGreen = 65280;   // red lowest: 0x00FF00
constexpr std::int32_t kNavy = 0x400000; // red lowest: blue 0x40

// What a point of a cell shows in the stored strip, in strip pixels.
enum class Mark {
    Background,
    Lit,
    Unlit
};

// The class of strip pixel (x, y) of wide cell or narrow cell k in the row
// with unlit segments (row 0) or without (row 25). An unlit mark is a pixel
// that the cell's fully lit form ("8", or the lit twin of a dark narrow
// cell) lights and this cell does not.
Mark stripMark(bool wide, int k, int x, int y, int row)
{
    const QImage &strip = stdCLCD::originalStrip();
    const int left = wide ? 14 * k : 196 + 5 * k;
    if ((strip.pixel(left + x, row + y) & 0xFFFFFFu) == 0xFFFFFFu)
        return Mark::Lit;
    if (row != 0)
        return Mark::Background;
    const int fullLeft = wide ? 14 * 8 : 196 + 5 * (k & ~1);
    return (strip.pixel(fullLeft + x, 25 + y) & 0xFFFFFFu) == 0xFFFFFFu ? Mark::Unlit : Mark::Background;
}

// A strip pixel deep inside a mark or the background: it and its eight
// neighbours are of one class (pixels beyond the cell count as background).
bool interior(bool wide, int k, int x, int y, int row)
{
    const int w = wide ? 14 : 5;
    const Mark m = stripMark(wide, k, x, y, row);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            const Mark n = (nx < 0 || ny < 0 || nx >= w || ny >= 25) ? Mark::Background
                                                                     : stripMark(wide, k, nx, ny, row);
            if (n != m)
                return false;
        }
    return true;
}

// A display in a window on the scaled screen: a borderless picture box inside
// a mask box, green on navy.
struct Rig {
    TestServices env;
    QWidget window;
    PictureBox *box = nullptr;
    stdCLCD lcd;

    Rig(int width, int height, int autoSize, bool showUnlit)
    {
        env.install();
        window.resize(400, 200);
        auto *mask = new PictureBox(&window);
        mask->resize(width + 20, height + 20);
        box = new PictureBox(mask);
        box->setBorderStyle(0);
        box->resize(width, height);
        box->move(5, 5);
        lcd.setContainer(box);
        lcd.setForeColor(kGreen);
        lcd.setBackColor(kNavy);
        lcd.setAlignment(0);
        lcd.setAutoSize(autoSize);
        lcd.setShowUnlitSegments(showUnlit);
    }
};

// Each character's cell as drawn from the left edge: wide or narrow, index in
// the strip, and its left edge and width in box pixels.
struct CellAt {
    bool wide;
    int k;
    int x;
    int w;
};
std::vector<CellAt> layout(const QString &caption, int cellWidth, int narrowWidth)
{
    std::vector<CellAt> cells;
    int x = 0;
    for (QChar c : caption) {
        CellAt cell{true, 0, x, cellWidth};
        if (c.isDigit()) {
            cell.k = c.digitValue();
        } else if (c == u'-') {
            cell.k = 10;
        } else if (c == u' ') {
            cell.k = 11;
        } else if (c == u'A') {
            cell.k = 12;
        } else if (c == u'P') {
            cell.k = 13;
        } else {
            cell = {false, c == u'.' ? 0 : c == u':' ? 2 : 4, x, narrowWidth};
        }
        cells.push_back(cell);
        x += cell.w;
    }
    return cells;
}

} // namespace

class TestLcdDensity : public QObject {
    Q_OBJECT
private slots:
    void theScreenIsScaled()
    {
        PictureBox box;
        box.resize(50, 20);
        QVERIFY2(box.devicePixelRatioF() > 1.0, "run with QT_SCALE_FACTOR above 1");
    }

    // Filled without antialiasing at the stored size, the geometry of every
    // cell covers exactly the strip's lit pixels, and its unlit marks cover
    // every grey pixel of the strip's checkerboard and stay inside the fully
    // lit form.
    void geometryCoversTheStoredStripAtItsOwnSize_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("k");
        for (int k = 0; k < lcdsegments::kWideCount; ++k)
            QTest::addRow("wide %d", k) << true << k;
        for (int k = 0; k < lcdsegments::kNarrowCount; ++k)
            QTest::addRow("narrow %d", k) << false << k;
    }
    void geometryCoversTheStoredStripAtItsOwnSize()
    {
        QFETCH(bool, wide);
        QFETCH(int, k);
        const int w = wide ? 14 : 5;
        QImage img(w, 25, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            lcdsegments::paintCell(p, QRectF(0, 0, w, 25), wide, k, Qt::white, QColor(0x80, 0x80, 0x80));
        }
        const QImage &strip = stdCLCD::originalStrip();
        const int left = wide ? 14 * k : 196 + 5 * k;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb drawn = img.pixel(x, y) & 0xFFFFFFu;
                const QRgb unlitRow = strip.pixel(left + x, y) & 0xFFFFFFu;
                const QString where = QStringLiteral("at (%1,%2)").arg(x).arg(y);
                QVERIFY2((drawn == 0xFFFFFFu) == (stripMark(wide, k, x, y, 25) == Mark::Lit),
                         qPrintable(where));
                if (unlitRow == 0xC0C0C0u)
                    QVERIFY2(drawn == 0x808080u, qPrintable(where));
                if (drawn == 0x808080u)
                    QVERIFY2(stripMark(wide, k, x, y, 0) == Mark::Unlit, qPrintable(where));
            }
    }

    // Every screen pixel over a strip pixel deep inside a lit segment, an unlit
    // one or the background has exactly that colour: the same segments are lit
    // as at one pixel per box pixel. Where the slanted ends of segments meet the
    // background, some pixels are mixtures of the two, not repeated blocks.
    void cellsAtTheScreenDensity_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("autoSize"); // 2: stored size, 1: follows the box
        QTest::addColumn<int>("boxHeight");
        QTest::addColumn<bool>("showUnlit");
        QTest::newRow("time, stored size") << "12:34.5" << 2 << 25 << false;
        QTest::newRow("every wide cell") << "0123456789- AP" << 2 << 25 << false;
        QTest::newRow("unlit segments shown") << "17:0,8 " << 2 << 25 << true;
        QTest::newRow("twice the stored size") << "48:09" << 1 << 50 << true;
        QTest::newRow("main window's height") << "23:59" << 1 << 30 << false;
    }
    void cellsAtTheScreenDensity()
    {
        QFETCH(QString, caption);
        QFETCH(int, autoSize);
        QFETCH(int, boxHeight);
        QFETCH(bool, showUnlit);
        Rig rig(360, boxHeight, autoSize, showUnlit);
        rig.lcd.setCaption(caption);
        const QImage &img = rig.box->image();
        const qreal ratio = rig.box->devicePixelRatioF();
        QCOMPARE(img.devicePixelRatio(), ratio);
        QCOMPARE(img.width(), int(std::ceil(360 * ratio)));
        QCOMPARE(img.height(), int(std::ceil(boxHeight * ratio)));

        const QRgb fore = vbColorToRgb(kGreen), back = vbColorToRgb(kNavy);
        const QRgb unlit = stdCLCD::unlitSegmentColour(kGreen, kNavy).rgb();
        const double scale = rig.lcd.cellHeight() / 25.0; // box pixels per strip pixel
        const int row = showUnlit ? 0 : 25;
        int checked = 0;
        for (const CellAt &cell : layout(caption, rig.lcd.cellWidth(), rig.lcd.narrowWidth())) {
            int mixed = 0;
            const int x0 = int(std::ceil(cell.x * ratio)), x1 = int((cell.x + cell.w) * ratio);
            const int y1 = int(rig.lcd.cellHeight() * ratio);
            for (int y = 0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const QRgb got = img.pixel(x, y) & 0xFFFFFFu;
                    const bool isPure = got == (fore & 0xFFFFFFu) || got == (back & 0xFFFFFFu)
                        || got == (unlit & 0xFFFFFFu);
                    mixed += !isPure;
                    // The strip pixel under this screen pixel's centre.
                    const int sx = int(((x + 0.5) / ratio - cell.x) / scale);
                    const int sy = int(((y + 0.5) / ratio) / scale);
                    if (sx >= (cell.wide ? 14 : 5) || sy >= 25
                        || !interior(cell.wide, cell.k, sx, sy, row))
                        continue;
                    const Mark m = stripMark(cell.wide, cell.k, sx, sy, row);
                    const QRgb want = m == Mark::Lit ? fore : m == Mark::Unlit ? unlit : back;
                    QVERIFY2(
                        got == (want & 0xFFFFFFu),
                        qPrintable(QStringLiteral("cell %1 at screen (%2,%3), strip (%4,%5): %6 not %7")
                                       .arg(cell.k)
                                       .arg(x)
                                       .arg(y)
                                       .arg(sx)
                                       .arg(sy)
                                       .arg(got, 6, 16, QChar(u'0'))
                                       .arg(want & 0xFFFFFFu, 6, 16, QChar(u'0'))));
                    ++checked;
                }
            // Square marks (stop, colon) stay square; every wide cell has
            // slanted segment ends.
            if (cell.wide && (cell.k != 11 || showUnlit))
                QVERIFY2(mixed > 0,
                         qPrintable(QStringLiteral("cell %1 has no smoothed edge").arg(cell.k)));
        }
        QVERIFY(checked > 0);
    }

    // The LCD options' colours reach the cells drawn at the screen's density:
    // after a change of foreground and background and a redraw, a lit
    // segment's middle and the background take the new colours and no pixel
    // of the old ones is left.
    void coloursChangedAfterADrawApply()
    {
        Rig rig(120, 25, 2, true);
        rig.lcd.setCaption(QStringLiteral("18"));
        const std::int32_t red = 0x0000FF, white = 0xFFFFFF;
        rig.lcd.setForeColor(red);
        rig.lcd.setBackColor(white);
        rig.lcd.Redisplay();
        const QImage &img = rig.box->image();
        const qreal ratio = img.devicePixelRatio();
        // The middle of the "1"'s upper right segment (strip column 11, row 7),
        // and a point between the cells' segments (strip 6, 6 of the "8").
        auto at = [&](double stripX, double stripY) {
            return img.pixel(int(stripX * ratio), int(stripY * ratio)) & 0xFFFFFFu;
        };
        QCOMPARE(at(11.5, 7.5), vbColorToRgb(red) & 0xFFFFFFu);
        QCOMPARE(at(14 + 6.5, 6.5), vbColorToRgb(white) & 0xFFFFFFu);
        // The "1"'s unlit upper left segment: the new checkerboard mean.
        QCOMPARE(at(2.5, 7.5), stdCLCD::unlitSegmentColour(red, white).rgb() & 0xFFFFFFu);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y) & 0xFFFFFFu;
                QVERIFY(c != (vbColorToRgb(kGreen) & 0xFFFFFFu)
                        && c != (vbColorToRgb(kNavy) & 0xFFFFFFu));
            }
    }

    // A box's border on the scaled screen covers every device pixel of its
    // rings: the outer ring dark at the top and left and light at the bottom
    // and right (the corners they share light), the inner one in shadow and
    // midlight; a flat border is black all round.
    void borderCoversItsPixels_data()
    {
        QTest::addColumn<int>("appearance");
        QTest::newRow("three-dimensional") << 1;
        QTest::newRow("flat") << 0;
    }
    void borderCoversItsPixels()
    {
        QFETCH(int, appearance);
        PictureBox box;
        box.setAppearance(appearance);
        box.resize(40, 16);
        box.setBackColor(0x808080);
        const QPalette &pal = box.palette();
        const int w = box.width(), h = box.height();
        auto expected = [&](int x, int y) -> QRgb {
            const bool lowerRight0 = x == w - 1 || y == h - 1;
            const bool lowerRight1 = x == w - 2 || y == h - 2;
            if (appearance == 0)
                return 0x000000u;
            if (x == 0 || y == 0 || lowerRight0)
                return pal.color(lowerRight0 ? QPalette::Light : QPalette::Dark).rgb() & 0xFFFFFFu;
            return pal.color(lowerRight1 ? QPalette::Midlight : QPalette::Shadow).rgb() & 0xFFFFFFu;
        };
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = box.devicePixelRatioF();
        QCOMPARE(shown.size(), QSize(int(std::ceil(w * ratio)), int(std::ceil(h * ratio))));
        const int b = box.borderPixels();
        // A device pixel that straddles two box pixels (at a fractional ratio)
        // takes the colour of one of them.
        auto span = [ratio](int device) {
            return std::pair<int, int>(int(device / ratio), int((device + 1) / ratio - 1e-9));
        };
        for (int py = 0; py < shown.height(); ++py)
            for (int px = 0; px < shown.width(); ++px) {
                const auto [x0, x1] = span(px);
                const auto [y0, y1] = span(py);
                std::vector<QRgb> allowed;
                bool inside = false;
                for (int y : {y0, y1})
                    for (int x : {x0, x1}) {
                        inside = inside || (x >= b && y >= b && x < w - b && y < h - b);
                        allowed.push_back(expected(x, y));
                    }
                if (inside)
                    continue;
                const QRgb got = shown.pixel(px, py) & 0xFFFFFFu;
                QVERIFY2(std::find(allowed.begin(), allowed.end(), got) != allowed.end(),
                         qPrintable(QStringLiteral("device (%1,%2), box (%3,%4): %5")
                                        .arg(px)
                                        .arg(py)
                                        .arg(x0)
                                        .arg(y0)
                                        .arg(got, 6, 16, QChar(u'0'))));
            }
    }

    // A changed character is copied at the screen's resolution and only its
    // cell is repainted, in box pixels; the picture is that of a full draw.
    void changedCharacterIsRepaintedInBoxPixels()
    {
        Rig rig(200, 25, 2, false);
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.lcd.setCaption(QStringLiteral("12:34"));
        QCoreApplication::processEvents();
        struct Spy : QObject {
            QRegion painted;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } spy;
        rig.box->installEventFilter(&spy);
        rig.lcd.setCaption(QStringLiteral("12:35"));
        QCoreApplication::processEvents();
        const int last = 3 * rig.lcd.cellWidth() + rig.lcd.narrowWidth();
        // On a screen scaled by a fraction a cell's edge may fall inside a box
        // pixel, which is then repainted as well.
        const QRect cell(last, 0, rig.lcd.cellWidth(), 25);
        QVERIFY(spy.painted.contains(cell));
        QVERIFY(cell.adjusted(-1, 0, 1, 0).contains(spy.painted.boundingRect()));

        Rig full(200, 25, 2, false);
        full.lcd.setCaption(QStringLiteral("12:35"));
        QCOMPARE(firstDifference(rig.box->image(), full.box->image()), QString());

        // And the screen shows the image pixel for pixel.
        const QImage shown = rig.box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), rig.box->image().size());
        QCOMPARE(firstDifference(shown, rig.box->image()), QString());
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestLcdDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lcd_density.moc"
