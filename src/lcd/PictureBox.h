#pragma once
// A picture box: a widget with a persistent off-screen image that drawing goes
// to and that is shown on screen by Refresh. Sizes follow the classic scale
// modes: the box's own coordinates are in pixels when its ScaleMode is 3, and its
// Height is given in the units of the widget that contains it (twips unless that
// container works in pixels).

#include <QImage>
#include <QWidget>
#include <cstdint>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum ScaleModes {
        vbTwips = 1,
        vbPixels = 3
    };

    explicit PictureBox(QWidget *parent = nullptr);

    // Keeps the persistent image (drawing goes to image(), the screen shows it).
    void setAutoRedraw(bool on) { mbAutoRedraw = on; }
    bool autoRedraw() const { return mbAutoRedraw; }

    // The box's own coordinate units: 1 twips, 3 pixels.
    void setScaleMode(int mode) { mnScaleMode = mode; }
    int scaleMode() const { return mnScaleMode; }

    // Inner width (inside the border), in the box's own units.
    int ScaleWidth() const;
    int innerWidthPixels() const;
    int innerHeightPixels() const;

    // Outer height in the units of the widget that contains the box.
    int Height() const;
    void setHeight(int value);

    // 1 single border, anything else none; Appearance 1 three-dimensional, 0 flat.
    void setBorderStyle(int style);
    int borderStyle() const { return mnBorderStyle; }
    void setAppearance(int appearance);
    int appearance() const { return mnAppearance; }
    // Border thickness in pixels on each side (0, 1 flat, 2 three-dimensional).
    int borderPixels() const;

    // The controls a box contains are placed relative to its client area, the
    // part inside the border, and only that part of them is seen: the border
    // stays whole whatever lies over its edge. placeChild puts a contained
    // control at `r` (pixels, relative to the client area).
    QPoint clientOrigin() const { return QPoint(borderPixels(), borderPixels()); }
    QRect clientRect() const
    {
        return QRect(clientOrigin(), QSize(innerWidthPixels(), innerHeightPixels()));
    }
    void placeChild(QWidget *child, const QRect &r);

    // Background colour, RGB with red in the lowest byte. Setting it clears the
    // persistent image to the new colour.
    void setBackColor(std::int32_t color);
    std::int32_t backColor() const { return mlBackColor; }

    // Clears the persistent image to the background colour.
    void Cls();
    // Brings the persistent image to the screen.
    void Refresh();
    // Brings only the rectangle `imageRect` (in image pixels, which are device
    // pixels: see image()) to the screen.
    void Refresh(const QRect &imageRect);
    // Changes whenever the persistent image is cleared, recoloured or resized,
    // so a drawer can tell that what it drew last is still there.
    std::uint64_t imageSerial() const { return mImageSerial; }

    // The persistent image, inner size, 32-bit RGB: the target of drawing. It
    // holds one pixel per device pixel, so on a screen scaled by 2 it is twice
    // the inner size and its devicePixelRatio() is 2.
    // A box resized while hidden gets its resize event only when shown, so the
    // image follows the box's size (and the screen's density) here as well.
    QImage &image()
    {
        resizeImage();
        return mImage;
    }

    // The top-level window, and the widget that directly contains the box.
    QWidget *Parent() const { return window(); }
    QWidget *Container() const { return parentWidget(); }

    // Units of a containing widget: a picture box's ScaleMode, or for any other
    // widget the "ScaleMode" property when it carries one, else twips.
    static int scaleModeOf(const QWidget *w);
    static void setScaleModeOf(QWidget *w, int mode);

    // Background colour of any widget (a picture box, or a plain widget filled
    // through its palette), RGB with red in the lowest byte.
    static void applyBackColor(QWidget *w, std::int32_t color);

    QSize sizeHint() const override;

    // The text the box shows, for screen readers and UI automation: it is the
    // box's accessible name, read when an assistive tool asks for it, so
    // drawing costs nothing extra while no such tool is running.
    void setAccessibleText(const QString &text);
    QString accessibleText() const { return msAccessibleText; }

signals:
    // The box changed size (its image has been resized already).
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resizeImage();
    // Reads the screen's pixel density again (asking is not free, and drawing
    // asks for the image many times a second).
    void updatePixelRatio();
    // Keeps a contained control's visible part inside the client area.
    void clipChild(QWidget *child);
    void clipChildren();
    // A border of another thickness moves the client area, and the contained
    // controls with it.
    void borderChanged(int oldPixels);

    bool mbAutoRedraw = false;
    int mnScaleMode = vbTwips;
    int mnBorderStyle = 1;
    int mnAppearance = 1;
    std::int32_t mlBackColor = 0xF0F0F0; // button face until set
    QImage mImage;
    std::uint64_t mImageSerial = 0;
    qreal mdPixelRatio = 1.0; // the screen's, as last read
    QString msAccessibleText;
};

// Converts between colours with red in the lowest byte and Qt's 0xAARRGGBB.
inline QRgb vbColorToRgb(std::int32_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    return 0xFF000000u | ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}
inline std::int32_t rgbToColorRef(QRgb q)
{
    return static_cast<std::int32_t>(((q >> 16) & 0xFFu) | (q & 0xFF00u) | ((q & 0xFFu) << 16));
}
