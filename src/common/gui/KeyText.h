#pragma once
// What a key press would do to a text box, for the program's key filters.
// Under X11 Tab, Esc, Delete and Backspace carry a text of their own (U+0009,
// U+001B, U+007F, U+0008) and Ctrl shortcuts carry control characters, so a
// filter that took every key with a text for a typed character would refuse
// them too. These helpers tell the keys that put a character into the box
// from the keys that move, delete, cancel or run a command.

#include <QChar>

class QKeyEvent;

// The character the key puts into a text box: a printable character (also from
// AltGr or a dead key), or U+0016 (Ctrl+V) for a paste, which puts the clipboard's
// text in. A null QChar for every other key: Tab, Esc, Enter, Backspace, Delete,
// arrows, function keys and Ctrl or Meta shortcuts.
QChar fInsertedChar(const QKeyEvent &key);

// The key code the key filters compare with: 13 for Enter (either Enter key),
// 8 for Backspace, else fInsertedChar. A null QChar: the filters let it pass.
QChar fFilterKey(const QKeyEvent &key);
