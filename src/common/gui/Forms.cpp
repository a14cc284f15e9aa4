/*
 * Window services run under the procedure guards. CenterForm places a window's frame in the middle
 * of the desktop work area, working in twips and converting back to pixels. SetFormFonts switches
 * a window and all its descendant widgets to the first installed of three font families.
 */
#include "Forms.h"

#include "common/Guard.h"
#include "platform/Desktop.h"
#include "platform/Services.h"

#include <QFontDatabase>
#include <QWidget>

void CenterForm(QWidget *form)
{
    Step("stdBGenlCommon.CenterForm", [form] {
        // A null window raises ObjectNotSet, which the surrounding Step reports.
        if (!form)
            raiseError(ErrorCode::ObjectNotSet);
        auto *d = platform::services().desktop;
        QRect wa;
        // Without a work area, the window stays where it is.
        if (!d->workAreaPixels(wa))
            return;
        const int tx = d->twipsPerPixelX(), ty = d->twipsPerPixelY();
        // wa.right() is the last pixel inside the area, hence the +1: pixels 0 to 1919 at 15 twips
        // give 0 to 28800.
        const int left = wa.left() * tx, right = (wa.right() + 1) * tx;
        const int top = wa.top() * ty, bottom = (wa.bottom() + 1) * ty;
        const int W = right - left, H = bottom - top;
        // A minimised window is shown and restored first, so the frame measured is its normal one.
        if (form->isMinimized()) {
            form->show();
            form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        }
        const QRect fr = form->frameGeometry();
        const int wTw = fr.width() * tx, hTw = fr.height() * ty;
        const int xTw = left + (W - wTw) / 2;
        const int yTw = top + (H - hTw) / 2;
        // Integer division converts back to pixels, dropping any part of a pixel.
        form->move(xTw / tx, yTw / ty);
    });
}

void SetFormFonts(QWidget *form, const QString &first, const QString &second, const QString &third,
                  bool italic)
{
    if (!form)
        return;
    StepQuiet([&] {
        const QStringList families = QFontDatabase::families();
        auto exists = [&](const QString &n) { return families.contains(n, Qt::CaseInsensitive); };
        // Names are compared case-insensitively; the third family is used without being checked.
        const QString chosen = exists(first) ? first : exists(second) ? second : third;
        QFont f = form->font();
        const qreal size = f.pointSizeF();
        const bool bold = f.bold(), it = f.italic();
        f.setFamilies({chosen});
        f.setPointSizeF(size);
        f.setBold(bold);
        // The window keeps its own italic setting, while its children take the italic argument.
        f.setItalic(it);
        form->setFont(f);
        for (QWidget *c : form->findChildren<QWidget *>()) {
            QFont cf = c->font();
            const qreal cs = cf.pointSizeF();
            const bool cb = cf.bold();
            cf.setFamilies({chosen});
            cf.setPointSizeF(cs);
            cf.setBold(cb);
            cf.setItalic(italic);
            c->setFont(cf);
        }
    });
}
