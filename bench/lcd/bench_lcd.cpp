// Caption draws per second of the seven-segment display at the main window's
// sizes, beside Qt's QLCDNumber showing the same text at the same size (painted
// into an image). Prints both figures and their ratio, and the cost of a
// colour change (the display builds its strip of cells again: from the stored
// strip at one pixel per box pixel, from the segments' geometry on a scaled
// screen). Run with QT_SCALE_FACTOR=2 for the scaled figures.
//
//   bench_lcd [--render out.png]   also writes the four displays, as the main
//                                  window sizes them, into one picture.

#include "common/stdBGenlCommon.h"
#include "lcd/PictureBox.h"
#include "lcd/stdCLCD.h"
#include "platform/Desktop.h"
#include "platform/Fakes.h"
#include "platform/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLCDNumber>
#include <QPainter>
#include <cstdio>
#include <memory>

namespace {

constexpr int kTwips = 15;

struct LcdBox {
    std::unique_ptr<PictureBox> mask;
    PictureBox *box = nullptr;
    stdCLCD lcd;
};

// A display as the main window builds it: a borderless picture box inside a
// black mask box, centred, green on black, following the box's height.
void build(LcdBox &d, int widthTwips, int heightTwips)
{
    d.mask = std::make_unique<PictureBox>();
    d.mask->resize(widthTwips / kTwips + 8, heightTwips / kTwips + 8);
    d.mask->setBackColor(0);
    d.box = new PictureBox(d.mask.get());
    d.box->setBorderStyle(0);
    d.box->move(4, 4);
    d.box->resize(widthTwips / kTwips, heightTwips / kTwips);
    d.lcd.setContainer(d.box);
    d.lcd.setAlignment(2);
    d.lcd.setForeColor(65280);
    d.lcd.setBackColor(0);
    d.lcd.setAutoSize(1);
}

double drawsPerSecond(stdCLCD &lcd, const QString &a, const QString &b)
{
    const int n = 20000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        lcd.setCaption((i & 1) ? a : b);
    return n / (double(t.nsecsElapsed()) / 1e9);
}

// The whole way to pixels: the caption drawn and the box painted into an image.
double drawAndPaintPerSecond(stdCLCD &lcd, PictureBox &box, const QString &a, const QString &b)
{
    const qreal ratio = box.devicePixelRatioF();
    QImage target(box.size() * ratio, QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
    const int n = 5000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        lcd.setCaption((i & 1) ? a : b);
        box.render(&target);
    }
    return n / (double(t.nsecsElapsed()) / 1e9);
}

double qlcdPerSecond(const QString &a, const QString &b, QSize size)
{
    QLCDNumber lcd;
    lcd.setSegmentStyle(QLCDNumber::Filled);
    lcd.setFrameShape(QFrame::NoFrame);
    lcd.setDigitCount(int(a.size()));
    lcd.resize(size);
    QPalette pal = lcd.palette();
    pal.setColor(QPalette::WindowText, Qt::green);
    pal.setColor(QPalette::Window, Qt::black);
    lcd.setPalette(pal);
    lcd.setAutoFillBackground(true);
    QImage target(size, QImage::Format_RGB32);
    const int n = 5000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        lcd.display((i & 1) ? a : b);
        lcd.render(&target);
    }
    return n / (double(t.nsecsElapsed()) / 1e9);
}

// A colour change and the caption drawn again: the strip of cells is built anew
// each time. Microseconds per change.
double microsecondsPerColourChange(stdCLCD &lcd, const QString &text)
{
    const int n = 500;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        lcd.setForeColor((i & 1) ? 65280 : 65535);
        lcd.setCaption(text);
    }
    return double(t.nsecsElapsed()) / 1e3 / n;
}

// The whole caption drawn (the image cleared first, so no cell is reused).
// Microseconds per draw.
double microsecondsPerFullDraw(stdCLCD &lcd, PictureBox &box, const QString &text)
{
    const int n = 20000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        box.Cls();
        lcd.setCaption(text);
    }
    return double(t.nsecsElapsed()) / 1e3 / n;
}

