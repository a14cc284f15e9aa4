#pragma once
// Conversions of texts to numbers as the program's settings and files need them:
// a numeric test, and whole-number conversions that round halves to the even
// neighbour and raise "Type mismatch" (13) or "Overflow" (6).

#include <QString>
#include <cstdint>
#include <optional>

// The number a text stands for: optional blanks, sign, digits with one decimal
// point, optional exponent; or &H / &O followed by hex or octal digits. Empty
// when the text is not a number. The decimal point is the full stop or
// `decimalSign` (a user's decimal comma, for texts the user typed).
std::optional<double> fParseNumber(const QString &text, QChar decimalSign = QLatin1Char('.'));

// Rounds to the nearest whole number, halves to the even neighbour.
double fRoundHalfEven(double v);

// Text or number to a 32-bit Long / 16-bit Integer; throw RuntimeError
// TypeMismatch on a text that is not a number, Overflow when the rounded value
// does not fit.
std::int32_t CLng(const QString &text);
std::int32_t CLng(double v);
std::int16_t CInt(const QString &text);
std::int16_t CInt(double v);
