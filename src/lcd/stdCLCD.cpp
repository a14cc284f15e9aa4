#include "stdCLCD.h"

#include "LcdSegments.h"
#include "PictureBox.h"
#include "common/RuntimeError.h"
#include "common/stdBGenlCommon.h"
#include "stdCSelColor.h"

#include <QObject>
#include <QPainter>
#include <QRect>
#include <cmath>
#include <cstring>

namespace {

constexpr int kStripWidth = 226;
constexpr int kStripHeight = 50;
constexpr int kRowHeight = 25;
constexpr int kWideWidth = 14;
constexpr int kNarrowWidth = 5;
constexpr int kWideCount = 14;
constexpr int kNarrowCount = 6;
constexpr int kNarrowStart = kWideWidth * kWideCount; // 196

// Wide cells
constexpr int kMinus = 10;
constexpr int kBlank = 11;
constexpr int kLetterA = 12;
constexpr int kLetterP = 13;
// Narrow cells
constexpr int kStopLit = 0;
constexpr int kStopDark = 1;
constexpr int kColonLit = 2;
constexpr int kColonDark = 3;
constexpr int kCommaLit = 4;
constexpr int kCommaDark = 5;

enum class Cell {
    None,
    Wide,
    Narrow
};

// The cell a character draws in the current phases; characters outside the
// table draw nothing.
Cell cellFor(QChar ch, bool digitsLit, bool colonLit, int &k)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') {
        k = digitsLit ? int(c - u'0') : kBlank;
        return Cell::Wide;
    }
    switch (c) {
    case u':':
        k = (digitsLit && colonLit) ? kColonLit : kColonDark;
        return Cell::Narrow;
    case u'a':
    case u'A':
        k = digitsLit ? kLetterA : kBlank;
        return Cell::Wide;
    case u'p':
    case u'P':
        k = digitsLit ? kLetterP : kBlank;
        return Cell::Wide;
    case u' ':
        k = kBlank;
        return Cell::Wide;
    case u'-':
        k = digitsLit ? kMinus : kBlank;
        return Cell::Wide;
    case u'.':
        k = digitsLit ? kStopLit : kStopDark;
        return Cell::Narrow;
    case u',':
        k = digitsLit ? kCommaLit : kCommaDark;
        return Cell::Narrow;
    default:
        return Cell::None;
    }
}

// Nearest-neighbour copy of the source rectangle (sx, sy, sw, sh) onto the
// whole of (dx, dy, dw, dh) of `dst`; both 32-bit images, dst rectangle inside dst.
void stretchInto(const QImage &src, int sx, int sy, int sw, int sh, QImage &dst, int dx, int dy, int dw,
                 int dh)
{
    for (int y = 0; y < dh; ++y) {
        const int syy = sy + int((std::int64_t(2 * y + 1) * sh) / (2 * std::int64_t(dh)));
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(syy));
        auto *out = reinterpret_cast<QRgb *>(dst.scanLine(dy + y));
        for (int x = 0; x < dw; ++x)
            out[dx + x] = in[sx + int((std::int64_t(2 * x + 1) * sw) / (2 * std::int64_t(dw)))];
    }
}

} // namespace

const QImage &stdCLCD::originalStrip()
{
    static const QImage strip = [] {
        QImage img(QStringLiteral(":/lcd/strip.png"));
        if (img.width() != kStripWidth || img.height() != kStripHeight)
            return QImage();
        return img.convertToFormat(QImage::Format_RGB32);
    }();
    return strip;
}

stdCLCD::stdCLCD() = default;

stdCLCD::~stdCLCD()
{
    if (moContainer) {
        moContainer->Cls();
        moContainer->setAccessibleText(QString());
        moContainer->Refresh();
    }
    moContainer = nullptr;
}

void stdCLCD::setCaption(const QString &rsDisplayValue)
{
    if (!moContainer) {
        fMsgBoxSafe(QStringLiteral("The Container property has not been set!"),
                    platform::MsgBoxStyle::Exclamation, gsAppTitle);
        return;
    }
    const int height = moContainer->Height();
    if (mnAutoSize == 1 && mnLastHeight != height)
        mbSized = false;
    mnLastHeight = height;
    if (!mbSized)
        SizeCells();
    if (mbBlinkColon)
        mbColonLit = !mbColonLit;
    if (mbFlashDigits)
        mbDigitsLit = !mbDigitsLit;
    DrawCaption(rsDisplayValue);
}

