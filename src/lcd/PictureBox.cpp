/*
 * Keeps a persistent off-screen image at the screen's device resolution and shows it inside an
 * optional one- or two-pixel border. Drawers write into image(), and Refresh schedules a repaint
 * of all or part of it. paintEvent then draws the border and copies the exposed part of the image.
 * Each clear, recolour or resize bumps mImageSerial, so drawers can tell their earlier output is
 * gone. Contained widgets are positioned relative to the client area and masked to it, and are
 * moved whenever the border thickness changes. An accessibility factory makes the box's accessible
 * name its current accessibleText.
 */
#include "PictureBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "common/stdBGenlCommon.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QResizeEvent>
#include <QVariant>
#include <cmath>

namespace {

// A picture box speaks its text: the accessible name is read from the box at
// the moment an assistive tool asks.
class PictureBoxAccessible final : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox *box) : QAccessibleWidget(box, QAccessible::StaticText) { }
    // Only the Name text is replaced, and only when accessibleText is non-empty; every other
    // query, and an empty text, falls back to the default widget answer.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString shown = static_cast<const PictureBox *>(widget())->accessibleText();
            if (!shown.isEmpty())
                return shown;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *pictureBoxAccessible(const QString &className, QObject *object)
{
    // Returning null for any other class lets Qt's default interfaces handle those objects.
    if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
        return new PictureBoxAccessible(static_cast<PictureBox *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    // The static initialiser runs once per process, so creating many boxes installs the factory a
    // single time.
    static const bool installed = [] {
        QAccessible::installFactory(pictureBoxAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // paintEvent paints every pixel of the exposed region (border, image or background fill), so
    // Qt need not erase the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installAccessibleFactory();
    // The ratio must be read before resizeImage so the first image is built at the screen's
    // density.
    updatePixelRatio();
    resizeImage();
}

void PictureBox::updatePixelRatio()
{
    mdPixelRatio = devicePixelRatioF();
}

void PictureBox::setAccessibleText(const QString &text)
{
    // An unchanged text sends no NameChanged event.
    if (text == msAccessibleText)
        return;
    msAccessibleText = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

int PictureBox::borderPixels() const
{
    if (mnBorderStyle != 1)
        return 0;
    // For example, BorderStyle 1 with Appearance 1 gives 2 pixels per side, BorderStyle 1 with
    // Appearance 0 gives 1, and any other style gives 0.
    return mnAppearance == 1 ? 2 : 1;
}

int PictureBox::innerWidthPixels() const
{
    // A box narrower than both borders reports 0 rather than a negative width.
    return std::max(0, width() - 2 * borderPixels());
}

int PictureBox::innerHeightPixels() const
{
    return std::max(0, height() - 2 * borderPixels());
}

int PictureBox::ScaleWidth() const
{
    return mnScaleMode == vbPixels ? innerWidthPixels() : innerWidthPixels() * fTwipsPerPixelX();
}

int PictureBox::scaleModeOf(const QWidget *w)
{
    if (!w)
        return vbTwips;
    if (auto *pb = qobject_cast<const PictureBox *>(w))
        return pb->scaleMode();
    const QVariant v = w->property("ScaleMode");
    // A widget without a ScaleMode property is treated as working in twips.
    return v.isValid() ? v.toInt() : int(vbTwips);
}

void PictureBox::setScaleModeOf(QWidget *w, int mode)
{
    if (!w)
        return;
    if (auto *pb = qobject_cast<PictureBox *>(w))
        pb->setScaleMode(mode);
    else
        w->setProperty("ScaleMode", mode);
}

int PictureBox::Height() const
{
    return scaleModeOf(parentWidget()) == vbPixels ? height() : height() * fTwipsPerPixelY();
}

void PictureBox::setHeight(int value)
{
    int px = value;
    if (scaleModeOf(parentWidget()) != vbPixels) {
        const int tpp = std::max(1, fTwipsPerPixelY());
        // Rounds to the nearest pixel; with 15 twips per pixel, 100 twips gives (100 + 7) / 15 = 7
        // pixels. The divisor is kept at least 1.
        px = (value + tpp / 2) / tpp;
    }
    resize(width(), std::max(0, px));
}

void PictureBox::setBorderStyle(int style)
{
    // The old thickness must be read before the change so borderChanged can work out how far the
    // client area moved.
    const int old = borderPixels();
    mnBorderStyle = style;
    borderChanged(old);
}

void PictureBox::setAppearance(int appearance)
{
    const int old = borderPixels();
    mnAppearance = appearance;
    borderChanged(old);
}

void PictureBox::borderChanged(int oldPixels)
{
    // Going from 1 to 2 pixels moves every child widget by (1, 1), keeping its place relative to
    // the client area.
    const int shift = borderPixels() - oldPixels;
    if (shift != 0) {
        for (QObject *o : children())
            if (o->isWidgetType())
                static_cast<QWidget *>(o)->move(static_cast<QWidget *>(o)->pos() + QPoint(shift, shift));
    }
    // The inner size changed, so the image is resized first and the children are then clipped to
    // the new client rectangle.
    resizeImage();
    clipChildren();
    update();
}

void PictureBox::placeChild(QWidget *child, const QRect &r)
{
    if (!child)
        return;
    if (child->parentWidget() != this)
        child->setParent(this);
    child->setGeometry(r.translated(clientOrigin()));
    clipChild(child);
}

void PictureBox::clipChild(QWidget *child)
{
    if (!child || child->parentWidget() != this)
        return;
    const QRect own(QPoint(0, 0), child->size());
    // The client rectangle is expressed in the child's own coordinates, so the intersection is the
    // part of the child that may show.
    const QRect seen = clientRect().translated(-child->pos()) & own;
    if (seen == own)
        child->clearMask();
    else if (seen.isEmpty())
        child->setMask(QRegion(QRect(own.bottomRight() + QPoint(1, 1), QSize(1, 1)))); // nothing of it
    else
        child->setMask(QRegion(seen));
}

void PictureBox::clipChildren()
{
    for (QObject *o : children())
        if (o->isWidgetType())
            clipChild(static_cast<QWidget *>(o));
}

void PictureBox::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // A control taken elsewhere keeps the filter, which then ignores it.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool PictureBox::eventFilter(QObject *watched, QEvent *event)
{
    // The parent check skips widgets that have been moved to another parent but still carry the
    // filter.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType()
        && watched->parent() == this)
        clipChild(static_cast<QWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

void PictureBox::setBackColor(std::int32_t color)
{
    mlBackColor = color;
    Cls();
    update();
}

void PictureBox::Cls()
{
    resizeImage();
    mImage.fill(vbColorToRgb(mlBackColor));
    // The serial bump tells drawers that the image no longer holds what they drew.
    ++mImageSerial;
}

void PictureBox::Refresh()
{
    // The inner rectangle only: the border does not change with the image.
    const int b = borderPixels();
    update(QRect(b, b, innerWidthPixels(), innerHeightPixels()));
}

void PictureBox::Refresh(const QRect &imageRect)
{
    const QRect r = imageRect.intersected(QRect(QPoint(0, 0), mImage.size()));
    if (r.isEmpty())
        return;
    const int b = borderPixels();
    const qreal ratio = mImage.devicePixelRatio();
    // Device pixels are turned into box pixels, rounding outward: at ratio 2, image x 3 and width
    // 4 span 1.5 to 3.5, which becomes x 1 and width 3.
    const QRect onBox = ratio == 1.0
        ? r
        : QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    update(onBox.translated(b, b));
}

void PictureBox::applyBackColor(QWidget *w, std::int32_t color)
{
    if (!w)
        return;
    if (auto *pb = qobject_cast<PictureBox *>(w)) {
        pb->setBackColor(color);
        return;
    }
    QPalette pal = w->palette();
    // A widget that is not a picture box gets the colour through its palette, and
    // autoFillBackground makes Qt paint that colour.
    pal.setColor(QPalette::Window, QColor::fromRgb(vbColorToRgb(color)));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QSize PictureBox::sizeHint() const
{
    // A box with no size yet suggests 100 x 50.
    return size().isValid() && !size().isEmpty() ? size() : QSize(100, 50);
}

void PictureBox::resizeImage()
{
    // One image pixel per device pixel: on a screen of another density the
    // image is that many times larger and says so in its pixel ratio.
    const qreal ratio = mdPixelRatio;
    // The image is at least 1 x 1, even when the border leaves no inner area.
    const QSize inner = QSize(innerWidthPixels(), innerHeightPixels()).expandedTo(QSize(1, 1));
    // At ratio 1.5, an inner width of 101 gives ceil(151.5) = 152 device pixels.
    const QSize device = ratio == 1.0
        ? inner
        : QSize(int(std::ceil(inner.width() * ratio)), int(std::ceil(inner.height() * ratio)));
    // With size and ratio unchanged, both the image and the serial stay as they are.
    if (mImage.size() == device && mImage.devicePixelRatio() == ratio)
        return;
    // Like a persistent image that grows with its box: what was drawn stays at
    // the top left, new room takes the background colour.
    QImage next(device, QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio);
    next.fill(vbColorToRgb(mlBackColor));
    if (!mImage.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, mImage);
    }
    mImage = std::move(next);
    ++mImageSerial;
}

void PictureBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A box may first be shown on a screen of another density.
    updatePixelRatio();
}

bool PictureBox::event(QEvent *event)
{
    // The window went to another screen.
    if (event->type() == QEvent::ScreenChangeInternal)
        updatePixelRatio();
    return QWidget::event(event);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The ratio is read before the image is resized, and the image is resized before the resized()
    // signal, so listeners find it already at the new size.
    updatePixelRatio();
    resizeImage();
    clipChildren();
    emit resized();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    updatePixelRatio(); // what the screen shows now
    QPainter p(this);
    const int b = borderPixels();
    const QRect all = rect();
    const QRect inner(b, b, innerWidthPixels(), innerHeightPixels());
    // A refresh of part of the image repaints that part only.
    const bool border = b > 0 && !inner.contains(event->rect());
    // The border is filled as one-pixel rectangles rather than drawn as lines:
    // on a scaled screen a line of width one is centred on the pixel's edge and
    // would leave the last row and column of device pixels unpainted.
    const auto edges = [&p](const QRect &r, const QColor &topLeft, const QColor &bottomRight) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    // A flat border is one black ring; a three-dimensional border is two rings, the inner one
    // using Shadow and Midlight.
    if (border && b == 1) {
        edges(all, Qt::black, Qt::black);
    } else if (border && b == 2) {
        // Sunken three-dimensional edge: dark outside top/left, light bottom/right.
        const QPalette &pal = palette();
        edges(all, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        edges(all.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
    }
    // Only the part of the inner area that this event exposes is copied.
    const QRect target = inner.intersected(event->rect());
    if (target.isEmpty())
        return;
    // The image may not yet follow a resize or density change made while the box was hidden.
    resizeImage();
    const qreal ratio = mImage.devicePixelRatio();
    const QRect fromImage = target.translated(-b, -b);
    const QRect covered
        = fromImage.intersected(QRect(QPoint(0, 0), mImage.deviceIndependentSize().toSize()));
    // Any part of the target beyond the image's logical size is filled with the background colour
    // before the image is drawn.
    if (covered != fromImage)
        p.fillRect(target, QColor::fromRgb(vbColorToRgb(mlBackColor)));
    if (covered.isEmpty())
        return;
    // At ratio 1 pixels copy one to one. Otherwise the source rectangle is scaled to device
    // pixels: at ratio 2, a covered rectangle (5, 5, 10, 10) reads image pixels (10, 10, 20, 20).
    if (ratio == 1.0)
        p.drawImage(covered.topLeft() + QPoint(b, b), mImage, covered);
    else
        p.drawImage(QRectF(covered.translated(b, b)), mImage,
                    QRectF(covered.x() * ratio, covered.y() * ratio, covered.width() * ratio,
                           covered.height() * ratio));
}
