#pragma once
// Run-time errors as the program reports them: a number and its standard
// description (13 "Type mismatch", 53 "File not found", ...). A failing statement
// throws a RuntimeError; the procedure's guard (Guard.h) reports it and goes on.

#include <QString>
#include <exception>
#include <string>

struct RuntimeError : std::exception {
    RuntimeError(int n, QString d);
    explicit RuntimeError(int n);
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
[[noreturn]] void raiseError(int number);
[[noreturn]] void raiseError(int number, const QString &description);

// Common numbers.
enum ErrorCode {
    InvalidCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    Subscript = 9,
    DivByZero = 11,
    TypeMismatch = 13,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    BadFileMode = 54,
    DeviceIO = 57,
    DiskFull = 61,
    InputPastEnd = 62,
    PermissionDenied = 70,
    PathFileAccess = 75,
    PathNotFound = 76,
    ObjectNotSet = 91,
    InvalidPropertyValue = 380,
    ObjectRequired = 424,
};
