#pragma once
// Run-time errors as the program reports them: a number and its standard
// description (13 "Type mismatch", 53 "File not found", ...). A failing statement
// throws a VbError; the procedure's guard (Guard.h) reports it and goes on.

#include <QString>
#include <exception>
#include <string>

struct VbError : std::exception {
    VbError(int n, QString d);
    explicit VbError(int n);
    const char *what() const noexcept override { return mWhat.c_str(); }

    int number;
    QString description;

private:
    std::string mWhat;
};

// The standard description of a run-time error number ("Application-defined or
// object-defined error" for numbers without one).
QString fErrorDescription(int number);

// Throws the run-time error `number` with its standard description.
[[noreturn]] void vbRaise(int number);
[[noreturn]] void vbRaise(int number, const QString &description);

// Common numbers.
enum VbErrNo {
    vbErrInvalidCall = 5,
    vbErrOverflow = 6,
    vbErrOutOfMemory = 7,
    vbErrSubscript = 9,
    vbErrDivByZero = 11,
    vbErrTypeMismatch = 13,
    vbErrBadFileNameOrNumber = 52,
    vbErrFileNotFound = 53,
    vbErrBadFileMode = 54,
    vbErrDeviceIO = 57,
    vbErrDiskFull = 61,
    vbErrInputPastEnd = 62,
    vbErrPermissionDenied = 70,
    vbErrPathFileAccess = 75,
    vbErrPathNotFound = 76,
    vbErrObjectNotSet = 91,
    vbErrInvalidPropertyValue = 380,
    vbErrObjectRequired = 424,
};