// The cells of `s` in drawing order with their places, as DrawCaption would
// draw them from the pen start `penX`: for each, its x in the scaled strip, its
// place and width on the box and its width in the strip's (device) pixels.
namespace {
struct Widths {
    int cell, narrow, deviceCell, deviceNarrow;
};
template <typename F>
void forEachCell(const QString &s, bool backwards, int penX, const Widths &wd, bool digitsLit,
                 bool colonLit, F &&f)
{
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        int k = 0;
        int sx = 0, w = 0, dw = 0;
        switch (cellFor(s[backwards ? n - 1 - i : i], digitsLit, colonLit, k)) {
        case Cell::Wide:
            sx = k * wd.deviceCell;
            w = wd.cell;
            dw = wd.deviceCell;
            break;
        case Cell::Narrow:
            sx = kWideCount * wd.deviceCell + k * wd.deviceNarrow;
            w = wd.narrow;
            dw = wd.deviceNarrow;
            break;
        case Cell::None:
            continue;
        }
        const int dx = backwards ? penX - w : penX;
        penX = backwards ? penX - w : penX + w;
        f(sx, dx, w, dw);
    }
}
} // namespace

// Draws `s` over the last caption by copying only the cells that differ, when
// the last draw's cells lie in the same places and the image still holds them;
// false (nothing drawn) otherwise.
bool stdCLCD::drawChangedCells(const QString &s)
{
    (void)moContainer->image(); // a box resized while hidden resizes its image here
    if (!mbDrawnValid || !mbScaledValid || moContainer->imageSerial() != mDrawnSerial
        || mnDrawnRow != mnSourceRow || mnDrawnHeight != mnCellHeight)
        return false;
    const QString previous = msCaption;
    msCaption = s; // the centred start depends on the caption
    int penX = mnAlignment == 0 ? 0 : mnAlignment == 1 ? moContainer->ScaleWidth() - 1 : fCenterStart();
    std::vector<DrawnCell> cells;
    cells.reserve(mDrawn.size());
    forEachCell(s, mnAlignment == 1, penX,
                {mnCellWidth, mnNarrowWidth, mnDeviceCellWidth, mnDeviceNarrowWidth}, mbDigitsLit,
                mbColonLit, [&](int sx, int dx, int w, int dw) {
                    cells.push_back({sx, dx, w, dw});
                });
    bool samePlaces = cells.size() == mDrawn.size();
    for (size_t i = 0; samePlaces && i < cells.size(); ++i)
        samePlaces = cells[i].dx == mDrawn[i].dx && cells[i].w == mDrawn[i].w;
    if (!samePlaces) {
        msCaption = previous;
        return false;
    }
    QRect dirty;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].sx != mDrawn[i].sx)
            dirty |= copyCellAt(cells[i].sx, cells[i].dx, cells[i].dw);
    mDrawn = std::move(cells);
    mnPenX = penX;
    for (const DrawnCell &c : mDrawn)
        mnPenX = mnAlignment == 1 ? c.dx : c.dx + c.w;
    moContainer->setAccessibleText(s);
    if (!dirty.isEmpty())
        moContainer->Refresh(dirty);
    return true;
}

void stdCLCD::DrawCaption(const QString &s)
{
    if (!moContainer)
        return;
    if (!s.isEmpty()) {
        ensureScaledStrip();
        if (drawChangedCells(s))
            return;
    }
    mbDrawnValid = false;
    moContainer->Cls();
    // What a screen reader or a test robot reads: the text on display.
    moContainer->setAccessibleText(s);
    if (s.isEmpty()) {
        moContainer->Refresh();
        return;
    }
    msCaption = s;
    ensureScaledStrip();

    const int n = int(s.size());
    const bool backwards = mnAlignment == 1;
    if (mnAlignment == 0)
        mnPenX = 0;
    else if (mnAlignment == 1)
        mnPenX = moContainer->ScaleWidth() - 1;
    else
        mnPenX = fCenterStart();

    mDrawn.clear(); // each cell drawn adds itself
    for (int i = 0; i < n; ++i) {
        int k = 0;
        switch (cellFor(s[backwards ? n - 1 - i : i], mbDigitsLit, mbColonLit, k)) {
        case Cell::Wide:
            DrawWideCell(k);
            break;
        case Cell::Narrow:
            DrawNarrowCell(k);
            break;
        case Cell::None:
            break;
        }
    }
    moContainer->Refresh();
    mDrawnSerial = moContainer->imageSerial();
    mnDrawnRow = mnSourceRow;
    mnDrawnHeight = mnCellHeight;
    mbDrawnValid = mbScaledValid;
}

