// The seven-segment display: colours, cell layout and alignment, the character
// table, blinking and flashing, cell sizing, the container checks, the colour
// chooser and what assistive technology reads.
#include "common/Guard.h"
#include "lcd/PictureBox.h"
#include "lcd/stdCLCD.h"
#include "lcd/stdCSelColor.h"
#include "LcdTestSupport.h"
#include "platform/ColorDialog.h"
#include "platform/QtColorDialog.h"
#include "TestServices.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace lcdtest;
// Lets QTest data columns hold a vector of placed cells.
Q_DECLARE_METATYPE(std::vector<lcdtest::Placed>)

namespace {

// A display as a window holds it: a borderless picture box inside a mask box
// inside a window, cells at their stored size (AutoSize 2) unless a test says.
struct Rig {
    // Declared first and so destroyed last; the display, declared last, is destroyed first while
    // its box still exists.
    TestServices env;
    platform::FakeColorDialog colours;
    QWidget window;
    PictureBox *mask = nullptr;
    PictureBox *box = nullptr;
    stdCLCD lcd;

    // The mask box is 20 pixels larger each way, and the borderless box inside it at (5, 5) has a
    // drawing area of exactly width by height.
    explicit Rig(int width = 80, int height = 25)
    {
        // Set before install(), so the installed services carry the fake colour dialog.
        env.services.colorDialog = &colours;
        env.install();
        window.resize(400, 200);
        mask = new PictureBox(&window);
        mask->resize(width + 20, height + 20);
        box = new PictureBox(mask);
        box->setBorderStyle(0);
        box->resize(width, height);
        box->move(5, 5);
    }
    // Alignment is 0 left, 1 right and 2 centred; AutoSize 2 keeps the stored cell size of 14 by
    // 25 pixels with narrow cells 5 wide.
    void standard(int alignment = 0)
    {
        lcd.setContainer(box);
        lcd.setAlignment(alignment);
        lcd.setAutoSize(2);
    }
    // Builds the expected picture from the placed cells in the display's current colours and
    // returns an empty string when the box matches, otherwise a description of the first
    // difference. sourceRow 0 takes the strip's upper row, which holds unlit marks; 25 takes the
    // lower row, which holds lit pixels only.
    QString compare(const std::vector<Placed> &cells, int sourceRow = 25)
    {
        return firstDifference(
            box->image(),
            expectedPicture(box->image().size(), cells, sourceRow, lcd.foreColor(), lcd.backColor()));
    }
};

} // namespace

// What a screen reader is told the display says.
static QString spokenText(QWidget *w)
{
    // With no accessible interface a marker text comes back, so the comparison fails instead of
    // dereferencing null.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Collects the region of each paint event a widget gets.
struct PaintSpy : QObject {
    // Union of the regions of every paint event seen.
    QRegion painted;
    int paints = 0;
    explicit PaintSpy(QWidget *w) { w->installEventFilter(this); }
    // Returns false so the widget still handles each paint itself.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(e)->region();
            ++paints;
        }
        return false;
    }
};