void report(const char *what, double ours, double ourPaint, double qt)
{
    std::printf("%-28s stdCLCD %10.0f draws/s | with paint %9.0f/s | QLCDNumber %8.0f/s | "
                "ratio %6.1fx (with paint %5.1fx)\n",
                what, ours, ourPaint, qt, ours / qt, ourPaint / qt);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::FakeDesktop desktop;
    platform::RecordingMessageBoxPresenter msgbox;
    platform::Services s;
    s.desktop = &desktop;
    s.msgbox = &msgbox;
    platform::ServicesScope scope(s);

    LcdBox d[4];
    build(d[0], 2496, 450);
    build(d[1], 1236, 300);
    build(d[2], 1236, 300);
    build(d[3], 1485, 300);

    const QStringList args = app.arguments();
    const int r = int(args.indexOf(QStringLiteral("--render")));
    if (r >= 0 && r + 1 < args.size()) {
        const QString texts[4] = {QStringLiteral("10:05:09 A"), QStringLiteral("00:00:01"),
                                  QStringLiteral("00:59:58"), QStringLiteral("00:00:03:50")};
        // Top half as the main window shows them, bottom half with the unlit
        // segments shown; magnified four times.
        const int scale = 4;
        QImage sheet(2 * 180 * scale, 4 * 40 * scale, QImage::Format_RGB32);
        sheet.fill(Qt::darkGray);
        QPainter p(&sheet);
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 4; ++i) {
                d[i].lcd.setShowUnlitSegments(pass == 1);
                d[i].lcd.setCaption(texts[i]);
                // At the screen's pixel density, so a scaled screen's finer
                // cells show.
                const qreal ratio = d[i].mask->devicePixelRatioF();
                QImage one(d[i].mask->size() * ratio, QImage::Format_RGB32);
                one.setDevicePixelRatio(ratio);
                d[i].mask->render(&one);
                one.setDevicePixelRatio(1);
                p.drawImage(QPoint((i % 2) * 180 * scale, (pass * 2 + i / 2) * 40 * scale),
                            one.scaled(d[i].mask->size() * scale, Qt::IgnoreAspectRatio,
                                       Qt::FastTransformation));
            }
        p.end();
        sheet.save(args[r + 1]);
        std::printf("wrote %s\n", qPrintable(args[r + 1]));
        return 0;
    }

    const QString t0a = QStringLiteral("10:05:09 A"), t0b = QStringLiteral("10:05:10 A");
    const QString t3a = QStringLiteral("00:00:03:50"), t3b = QStringLiteral("00:00:03:52");
    std::printf("display 0: %dx%d px, display 3: %dx%d px, device pixel ratio %.2f\n", d[0].box->width(),
                d[0].box->height(), d[3].box->width(), d[3].box->height(),
                d[0].box->devicePixelRatioF());
    report("\"10:05:09 A\" display 0", drawsPerSecond(d[0].lcd, t0a, t0b),
           drawAndPaintPerSecond(d[0].lcd, *d[0].box, t0a, t0b),
           qlcdPerSecond(t0a, t0b, d[0].box->size()));
    report("\"00:00:03:50\" display 3", drawsPerSecond(d[3].lcd, t3a, t3b),
           drawAndPaintPerSecond(d[3].lcd, *d[3].box, t3a, t3b),
           qlcdPerSecond(t3a, t3b, d[3].box->size()));
    // The strip holds 20 cells in two rows: a colour change builds 40 cells.
    const double change = microsecondsPerColourChange(d[0].lcd, t0a);
    std::printf("colour change, display 0: %8.1f us (%.2f us per cell built)\n", change, change / 40);
    std::printf("full caption draw, display 0: %6.2f us\n",
                microsecondsPerFullDraw(d[0].lcd, *d[0].box, t0a));
    return 0;
}