void stdCLCD::Redisplay()
{
    setCaption(msCaption);
}

void stdCLCD::DrawWideCell(int k)
{
    copyCell(k * mnDeviceCellWidth, mnCellWidth, mnDeviceCellWidth);
}

void stdCLCD::DrawNarrowCell(int k)
{
    copyCell(kWideCount * mnDeviceCellWidth + k * mnDeviceNarrowWidth, mnNarrowWidth,
             mnDeviceNarrowWidth);
}

// Copies one cell of the scaled strip (starting at sx, dw strip pixels wide) to
// the pen and moves the pen by the cell width w; what falls outside the image
// is cut off. The cell's place is kept for a later partial draw.
void stdCLCD::copyCell(int sx, int w, int dw)
{
    int dx;
    if (mnAlignment == 1) {
        dx = mnPenX - w;
        mnPenX -= w;
    } else {
        dx = mnPenX;
        mnPenX += w;
    }
    mDrawn.push_back({sx, dx, w, dw});
    if (w > 0)
        copyCellAt(sx, dx, dw);
}

// Copies the cell at sx of the scaled strip, dw strip pixels wide, to the place
// x = dx of the box (in the box's pixels; the image may hold more than one
// pixel per box pixel); gives the rectangle of the image that changed.
QRect stdCLCD::copyCellAt(int sx, int dx, int dw)
{
    if (!mbScaledValid || dw <= 0 || mnDeviceCellHeight <= 0)
        return {};
    QImage &dst = moContainer->image();
    const int ddx = int(std::lround(dx * mdScaledRatio));
    const int x0 = std::max(ddx, 0);
    const int x1 = std::min(ddx + dw, dst.width());
    const int rows = std::min(mnDeviceCellHeight, dst.height());
    if (x1 <= x0 || rows <= 0)
        return {};
    const int row0 = mnSourceRow == 0 ? 0 : mnDeviceCellHeight;
    const size_t bytes = size_t(x1 - x0) * sizeof(QRgb);
    for (int y = 0; y < rows; ++y) {
        const auto *in
            = reinterpret_cast<const QRgb *>(mScaled.constScanLine(row0 + y)) + sx + (x0 - ddx);
        auto *out = reinterpret_cast<QRgb *>(dst.scanLine(y)) + x0;
        std::memcpy(out, in, bytes);
    }
    return QRect(x0, 0, x1 - x0, rows);
}

// Builds the strip at the current cell sizes and the image's pixel density so
// that a draw only copies pixels. At one image pixel per box pixel the stored
// strip is scaled cell by cell, so that each cell maps exactly as a scaled copy
// of that cell would; at any other density the cells are drawn from their
// geometry at the image's own resolution, edges antialiased.
void stdCLCD::ensureScaledStrip()
{
    const qreal ratio = moContainer ? moContainer->image().devicePixelRatio() : 1.0;
    if (mbScaledValid && mnScaledCellWidth == mnCellWidth && mnScaledNarrowWidth == mnNarrowWidth
        && mnScaledHeight == mnCellHeight && mdScaledRatio == ratio)
        return;
    mbScaledValid = false;
    mnScaledCellWidth = mnCellWidth;
    mnScaledNarrowWidth = mnNarrowWidth;
    mnScaledHeight = mnCellHeight;
    mdScaledRatio = ratio;
    const int nw = std::max(mnNarrowWidth, 0);
    mnDeviceCellWidth = int(std::lround(mnCellWidth * ratio));
    mnDeviceNarrowWidth = int(std::lround(nw * ratio));
    mnDeviceCellHeight = int(std::lround(mnCellHeight * ratio));
    if (mSource.isNull() || mnCellHeight <= 0 || mnCellWidth <= 0)
        return;
    const int w = kWideCount * mnDeviceCellWidth + kNarrowCount * mnDeviceNarrowWidth;
    if (mScaled.width() != w || mScaled.height() != 2 * mnDeviceCellHeight)
        mScaled = QImage(w, 2 * mnDeviceCellHeight, QImage::Format_RGB32);
    if (ratio == 1.0) {
        for (int row = 0; row < 2; ++row) {
            const int sy = row * kRowHeight;
            const int dy = row * mnCellHeight;
            for (int k = 0; k < kWideCount; ++k)
                stretchInto(mSource, k * kWideWidth, sy, kWideWidth, kRowHeight, mScaled,
                            k * mnCellWidth, dy, mnCellWidth, mnCellHeight);
            for (int k = 0; k < kNarrowCount && nw > 0; ++k)
                stretchInto(mSource, kNarrowStart + k * kNarrowWidth, sy, kNarrowWidth, kRowHeight,
                            mScaled, kWideCount * mnCellWidth + k * nw, dy, nw, mnCellHeight);
        }
    } else {
        paintScaledStrip();
    }
    mbScaledValid = true;
}

