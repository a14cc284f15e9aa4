#pragma once
// stdCLCD: a seven-segment LCD that shows a short text (its caption) inside a
// picture box owned by the caller's window (the container).
//
// Each object keeps its own copy of the character strip (":/lcd/strip.png",
// 226 x 50: two rows of 14 wide 14 x 25 cells and 6 narrow 5 x 25 cells; row 0
// with the unlit segments in a grey checkerboard, row 25 with lit segments only)
// coloured in its foreground and background colours, and builds from it a strip
// at the cell sizes in use. On a screen of another pixel density (the box's
// image then holds more pixels than the box) that strip is drawn from the
// segments' geometry (LcdSegments.h) at the screen's resolution instead. Both
// are made once per size, density or colour change. A draw is one clear of the
// container's image, one copy per character and one refresh of the image; when
// only some characters changed (same cells in the same places, the image as
// this display left it), only those cells are copied and only their rectangle
// is refreshed.
//
// Like the property procedures of a control, the members here have no error
// handlers of their own: a run-time error (a RuntimeError, for instance from an
// Alignment outside 0 to 2) passes to the calling procedure's Step().

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QRect;

class PictureBox;
class QObject;
class stdCSelColor;

class stdCLCD {
public:
    stdCLCD();
    ~stdCLCD();
    stdCLCD(const stdCLCD &) = delete;
    stdCLCD &operator=(const stdCLCD &) = delete;

    // Caption: assigning draws the text (sizing first when needed, blink and
    // flash phases flipped); reading gives the last non-empty caption drawn.
    void setCaption(const QString &rsDisplayValue);
    QString caption() const { return msCaption; }

    // Draws the current caption again (through setCaption, so the blink phases
    // flip); useful when the container's size changed.
    void Redisplay();

    // The picture box to draw in. Anything that is not a PictureBox (including
    // none) is refused with a message and the previous container stays.
    void setContainer(PictureBox *roContainer);
    void setContainerObject(QObject *roContainer);
    PictureBox *container() const { return moContainer.data(); }

    // 0: the container is sized to the LCD; 1: the LCD follows the container's
    // height; 2: both keep their sizes. Takes effect at the next caption.
    void setAutoSize(int rnAutoSize);
    int autoSize() const { return mnAutoSize; }

    // Clears the display (assigns the empty caption).
    void Cls();

    bool showUnlitSegments() const { return mbShowUnlitSegments; }
    void setShowUnlitSegments(bool rbShowUnlitSegments);

    // 0 left, 1 right, 2 centred. Other values raise run-time error 380 and
    // leave the alignment as it was.
    int alignment() const { return mnAlignment; }
    void setAlignment(int rnAlignment);

    bool blinkColon() const { return mbBlinkColon; }
    void setBlinkColon(bool rbBlinkColon);
    bool flashDigits() const { return mbFlashDigits; }
    void setFlashDigits(bool rbFlashDigits);

    // Colours, RGB with red in the lowest byte. Setting one recolours the strip
    // (and the container's background) but does not redraw.
    std::int32_t foreColor() const { return mlForeColor; }
    void setForeColor(std::int32_t rlColor);
    std::int32_t backColor() const { return mlBackColor; }
    void setBackColor(std::int32_t rlColor);

    // Let the user pick a colour in the colour dialog, starting on the current
    // one (kept when the dialog is cancelled), then redraw.
    void SelBackColor();
    void SelForeColor();

    // For tests and tools: the cell sizes in use and the coloured strip.
    int cellWidth() const { return mnCellWidth; }
    int narrowWidth() const { return mnNarrowWidth; }
    int cellHeight() const { return mnCellHeight; }
    int penX() const { return mnPenX; }
    bool colonLit() const { return mbColonLit; }
    bool digitsLit() const { return mbDigitsLit; }
    const QImage &sourceStrip() const { return mSource; }

    // The stored strip as loaded from the resources (226 x 50, 32-bit RGB).
    static const QImage &originalStrip();
    // The colour of an unlit segment drawn at a finer density than the stored
    // strip's checkerboard.
    static QColor unlitSegmentColour(std::int32_t fore, std::int32_t back);

private:
    void DrawCaption(const QString &s);
    void DrawWideCell(int k);
    void DrawNarrowCell(int k);
    int fCenterStart() const;
    void SizeCells();
    void ColorDigits();
    void ensureScaledStrip();
    void paintScaledStrip();
    void copyCell(int sx, int w, int dw);
    QRect copyCellAt(int sx, int dx, int dw);
    bool drawChangedCells(const QString &s);
    // The colour dialog, starting on `start`; `start` again when cancelled.
    std::int32_t fChooseColor(std::int32_t start);

    bool mbBlinkColon = false;
    bool mbColonLit = true;
    bool mbDigitsLit = true;
    bool mbFlashDigits = false;
    bool mbSized = false;
    bool mbShowUnlitSegments = false;
    int mnAlignment = 1;
    int mnAutoSize = 0;
    int mnCellWidth = 0;
    int mnPenX = 0;
    int mnCellHeight = 0;
    int mnLastHeight = 0;
    int mnNarrowWidth = 0;
    int mnSourceRow = 25;
    std::int32_t mlBackColor = 0;
    std::int32_t mlForeColor = 255;
    QString msCaption;
    QImage mSource;                   // this object's coloured strip
    QPointer<PictureBox> moContainer; // held by reference only
    std::unique_ptr<stdCSelColor> moColorChooser;

    // The coloured strip at the current cell sizes and the container image's
    // pixel density, built when sizes, density or colours change so that a
    // draw only copies pixels. Its cells are the device sizes below.
    QImage mScaled;
    int mnScaledCellWidth = -1;
    int mnScaledNarrowWidth = -1;
    int mnScaledHeight = -1;
    qreal mdScaledRatio = 1.0;
    int mnDeviceCellWidth = 0;
    int mnDeviceNarrowWidth = 0;
    int mnDeviceCellHeight = 0;
    bool mbScaledValid = false;

    // What the last full or partial draw left in the container's image: each
    // character's cell (source x in the scaled strip, place and width on the
    // box, width in the strip), valid while the image's serial is unchanged.
    struct DrawnCell {
        int sx;
        int dx;
        int w;
        int dw;
    };
    std::vector<DrawnCell> mDrawn;
    std::uint64_t mDrawnSerial = 0;
    int mnDrawnRow = -1;
    int mnDrawnHeight = -1;
    bool mbDrawnValid = false;
};
