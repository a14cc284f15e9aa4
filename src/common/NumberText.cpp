#include "NumberText.h"

#include "RuntimeError.h"

#include <cmath>
#include <limits>

// Only [sign]digits[.digits][e[sign]digits] is accepted, with at least one digit before or after
// the point, so ".5" and "5." parse while "." and "+" do not.
std::optional<double> fParseNumber(const QString &text, QChar decimalSign)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The size test needs at least one digit after the prefix; a bare "&H" falls through and fails
    // as a decimal. For example, "&HFFFF" gives -1, "&H10000" gives 65536, and "&HFFFFFFFF" gives
    // -1.
    if (t.size() > 2 && t[0] == QLatin1Char('&')) {
        const QChar kind = t[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0)
            return std::nullopt;
        bool ok = false;
        const qulonglong v = t.mid(2).toULongLong(&ok, base);
        if (!ok || v > 0xffffffffULL)
            return std::nullopt;
        // Hex and octal literals of up to 32 bits are two's complement.
        if (v > 0xffffULL)
            return double(std::int32_t(std::uint32_t(v)));
        return double(std::int16_t(std::uint16_t(v)));
    }
    int i = 0;
    const int n = int(t.size());
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        ++i;
    int digits = 0;
    while (i < n && t[i].isDigit()) {
        ++i;
        ++digits;
    }
    if (i < n && (t[i] == QLatin1Char('.') || t[i] == decimalSign)) {
        t[i] = QLatin1Char('.');
        ++i;
        while (i < n && t[i].isDigit()) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        int expDigits = 0;
        while (i < n && t[i].isDigit()) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    // Any trailing text is refused here, so "12abc" and "1 2" give no number.
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A text that overflows a double, such as "1e400", also comes back empty.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double fRoundHalfEven(double v)
{
    if (!std::isfinite(v))
        return v;
    // With the default mode, 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(v); // the default rounding mode rounds halves to even
}

namespace {
// The range check is made on the rounded value. For Integer, 32766.5 gives 32766 and fits, but
// 32767.5 rounds to 32768 and raises Overflow; NaN and infinities raise Overflow as well.
template <class T>
T toWhole(double v)
{
    if (!std::isfinite(v))
        raiseError(ErrorCode::Overflow);
    const double r = fRoundHalfEven(v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        raiseError(ErrorCode::Overflow);
    return static_cast<T>(r);
}

// Text conversions accept only the full stop as decimal point; a text that is no number raises
// Type mismatch before any range check.
double numberOrMismatch(const QString &text)
{
    const auto v = fParseNumber(text);
    if (!v)
        raiseError(ErrorCode::TypeMismatch);
    return *v;
}
} // namespace

std::int32_t CLng(double v)
{
    return toWhole<std::int32_t>(v);
}
std::int32_t CLng(const QString &text)
{
    return CLng(numberOrMismatch(text));
}
std::int16_t CInt(double v)
{
    return toWhole<std::int16_t>(v);
}
std::int16_t CInt(const QString &text)
{
    return CInt(numberOrMismatch(text));
}