class TestLcd : public QObject {
    Q_OBJECT
private slots:
    // A caption that differs from the last in some characters only (same cells
    // in the same places) copies just those cells and repaints just their
    // rectangle; the picture is the one a full redraw of the caption gives.
    // Anything else (another length, an image cleared meanwhile) is drawn in full.
    void changedCharactersOnlyAreRedrawn_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("blink");
        QTest::addColumn<bool>("clearedBetween");
        // The repainted rectangle spans this many wide and narrow cells; -1: the whole box.
        QTest::addColumn<int>("wideCells");
        QTest::addColumn<int>("narrowCells");
        // Only the last digit changes: one wide cell.
        QTest::newRow("hundredths, centred") << "00:00:01:23"
                                             << "00:00:01:24" << 2 << false << false << 1 << 0;
        // Changed digits sit at indexes 4, 6, 7, 9 and 10, so the rectangle runs from index 4 to
        // 10 and spans five wide cells and the two unchanged colons between them.
        QTest::newRow("carry, right-aligned") << "00:00:59:99"
                                              << "00:01:00:00" << 1 << false << false << 5 << 2;
        // "09" becomes "10": two adjacent wide cells.
        QTest::newRow("seconds, left-aligned") << "10:05:09 A"
                                               << "10:05:10 A" << 0 << false << false << 2 << 0;
        // The blink phase flips, so both colons change along with the last digit; the span from
        // the first colon to the last digit is four wide and two narrow cells.
        QTest::newRow("blinking colon") << "00:00:01"
                                        << "00:00:02" << 2 << true << false << 4 << 2;
        QTest::newRow("one character more") << "9:59:59 P"
                                            << "10:00:00 P" << 2 << false << false << -1 << 0;
        QTest::newRow("image cleared meanwhile") << "00:00:01:23"
                                                 << "00:00:01:24" << 2 << false << true << -1 << 0;
    }
    void changedCharactersOnlyAreRedrawn()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, alignment);
        QFETCH(bool, blink);
        QFETCH(bool, clearedBetween);
        QFETCH(int, wideCells);
        QFETCH(int, narrowCells);
        // 200 pixels wide so every caption in the rows fits.
        Rig rig(200, 25);
        rig.standard(alignment);
        rig.lcd.setBlinkColon(blink);
        rig.window.show();
        // Waits for the window to be shown so paint events are really delivered and the spy can
        // see them.
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        rig.lcd.setCaption(from);
        // Delivers the paint of the first caption before the spy is installed, so the spy sees
        // only what the second caption causes.
        QCoreApplication::processEvents();
        if (clearedBetween)
            rig.box->Cls();
        // A deep copy, so it keeps the old picture while the box image changes.
        const QImage before = rig.box->image().copy();
        PaintSpy spy(rig.box);
        rig.lcd.setCaption(to);
        QCoreApplication::processEvents();

        // The same picture as a full redraw of the same caption in the same phase.
        Rig full(200, 25);
        full.standard(alignment);
        full.lcd.setBlinkColon(blink);
        full.lcd.setCaption(from);
        full.box->Cls(); // what was drawn is gone: the next caption is drawn whole
        full.lcd.setCaption(to);
        QCOMPARE(firstDifference(rig.box->image(), full.box->image()), QString());
        QCOMPARE(rig.lcd.caption(), to);

        // Every changed pixel was repainted, and no more than the cells asked.
        QRect changed;
        // The bounding rectangle of every pixel that differs between the two pictures.
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != rig.box->image().pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        QVERIFY(spy.paints >= 1);
        QVERIFY(spy.painted.contains(changed));
        const QRect bounds = spy.painted.boundingRect();
        if (wideCells < 0) {
            QCOMPARE(bounds, rig.box->rect());
        } else {
            // At the stored size the carry row gives 5 × 14 + 2 × 5 = 80 pixels.
            QCOMPARE(bounds.width(),
                     wideCells * rig.lcd.cellWidth() + narrowCells * rig.lcd.narrowWidth());
            QCOMPARE(bounds.height(), rig.lcd.cellHeight());
        }
    }

    // ---- The stored strip ----
    void stripFollowsTheCellLayout()
    {
        const QImage &strip = stdCLCD::originalStrip();
        // Two rows of 25 pixels; 14 wide cells of 14 pixels (196) and then 6 narrow cells of 5
        // pixels (30) make 226.
        QCOMPARE(strip.size(), QSize(226, 50));
        // Drops the alpha byte so pixels compare as plain RGB.
        auto at = [&](int x, int y) { return strip.pixel(x, y) & 0xFFFFFFu; };
        int lit8 = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 226; ++x) {
                const QRgb top = at(x, y), bottom = at(x, y + 25);
                // The upper row holds black, white for lit marks and grey for unlit marks.
                QVERIFY(top == 0 || top == 0xFFFFFFu || top == 0xC0C0C0u);
                // The lower row holds the same lit pixels and nothing else.
                QVERIFY(bottom == 0 || bottom == 0xFFFFFFu);
                QCOMPARE(bottom == 0xFFFFFFu, top == 0xFFFFFFu);
                // Worked: x = 120 lies in wide cell 8 (pixels 112 to 125); x = 201 lies in narrow
                // cell 1 (pixels 201 to 205).
                const bool wideCell = x < 196;
                const int k = wideCell ? x / 14 : (x - 196) / 5;
                // Lit or unlit, every mark of a wide cell is a segment of "8"; the
                // blank cell and the dark narrow cells light nothing, and a dark
                // narrow cell is greyed only where its lit twin is white.
                if (wideCell && top != 0)
                    QVERIFY(at(8 * 14 + x % 14, y) == 0xFFFFFFu);
                if ((wideCell && k == 11) || (!wideCell && k % 2 == 1))
                    QVERIFY(top != 0xFFFFFFu);
                if (!wideCell && k % 2 == 1 && top != 0)
                    QVERIFY(at(x - 5, y) == 0xFFFFFFu);
                // Counts the lit pixels of "8"; the check after the loop keeps an all-black strip
                // from passing every test above.
                lit8 += wideCell && k == 8 && top == 0xFFFFFFu;
            }
        QVERIFY(lit8 > 50);
    }

    // ---- Colours ----
    void coloursOfLitUnlitAndBackground_data()
    {
        // Colours are stored integers with red in the lowest byte; -1 keeps the class defaults.
        // "unlit" is the expected dim colour as a QRgb.
        QTest::addColumn<std::int32_t>("fore");
        QTest::addColumn<std::int32_t>("back");
        QTest::addColumn<QRgb>("unlit");
        // Default fore 255 is pure red; each unlit channel keeps the top two bits of the fore
        // channel and the low six of the back, so red is 0xC0 | 0x00.
        QTest::newRow("class defaults, red on black")
            << std::int32_t(-1) << std::int32_t(-1) << QRgb(0xC00000);
        QTest::newRow("green on black") << std::int32_t(65280) << std::int32_t(0) << QRgb(0x00C000);
        QTest::newRow("white on black") << std::int32_t(0xFFFFFF) << std::int32_t(0) << QRgb(0xC0C0C0);
        // red 0x56/0xEF, green 0x34/0xCD, blue 0x12/0xAB (fore/back)
        QTest::newRow("mixed") << std::int32_t(0x123456) << std::int32_t(0xABCDEF)
                               << QRgb(((0xEF & 63) | (0x56 & 192)) << 16
                                       | ((0xCD & 63) | (0x34 & 192)) << 8
                                       | ((0xAB & 63) | (0x12 & 192)));
    }
    void coloursOfLitUnlitAndBackground()
    {
        QFETCH(std::int32_t, fore);
        QFETCH(std::int32_t, back);
        QFETCH(QRgb, unlit);
        Rig rig;
        rig.standard();
        if (fore >= 0) {
            rig.lcd.setForeColor(fore);
            rig.lcd.setBackColor(back);
        } else {
            QCOMPARE(rig.lcd.foreColor(), 255);
            QCOMPARE(rig.lcd.backColor(), 0);
        }
        rig.lcd.setShowUnlitSegments(true);
        // '8' is wide cell 8 at 0, the blank is wide cell 11 at 14, the colon is narrow cell 2 at
        // 28; sourceRow 0 expects the unlit marks.
        rig.lcd.setCaption(QStringLiteral("8 :"));
        const QString diff = rig.compare({wide(8, 0), wide(11, 14), narrow(2, 28)}, 0);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The blank cell shows every segment dimmed, in exactly the unlit colour.
        bool sawUnlit = false;
        const QImage &img = rig.box->image();
        // Pixels 14 to 27 are the blank cell.
        for (int y = 0; y < 25; ++y)
            for (int x = 14; x < 28; ++x) {
                const QRgb p = img.pixel(x, y) & 0xFFFFFFu;
                QVERIFY(p == unlit || p == (vbColorToRgb(rig.lcd.backColor()) & 0xFFFFFFu));
                sawUnlit = sawUnlit || p == unlit;
            }
        QVERIFY(sawUnlit);
        // Unlit segments off again: the blank cell is background only.
        rig.lcd.setShowUnlitSegments(false);
        const QString diff2 = rig.compare({wide(8, 0), wide(11, 14), narrow(2, 28)}, 25);
        QVERIFY2(diff2.isEmpty(), qPrintable(diff2));
        // The container takes on the display's background colour.
        QCOMPARE(rig.box->backColor(), rig.lcd.backColor());
    }

    void coloursSetBeforeTheContainerApplyWhenItIsSet()
    {
        Rig rig;
        rig.lcd.setForeColor(0x00FFFF);
        rig.lcd.setBackColor(0x800000);
        // No coloured strip exists yet; the colours wait until the container is set.
        QVERIFY(rig.lcd.sourceStrip().isNull());
        rig.standard();
        rig.lcd.setCaption(QStringLiteral("4"));
        const QString diff = rig.compare({wide(4, 0)});
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // ---- Cell layout and alignment ----
    void penPositionsAndCharacterTable_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<std::vector<Placed>>("cells");
        QTest::addColumn<int>("penAfter");
        // Left: the pen starts at 0 and ends at 14 + 5 + 14 = 33.
        QTest::newRow("left") << 0 << QStringLiteral("1:2") << 60
                              << std::vector<Placed>{wide(1, 0), narrow(2, 14), wide(2, 19)} << 33;
        // The pen starts at ScaleWidth - 1: the last cell ends one pixel short.
        QTest::newRow("right") << 1 << QStringLiteral("1:2") << 60
                               << std::vector<Placed>{wide(2, 45), narrow(2, 40), wide(1, 26)} << 26;
        // Centred: (60 - 33) / 2 = 13, so the cells sit at 13, 27 and 32 and the pen ends at 46.
        QTest::newRow("centred") << 2 << QStringLiteral("1:2") << 60
                                 << std::vector<Placed>{wide(1, 13), narrow(2, 27), wide(2, 32)} << 46;
        // (61 - 28) / 2 = 16 with the half pixel dropped; the pen ends at 16 + 28 = 44.
        QTest::newRow("centred odd room truncates")
            << 2 << QStringLiteral("12") << 61 << std::vector<Placed>{wide(1, 16), wide(2, 30)} << 44;
        // 5 × 14 = 70 pixels in a 50-pixel box: the last cells fall past the edge and the pen ends
        // at 70.
        QTest::newRow("wider than box, left cuts right")
            << 0 << QStringLiteral("88888") << 50
            << std::vector<Placed>{wide(8, 0), wide(8, 14), wide(8, 28), wide(8, 42), wide(8, 56)} << 70;
        // From pen 49 each cell steps back 14, ending at -21, so the first cells fall off the
        // left.
        QTest::newRow("wider than box, right cuts left")
            << 1 << QStringLiteral("88888") << 50
            << std::vector<Placed>{wide(8, 35), wide(8, 21), wide(8, 7), wide(8, -7), wide(8, -21)}
            << -21;
        // (50 - 70) / 2 = -10, so both ends are cut and the pen ends at 60.
        QTest::newRow("wider than box, centred cuts both")
            << 2 << QStringLiteral("88888") << 50
            << std::vector<Placed>{wide(8, -10), wide(8, 4), wide(8, 18), wide(8, 32), wide(8, 46)}
            << 60;
        // 'M' and 'x' are skipped, so the width is 28 and the start is (60 - 28) / 2 = 16.
        QTest::newRow("characters outside the table take no room")
            << 2 << QStringLiteral("1M2x") << 60 << std::vector<Placed>{wide(1, 16), wide(2, 30)} << 44;
        // Zero width gives a start, and pen, of 60 / 2 = 30.
        QTest::newRow("only unknown characters draw nothing")
            << 2 << QStringLiteral("M") << 60 << std::vector<Placed>{} << 30;
        // Both cases of a map to cell 12 and of p to cell 13, the blank to 11, minus to 10, the
        // stop to narrow 0 and the comma to narrow 4; the pen ends at 6 × 14 + 2 × 5 = 94.
        QTest::newRow("letters, blank, minus, stop, comma")
            << 0 << QStringLiteral("aApP -.,") << 200
            << std::vector<Placed>{wide(12, 0),  wide(12, 14), wide(13, 28),  wide(13, 42),
                                   wide(11, 56), wide(10, 70), narrow(0, 84), narrow(4, 89)}
            << 94;
    }
    void penPositionsAndCharacterTable()
    {
        QFETCH(int, alignment);
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(std::vector<Placed>, cells);
        QFETCH(int, penAfter);
        Rig rig(width);
        rig.standard(alignment);
        rig.lcd.setForeColor(65280);
        rig.lcd.setCaption(caption);
        QCOMPARE(rig.lcd.caption(), caption);
        const QString diff = rig.compare(cells);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(rig.lcd.penX(), penAfter);
        // The accessible name is the caption as given, unknown characters included.
        QCOMPARE(spokenText(rig.box), caption);
    }

    void alignmentOutsideZeroToTwoIsRefused()
    {
        Rig rig;
        rig.standard(1);
        // Step returns false because the setter raises an error; the alignment keeps 1 and one
        // message box is shown.
        QVERIFY(!Step("test.alignment", [&] { rig.lcd.setAlignment(3); }));
        QCOMPARE(rig.lcd.alignment(), 1);
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(1));
        QVERIFY(rig.env.msgbox.shown[0].prompt.contains(QStringLiteral("380")));
    }

    // An empty caption blanks the box but keeps the last caption; Redisplay draws it again and Cls
    // blanks it again without forgetting it.
    void emptyCaptionBlanksButKeepsTheCaption()
    {
        Rig rig;
        rig.standard();
        rig.lcd.setCaption(QStringLiteral("12"));
        rig.lcd.setCaption(QString());
        QCOMPARE(rig.lcd.caption(), QStringLiteral("12"));
        QVERIFY(rig.compare({}).isEmpty());
        // While blank, the accessible name falls back to the tooltip.
        QCOMPARE(spokenText(rig.box), rig.box->toolTip());
        rig.lcd.Redisplay();
        QVERIFY(rig.compare({wide(1, 0), wide(2, 14)}).isEmpty());
        rig.lcd.Cls();
        QVERIFY(rig.compare({}).isEmpty());
        QCOMPARE(rig.lcd.caption(), QStringLiteral("12"));
    }

    void drawingDoesNotTouchOutsideTheCells()
    {
        // A caption drawn over an older, longer one leaves no trace of it.
        Rig rig(100);
        rig.standard();
        rig.lcd.setCaption(QStringLiteral("88:88"));
        rig.lcd.setCaption(QStringLiteral("1"));
        QVERIFY(rig.compare({wide(1, 0)}).isEmpty());
    }

    // ---- Blinking and flashing ----
    void blinkingColonAlternatesStartingDark()
    {
        // Draws alternate between the dark colon (narrow 3) and the lit one (narrow 2), starting
        // dark.
        Rig rig;
        rig.standard();
        rig.lcd.setBlinkColon(true);
        const std::vector<Placed> dark{wide(1, 0), narrow(3, 14), wide(2, 19)};
        const std::vector<Placed> lit{wide(1, 0), narrow(2, 14), wide(2, 19)};
        for (int i = 0; i < 4; ++i) {
            rig.lcd.setCaption(QStringLiteral("1:2"));
            const QString diff = rig.compare(i % 2 == 0 ? dark : lit);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("draw %1: %2").arg(i).arg(diff)));
        }
        rig.lcd.Redisplay(); // a redisplay flips the phase too
        // After four draws the fifth, a redisplay, is dark again.
        QVERIFY(rig.compare(dark).isEmpty());
        // With blinking off, every draw shows the lit colon.
        rig.lcd.setBlinkColon(false);
        rig.lcd.setCaption(QStringLiteral("1:2"));
        QVERIFY(rig.compare(lit).isEmpty());
        rig.lcd.setCaption(QStringLiteral("1:2"));
        QVERIFY(rig.compare(lit).isEmpty());
    }

    void flashingDigitsAlternateWithAnAllDarkCaption()
    {
        Rig rig(100);
        rig.standard(2);
        rig.lcd.setFlashDigits(true);
        // "1:2.A" is 14+5+14+5+14 = 52 wide either way: start (100-52)/2 = 24.
        const std::vector<Placed> dark{wide(11, 24), narrow(3, 38), wide(11, 43), narrow(1, 57),
                                       wide(11, 62)};
        const std::vector<Placed> lit{wide(1, 24), narrow(2, 38), wide(2, 43), narrow(0, 57),
                                      wide(12, 62)};
        // Three draws give dark, lit and dark.
        for (int i = 0; i < 3; ++i) {
            rig.lcd.setCaption(QStringLiteral("1:2.A"));
            QVERIFY(rig.compare(i % 2 == 0 ? dark : lit).isEmpty());
        }
        rig.lcd.setFlashDigits(false);
        rig.lcd.setCaption(QStringLiteral("1:2.A"));
        QVERIFY(rig.compare(lit).isEmpty());
    }

    // ---- Sizing ----
    void cellSizes_data()
    {
        // AutoSize 1 sizes cells to the box, 0 sizes the box to the cells and 2 changes neither.
        QTest::addColumn<int>("autoSize");
        QTest::addColumn<int>("heightTwips");
        QTest::addColumn<int>("borderStyle");
        QTest::addColumn<int>("appearance");
        QTest::addColumn<int>("cellHeight");
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<int>("narrow");
        QTest::addColumn<int>("boxHeightAfter"); // pixels
        // The rows read 420 twips as 28 pixels (15 twips a pixel); width 28 × 14 / 25 = 15.68
        // rounds to 16, narrow 28 × 5 / 25 = 5.6 to 6.
        QTest::newRow("follow box, 420 twips, no border") << 1 << 420 << 0 << 0 << 28 << 16 << 6 << 28;
        // A 3-D border leaves 24 pixels: 13.44 gives 13 and 4.8 gives 5.
        QTest::newRow("follow box, 420 twips, 3-D border") << 1 << 420 << 1 << 1 << 24 << 13 << 5 << 28;
        // A flat border leaves 26 pixels: 14.56 gives 15 and 5.2 gives 5.
        QTest::newRow("follow box, 420 twips, flat border") << 1 << 420 << 1 << 0 << 26 << 15 << 5 << 28;
        QTest::newRow("follow box, 300 twips") << 1 << 300 << 0 << 0 << 20 << 11 << 4 << 20;
        QTest::newRow("follow box, 450 twips") << 1 << 450 << 0 << 0 << 30 << 17 << 6 << 30;
        // The box shrinks to the 25-pixel cell plus its border: 25, 27 or 29.
        QTest::newRow("fit box, no border") << 0 << 600 << 0 << 0 << 25 << 14 << 5 << 25;
        QTest::newRow("fit box, flat border") << 0 << 600 << 1 << 0 << 25 << 14 << 5 << 27;
        QTest::newRow("fit box, 3-D border") << 0 << 600 << 1 << 1 << 25 << 14 << 5 << 29;
        // 600 twips stay 40 pixels; nothing is resized.
        QTest::newRow("both keep sizes") << 2 << 600 << 0 << 0 << 25 << 14 << 5 << 40;
    }
    void cellSizes()
    {
        QFETCH(int, autoSize);
        QFETCH(int, heightTwips);
        QFETCH(int, borderStyle);
        QFETCH(int, appearance);
        QFETCH(int, cellHeight);
        QFETCH(int, cellWidth);
        QFETCH(int, narrow);
        QFETCH(int, boxHeightAfter);
        Rig rig;
        rig.box->setBorderStyle(borderStyle);
        rig.box->setAppearance(appearance);
        rig.box->setHeight(heightTwips); // the mask box works in twips
        rig.lcd.setContainer(rig.box);
        rig.lcd.setAutoSize(autoSize);
        rig.lcd.setCaption(QStringLiteral("12:3"));
        QCOMPARE(rig.lcd.cellHeight(), cellHeight);
        QCOMPARE(rig.lcd.cellWidth(), cellWidth);
        QCOMPARE(rig.lcd.narrowWidth(), narrow);
        QCOMPARE(rig.box->height(), boxHeightAfter);
        // Right-aligned: the pen went back by three wide cells and one narrow one.
        QCOMPARE(rig.lcd.penX(), rig.box->ScaleWidth() - 1 - 3 * cellWidth - narrow);
        // The window's scale mode is twips again after the display has measured.
        QCOMPARE(PictureBox::scaleModeOf(&rig.window), int(PictureBox::vbTwips)); // restored
    }

    // Directly on the window, 35 pixels give cells 35 high and 35 × 14 / 25 = 19.6, so 20 wide.
    void followingBoxDirectlyOnTheWindowMeasuresPixels()
    {
        Rig rig;
        auto *onWindow = new PictureBox(&rig.window);
        onWindow->setBorderStyle(0);
        onWindow->resize(100, 35);
        rig.lcd.setContainer(onWindow);
        rig.lcd.setAutoSize(1);
        rig.lcd.setCaption(QStringLiteral("1"));
        QCOMPARE(rig.lcd.cellHeight(), 35);
        QCOMPARE(rig.lcd.cellWidth(), 20);
    }

    // A redisplay measures the box again: 300 twips give 20 pixels high and 11 wide.
    void followingBoxResizesWithIt()
    {
        Rig rig;
        rig.box->setHeight(420);
        rig.lcd.setContainer(rig.box);
        rig.lcd.setAutoSize(1);
        rig.lcd.setCaption(QStringLiteral("1"));
        QCOMPARE(rig.lcd.cellHeight(), 28);
        rig.box->setHeight(300);
        rig.lcd.Redisplay();
        QCOMPARE(rig.lcd.cellHeight(), 20);
        QCOMPARE(rig.lcd.cellWidth(), 11);
    }

    void scaledCopiesAreNearestNeighbour()
    {
        // At exactly twice the stored size every strip pixel becomes a 2 x 2 block.
        Rig rig(100, 50);
        rig.lcd.setContainer(rig.box);
        rig.lcd.setAlignment(0);
        rig.lcd.setAutoSize(1);
        // 750 twips are 50 pixels, twice the stored 25, so cells become 28 and narrow cells 10.
        rig.box->setHeight(750);
        rig.lcd.setShowUnlitSegments(true);
        rig.lcd.setCaption(QStringLiteral("4:"));
        QCOMPARE(rig.lcd.cellWidth(), 28);
        QCOMPARE(rig.lcd.narrowWidth(), 10);
        // The expected small picture uses the defaults, fore 255 and back 0, and the upper strip
        // row because unlit segments are shown.
        const QImage small = expectedPicture(QSize(33, 25), {wide(4, 0), narrow(2, 14)}, 0, 255, 0);
        const QImage expected = small.scaled(66, 50, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Only the 66 by 50 area the two cells cover is compared.
        const QString diff = firstDifference(rig.box->image().copy(0, 0, 66, 50), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // ---- The container ----
    void captionWithoutContainerWarnsAndChangesNothing()
    {
        // Without a container each caption shows a warning and nothing is kept: the caption stays
        // empty and the blink phase does not advance.
        Rig rig;
        rig.lcd.setBlinkColon(true);
        rig.lcd.setCaption(QStringLiteral("12:00"));
        rig.lcd.setCaption(QStringLiteral("12:00"));
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(2));
        QCOMPARE(rig.env.msgbox.shown[0].prompt,
                 QStringLiteral("The Container property has not been set!"));
        QCOMPARE(rig.env.msgbox.shown[0].style, 48);
        QCOMPARE(rig.env.msgbox.shown[0].title, QStringLiteral("Tollbrook 2000"));
        QVERIFY(rig.lcd.caption().isEmpty());
        QVERIFY(rig.lcd.colonLit());
        // Property changes without a container store their values silently.
        rig.lcd.setAlignment(0);
        rig.lcd.setShowUnlitSegments(true);
        rig.lcd.setForeColor(12345);
        QCOMPARE(rig.lcd.alignment(), 0);
        QCOMPARE(rig.lcd.foreColor(), 12345);
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(2));
    }

    // Both a container that is not a PictureBox and a null container are refused with a message
    // each; the old box stays in use and drawing goes on.
    void containerThatIsNotAPictureBoxIsRefused()
    {
        Rig rig;
        rig.standard();
        QWidget plain;
        rig.lcd.setContainerObject(&plain);
        rig.lcd.setContainer(nullptr);
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(2));
        for (const auto &b : rig.env.msgbox.shown) {
            QCOMPARE(b.prompt, QStringLiteral("LCD container is not a PictureBox!"));
            QCOMPARE(b.style, 16);
            QCOMPARE(b.title, QStringLiteral("Tollbrook 2000"));
        }
        QCOMPARE(rig.lcd.container(), rig.box);
        rig.lcd.setCaption(QStringLiteral("7"));
        QVERIFY(rig.compare({wide(7, 0)}).isEmpty());
    }

    // After the box is deleted, the next caption shows one message and the caption stays "7".
    void containerGoingAwayFirstIsSafe()
    {
        Rig rig;
        rig.standard();
        rig.lcd.setCaption(QStringLiteral("7"));
        delete rig.box;
        rig.box = nullptr;
        rig.lcd.setCaption(QStringLiteral("8"));
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(1));
        QCOMPARE(rig.lcd.caption(), QStringLiteral("7"));
    }

    void releasingTheDisplayClearsItsBox()
    {
        TestServices env;
        PictureBox box;
        box.setBorderStyle(0);
        box.resize(40, 25);
        {
            // The display lives only in this block; leaving it destroys the display while the box
            // remains.
            stdCLCD lcd;
            lcd.setContainer(&box);
            lcd.setBackColor(0x000080);
            lcd.setCaption(QStringLiteral("8"));
            const QImage &drawn = box.image();
            int lit = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    lit += (drawn.pixel(x, y) & 0xFFFFFFu) == (vbColorToRgb(255) & 0xFFFFFFu);
            // Counts pixels in the default fore colour to prove "8" was drawn.
            QVERIFY(lit > 20);
        }
        // After the display is gone every pixel is the background colour.
        const QImage &img = box.image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(img.pixel(x, y) & 0xFFFFFFu, vbColorToRgb(0x000080) & 0xFFFFFFu);
    }

    // ---- Assistive technology ----
    void screenReadersReadTheCaption()
    {
        Rig rig(200);
        rig.standard(2);
        // The tooltip becomes the accessible description.
        rig.box->setToolTip(QStringLiteral("Current time"));
        rig.lcd.setCaption(QStringLiteral("10:05:09 A"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(rig.box);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("10:05:09 A"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Current time"));
        rig.lcd.setFlashDigits(true);
        rig.lcd.setCaption(QStringLiteral("10:05:10 A")); // drawn dark, still that time
        // The caption drawn dark by flashing is still read out in full.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("10:05:10 A"));
    }

    // ---- Colour chooser ----
    void choosingColoursStartsOnTheCurrentOneAndKeepsItOnCancel_data()
    {
        QTest::addColumn<bool>("fore");
        QTest::newRow("digits") << true;
        QTest::newRow("background") << false;
    }
    void choosingColoursStartsOnTheCurrentOneAndKeepsItOnCancel()
    {
        QFETCH(bool, fore);
        Rig rig;
        rig.standard();
        rig.lcd.setForeColor(65280);
        rig.lcd.setBackColor(0x202020);
        rig.lcd.setCaption(QStringLiteral("1"));
        // The fake dialog answers in turn: the first opening picks 0x0000FF, the second is
        // cancelled.
        rig.colours.answers = {std::int32_t(0x0000FF), std::nullopt};
        auto choose = [&] { fore ? rig.lcd.SelForeColor() : rig.lcd.SelBackColor(); };
        choose();
        QCOMPARE(rig.colours.opened.size(), size_t(1));
        QCOMPARE(rig.colours.opened[0].initial, fore ? 65280 : 0x202020);
        // The dialog's owner is the window holding the box.
        QCOMPARE(rig.colours.opened[0].owner, &rig.window);
        QCOMPARE(fore ? rig.lcd.foreColor() : rig.lcd.backColor(), 0x0000FF);
        QVERIFY(rig.compare({wide(1, 0)}).isEmpty()); // redrawn in the new colour
        choose();                                     // cancelled
        // The second opening starts on the colour chosen first, and cancelling keeps it.
        QCOMPARE(rig.colours.opened[1].initial, 0x0000FF);
        QCOMPARE(fore ? rig.lcd.foreColor() : rig.lcd.backColor(), 0x0000FF);
        QVERIFY(rig.compare({wide(1, 0)}).isEmpty());
    }

    void customColoursLastPerChooserForTheRun()
    {
        Rig rig;
        rig.standard();
        // The fake dialog defines custom colour 3 during the first opening only.
        rig.colours.defineCustom = {{3, 0x123456}};
        rig.lcd.SelForeColor();
        rig.colours.defineCustom.clear();
        // The second opening sees slot 3 that the first defined; other slots stay white.
        rig.lcd.SelBackColor(); // the same chooser
        QCOMPARE(rig.colours.opened.size(), size_t(2));
        for (std::int32_t c : rig.colours.opened[0].custom)
            QCOMPARE(c, 0xFFFFFF);
        QCOMPARE(rig.colours.opened[1].custom[3], 0x123456);
        QCOMPARE(rig.colours.opened[1].custom[2], 0xFFFFFF);
        // A separate chooser starts with all-white custom colours and opens with no owner.
        stdCSelColor another;
        another.SelectColor();
        QCOMPARE(rig.colours.opened[2].custom[3], 0xFFFFFF);
        QCOMPARE(rig.colours.opened[2].owner, nullptr);
    }

    void qtColourDialogAnswersInRedLowestOrder_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void qtColourDialogAnswersInRedLowestOrder()
    {
        QFETCH(bool, accept);
        TestServices env;
        platform::QtColorDialog dialog;
        platform::CustomColors custom;
        custom.fill(0xFFFFFF);
        custom[5] = 0x010203;
        QColor startedOn;
        // Runs once the modal dialog's event loop is running, picks a colour and closes the
        // dialog.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            startedOn = d->currentColor();
            d->setCurrentColor(QColor(0x11, 0x22, 0x33));
            accept ? d->accept() : d->reject();
        });
        const auto result = dialog.chooseColor(nullptr, 0x00FF40, custom);
        // 0x00FF40 with red lowest is red 0x40, green 0xFF, blue 0x00.
        QCOMPARE(startedOn, QColor(0x40, 0xFF, 0x00));
        if (accept)
            QCOMPARE(result, std::optional<std::int32_t>(0x332211));
        else
            QVERIFY(!result);
        // The custom colours the caller passes are left as they were.
        QCOMPARE(custom[5], 0x010203);
        QCOMPARE(custom[0], 0xFFFFFF);
    }

    void chooserWhoseDialogFailsReportsAndKeepsTheColour()
    {
        struct FailingDialog final : platform::IColorDialog {
            std::optional<std::int32_t> chooseColor(QWidget *, std::int32_t,
                                                    platform::CustomColors &) override
            {
                raiseError(ErrorCode::OutOfMemory);
            }
        } failing;
        Rig rig;
        // Installing again puts the failing dialog in place of the fake one.
        rig.env.services.colorDialog = &failing;
        rig.env.install();
        stdCSelColor chooser;
        chooser.setCurrentColor(0x00AA00);
        // The failure keeps the current colour and is reported once, naming the method.
        QCOMPARE(chooser.SelectColor(), 0x00AA00);
        QCOMPARE(rig.env.msgbox.shown.size(), size_t(1));
        QVERIFY(rig.env.msgbox.shown[0].prompt.contains(QStringLiteral("stdCSelColor.SelectColor")));
    }
};

QTEST_MAIN(TestLcd)
#include "test_lcd.moc"
