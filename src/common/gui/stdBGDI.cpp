/*
 * Two drawing helpers. apiScrollButton paints one half of a spin button with the current widget
 * style. apiTextHightAndWidth measures a string in a chosen control's font and reports the result
 * in pixels or twips.
 */
#include "stdBGDI.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <QWidget>

int apiScrollButton(QPainter &dc, int top, int left, int height, int width, int state, int kind)
{
    if (height <= 0 || width <= 0)
        return 0;
    // Kind and state are combined by OR, so either argument may carry the pushed flag or the down
    // arrow.
    const int style = kind | state;
    const bool down = (style & kScrollPushed) != 0;
    const bool arrowDown = (style & kScrollArrowDown) != 0;
    auto *widget = dynamic_cast<QWidget *>(dc.device());
    // Painting on a widget uses that widget's style; any other device, such as a pixmap, uses the
    // application style.
    QStyle *painter = widget ? widget->style() : QApplication::style();

    // A push-button panel, raised or pushed in, with the style's arrow on it;
    // the arrow moves one pixel down and right while pushed, as on a scroll bar.
    QStyleOption opt;
    if (widget)
        opt.initFrom(widget);
    opt.rect = QRect(left, top, width, height);
    opt.state |= QStyle::State_Enabled;
    // Focus and hover are cleared, so the button looks the same wherever the pointer or focus is.
    opt.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    dc.save();
    // The clip keeps the bevel and arrow inside the rectangle, and the save and restore give the
    // painter back unchanged.
    dc.setClipRect(opt.rect);
    painter->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &dc, widget);
    QStyleOption arrow = opt;
    // The inset is a quarter of the shorter side and at least 1: a 20 by 10 half gets 2, and a 3
    // by 3 one gets 1.
    const int inset = std::max(1, std::min(width, height) / 4);
    arrow.rect = opt.rect.adjusted(inset, inset, -inset, -inset);
    if (down)
        arrow.rect.translate(1, 1);
    painter->drawPrimitive(arrowDown ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowUp,
                           &arrow, &dc, widget);
    dc.restore();
    return 1;
}

void apiTextHightAndWidth(const QString &text, QWidget *target, QSize &size, const QWidget *source)
{
    Step("stdBGDI.apiTextHightAndWidth", [&] {
        if (!target)
            raiseError(ErrorCode::ObjectRequired);
        // The target takes the source's font only for the measurement.
        const QFont saved = target->font();
        const bool useSource = source != nullptr;
        if (useSource) {
            QFont f = target->font();
            f.setFamilies(source->font().families());
            f.setBold(source->font().bold());
            f.setPointSizeF(source->font().pointSizeF());
            target->setFont(f);
        }
        const QFontMetrics fm(target->font(), target);
        int w = fm.horizontalAdvance(text);
        int h = fm.height();
        // A missing property reads as 0, which means twips: 40 pixels at 15 twips a pixel become
        // 600.
        if (target->property("ScaleMode").toInt() != 3) {
            w *= fTwipsPerPixelX();
            h *= fTwipsPerPixelY();
        }
        size = QSize(w, h);
        if (useSource)
            target->setFont(saved);
    });
}
