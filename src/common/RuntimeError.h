#pragma once
// Run-time errors as the program reports them: a number and its standard
// description (13 "Type mismatch", 53 "File not found", ...). A failing statement
// throws a RuntimeError; the procedure's guard (Guard.h) reports it and goes on.

#include <QString>
#include <exception>
#include <string>

// The run-time error codes the program raises, with the numbers its reports show.
enum class ErrorCode : int {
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
    NotSupported = 438,
    InvalidPicture = 481,
};

struct RuntimeError : std::exception {
    RuntimeError(ErrorCode code, QString d);
    explicit RuntimeError(ErrorCode code);
    const char *what() const noexcept override { return mWhat.c_str(); }
    ErrorCode code() const { return ErrorCode(number); }

    int number; // the code's number, as reports show it
    QString description;

private:
    std::string mWhat;
};

// The standard description of a run-time error number ("Application-defined or
// object-defined error" for numbers without one).
QString fErrorDescription(int number);
inline QString fErrorDescription(ErrorCode code)
{
    return fErrorDescription(int(code));
}

// Throws the run-time error `code` with its standard description, or with
// `description`.
[[noreturn]] void raiseError(ErrorCode code);
[[noreturn]] void raiseError(ErrorCode code, const QString &description);