// The unlit segments of the stored strip are a checkerboard of grey (192)
// pixels; the colour of a grey pixel is (background AND NOT grey) OR
// (foreground AND grey). Drawn finer than the checkerboard, a segment takes
// the checkerboard's mean: half that colour, half the background.
QColor stdCLCD::unlitSegmentColour(std::int32_t fore, std::int32_t back)
{
    const QRgb bg = vbColorToRgb(back);
    const QRgb grey = (bg & 0x3F3F3Fu) | (vbColorToRgb(fore) & 0xC0C0C0u);
    return QColor((qRed(bg) + qRed(grey) + 1) / 2, (qGreen(bg) + qGreen(grey) + 1) / 2,
                  (qBlue(bg) + qBlue(grey) + 1) / 2);
}

// Draws both rows of the strip (unlit segments shown, then lit only) from the
// cells' geometry at the device sizes.
void stdCLCD::paintScaledStrip()
{
    const QColor back = QColor::fromRgb(vbColorToRgb(mlBackColor));
    const QColor fore = QColor::fromRgb(vbColorToRgb(mlForeColor));
    const QColor unlit = unlitSegmentColour(mlForeColor, mlBackColor);
    mScaled.fill(back);
    QPainter p(&mScaled);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 2; ++row) {
        const int y = row * mnDeviceCellHeight;
        const QColor shownUnlit = row == 0 ? unlit : QColor();
        for (int k = 0; k < kWideCount; ++k)
            lcdsegments::paintCell(
                p, QRectF(k * mnDeviceCellWidth, y, mnDeviceCellWidth, mnDeviceCellHeight), true, k,
                fore, shownUnlit);
        for (int k = 0; k < kNarrowCount && mnDeviceNarrowWidth > 0; ++k)
            lcdsegments::paintCell(p,
                                   QRectF(kWideCount * mnDeviceCellWidth + k * mnDeviceNarrowWidth, y,
                                          mnDeviceNarrowWidth, mnDeviceCellHeight),
                                   false, k, fore, shownUnlit);
    }
}

int stdCLCD::fCenterStart() const
{
    int total = 0;
    for (QChar c : msCaption) {
        int k = 0;
        switch (cellFor(c, true, true, k)) {
        case Cell::Wide:
            total += mnCellWidth;
            break;
        case Cell::Narrow:
            total += mnNarrowWidth;
            break;
        case Cell::None:
            break;
        }
    }
    return (moContainer->ScaleWidth() - total) / 2;
}

void stdCLCD::setContainer(PictureBox *roContainer)
{
    setContainerObject(roContainer);
}

void stdCLCD::setContainerObject(QObject *roContainer)
{
    auto *box = qobject_cast<PictureBox *>(roContainer);
    if (!box) {
        fMsgBoxSafe(QStringLiteral("LCD container is not a PictureBox!"),
                    platform::MsgBoxStyle::Critical, gsAppTitle);
        return;
    }
    moContainer = box;
    box->setAutoRedraw(true);
    box->setScaleMode(PictureBox::vbPixels);
    ColorDigits();
}

void stdCLCD::setAutoSize(int rnAutoSize)
{
    mnAutoSize = rnAutoSize;
    mbSized = false;
}

void stdCLCD::Cls()
{
    setCaption(QString());
}

