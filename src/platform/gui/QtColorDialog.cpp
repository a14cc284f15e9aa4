/*
 * Runs the toolkit's colour dialog. Colours are packed integers, with red in the low byte, then
 * green, then blue, and are converted to and from QColor. The caller's custom colours are
 * exchanged with the process-wide slots around the dialog.
 */
#include "QtColorDialog.h"

#include <QColor>
#include <QColorDialog>

namespace platform {

namespace {
QColor toQColor(std::int32_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    // Example: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF; the top byte is ignored.
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}
std::int32_t fromQColor(const QColor &q)
{
    return std::int32_t(q.red()) | (std::int32_t(q.green()) << 8) | (std::int32_t(q.blue()) << 16);
}
} // namespace

std::optional<std::int32_t> QtColorDialog::chooseColor(QWidget *owner, std::int32_t initial,
                                                       CustomColors &custom)
{
    // Only as many slots as both sides hold are exchanged; extra entries on either side are left
    // alone.
    const int n = std::min(int(custom.size()), QColorDialog::customCount());
    for (int i = 0; i < n; ++i)
        QColorDialog::setCustomColor(i, toQColor(custom[size_t(i)]));
    QColorDialog dlg(toQColor(initial), owner);
#ifndef Q_OS_WIN
    // Only Qt's own dialog and the Windows one offer the custom colours.
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
#endif
    const bool accepted = dlg.exec() == QDialog::Accepted;
    for (int i = 0; i < n; ++i)
        custom[size_t(i)] = fromQColor(QColorDialog::customColor(i));
    if (!accepted)
        return std::nullopt;
    return fromQColor(dlg.selectedColor());
}

} // namespace platform
