/*
 * Turns the exception in flight into a run-time error number and description and hands it to
 * ReportError, so Step reports every kind of failure the same way.
 */
#include "Guard.h"

#include <exception>

namespace guard_detail {

// Must be called inside a catch handler, since the bare throw rethrows the active exception. A
// RuntimeError keeps its own number; bad_alloc becomes 7, out_of_range 9, and anything else 5.
void reportCurrentException(const char *location) noexcept
{
    int number = ErrorCode::InvalidCall;
    QString description;
    try {
        throw;
    } catch (const RuntimeError &e) {
        number = e.number;
        description = e.description;
    } catch (const std::bad_alloc &) {
        number = ErrorCode::OutOfMemory;
        description = fErrorDescription(number);
    } catch (const std::out_of_range &) {
        number = ErrorCode::Subscript;
        description = fErrorDescription(number);
    } catch (...) {
        description = fErrorDescription(number);
    }
    try {
        ReportError(QString::fromLatin1(location), number, description);
    } catch (...) {
        // Reporting must never take the program down.
    }
}

} // namespace guard_detail
