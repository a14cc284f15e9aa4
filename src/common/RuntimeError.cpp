/*
 * Maps run-time error numbers to their standard descriptions and builds the exception the program
 * throws, whose what() text is that description.
 */
#include "RuntimeError.h"

#include <map>

namespace {
// The table is built once, on the first call. It holds more numbers than ErrorCode names, so
// fErrorDescription(int) also describes numbers that are reported but never raised by name, such
// as 53 or 32755.
const std::map<int, const char *> &descriptions()
{
    static const std::map<int, const char *> table = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {28, "Out of stack space"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {59, "Bad record length"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {74, "Can't rename with different drive"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {93, "Invalid pattern string"},
        {94, "Invalid use of Null"},
        {380, "Invalid property value"},
        {381, "Invalid property array index"},
        {424, "Object required"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {481, "Invalid picture"},
        {32755, "Cancel was selected."},
    };
    return table;
}
} // namespace

// A number missing from the table, such as 4 or 1000, gets the generic application-defined text,
// not an empty one.
QString fErrorDescription(int number)
{
    const auto &t = descriptions();
    auto it = t.find(number);
    return it == t.end() ? QStringLiteral("Application-defined or object-defined error")
                         : QString::fromLatin1(it->second);
}

// The header declares the members in the order number, description, mWhat, so mWhat is built after
// description is set; reordering them would leave what() built from an empty description.
RuntimeError::RuntimeError(ErrorCode code, QString d)
    : number(int(code)), description(std::move(d)), mWhat(description.toStdString())
{
}

// Delegates with the standard description, so raiseError(ErrorCode::TypeMismatch) carries number
// 13 and "Type mismatch".
RuntimeError::RuntimeError(ErrorCode code) : RuntimeError(code, fErrorDescription(code)) { }

// Never returns. Callers inside Step end the failing step here and the guard reports the error.
void raiseError(ErrorCode code)
{
    throw RuntimeError(code);
}

// Same as above, but with the caller's own description in place of the standard one, while the
// number stays the code's.
void raiseError(ErrorCode code, const QString &description)
{
    throw RuntimeError(code, description);
}
