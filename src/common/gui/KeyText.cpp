#include "KeyText.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QString>

QChar fInsertedChar(const QKeyEvent &key)
{
    if (key.matches(QKeySequence::Paste))
        return QChar(0x16);
    const QString text = key.text();
    if (text.isEmpty())
        return {};
    const QChar c = text.at(0);
    // Invisible formatting marks (joiners, direction marks) are typed with
    // Ctrl+Shift on some systems; they go into the text.
    if (c.category() == QChar::Other_Format)
        return c;
    // Ctrl alone or with Shift is a shortcut; Ctrl with Alt is AltGr on Windows.
    const Qt::KeyboardModifiers m = key.modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier)
        || (m & Qt::MetaModifier))
        return {};
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse)
        return c;
    if (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return c;
    return {};
}

QChar fFilterKey(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return QChar(13);
    if (key.key() == Qt::Key_Backspace)
        return QChar(8);
    return fInsertedChar(key);
}