void stdCLCD::SizeCells()
{
    int h = mnCellHeight;
    PictureBox &box = *moContainer;
    QWidget *parent = box.Parent();
    switch (mnAutoSize) {
    case 0: {
        // The container is fitted to the cells: 25 pixels plus its border.
        h = kRowHeight;
        const int outer = h + 2 * box.borderPixels();
        const int saved = PictureBox::scaleModeOf(parent);
        PictureBox::setScaleModeOf(parent, PictureBox::vbPixels);
        box.resize(box.width(), outer);
        PictureBox::setScaleModeOf(parent, saved);
        break;
    }
    case 1: {
        // The cells follow the container's outer height, in pixels.
        const int saved = PictureBox::scaleModeOf(parent);
        PictureBox::setScaleModeOf(parent, PictureBox::vbPixels);
        if (PictureBox::scaleModeOf(box.Container()) != PictureBox::vbPixels)
            h = box.Height() / std::max(1, fTwipsPerPixelY());
        else
            h = box.Height();
        PictureBox::setScaleModeOf(parent, saved);
        if (box.borderStyle() == 1) {
            h -= 2;
            if (box.appearance() == 1)
                h -= 2;
        }
        break;
    }
    case 2:
        h = kRowHeight;
        break;
    default:
        break;
    }
    mnCellHeight = h;
    mnCellWidth = int(std::lround(double(h) / kRowHeight * kWideWidth));
    mnNarrowWidth = int(std::lround(double(h) / kRowHeight * kNarrowWidth));
    mbSized = true;
}

void stdCLCD::setShowUnlitSegments(bool rbShowUnlitSegments)
{
    mbShowUnlitSegments = rbShowUnlitSegments;
    mnSourceRow = rbShowUnlitSegments ? 0 : kRowHeight;
    DrawCaption(msCaption);
}

void stdCLCD::setAlignment(int rnAlignment)
{
    if (rnAlignment < 0 || rnAlignment > 2)
        raiseError(ErrorCode::InvalidPropertyValue);
    mnAlignment = rnAlignment;
    DrawCaption(msCaption);
}

void stdCLCD::setBlinkColon(bool rbBlinkColon)
{
    mbBlinkColon = rbBlinkColon;
    if (!rbBlinkColon)
        mbColonLit = true;
}

void stdCLCD::setFlashDigits(bool rbFlashDigits)
{
    mbFlashDigits = rbFlashDigits;
    if (!rbFlashDigits)
        mbDigitsLit = true;
}

void stdCLCD::setForeColor(std::int32_t rlColor)
{
    mlForeColor = rlColor;
    ColorDigits();
}

std::int32_t stdCLCD::fChooseColor(std::int32_t start)
{
    // The chooser is made on first use and kept, with its custom colours.
    if (!moColorChooser)
        moColorChooser = std::make_unique<stdCSelColor>();
    moColorChooser->setControl(moContainer.data());
    moColorChooser->setCurrentColor(start);
    return moColorChooser->SelectColor();
}

void stdCLCD::SelBackColor()
{
    setBackColor(fChooseColor(mlBackColor));
    DrawCaption(msCaption);
}

void stdCLCD::SelForeColor()
{
    setForeColor(fChooseColor(mlForeColor));
    DrawCaption(msCaption);
}

void stdCLCD::setBackColor(std::int32_t rlColor)
{
    mlBackColor = rlColor;
    ColorDigits();
}

// Colours this object's strip: every pixel becomes (background AND NOT strip)
// OR (foreground AND strip), bitwise per channel. Black strip pixels take the
// background, white ones the foreground, the grey unlit ones a dimmed mix.
void stdCLCD::ColorDigits()
{
    if (!moContainer)
        return;
    moContainer->setBackColor(mlBackColor);
    const QImage &strip = originalStrip();
    if (strip.isNull())
        raiseError(ErrorCode::InvalidPicture); // the stored strip is missing or damaged
    if (mSource.size() != strip.size())
        mSource = QImage(strip.size(), QImage::Format_RGB32);
    const QRgb bg = vbColorToRgb(mlBackColor);
    const QRgb fg = vbColorToRgb(mlForeColor);
    for (int y = 0; y < strip.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(strip.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(mSource.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            out[x] = 0xFF000000u | (bg & ~in[x]) | (fg & in[x]);
    }
    mbScaledValid = false;
}
