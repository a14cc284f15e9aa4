#pragma once
// The program's failure convention in one place: a procedure runs each of its
// steps through Step(); a step that fails is reported through ReportError with
// the procedure's location ("module.procedure"), number and description, and the
// procedure goes on with its next step. Targets of a failed step keep their
// previous value.
//
//   Step("stdFAlarm.Form_Load", [&] { colour = CLng(text); });

#include "RuntimeError.h"

#include <QString>
#include <new>
#include <stdexcept>
#include <utility>

void ReportError(const QString &location, int number, const QString &description);

namespace guard_detail {
void reportCurrentException(const char *location) noexcept;
}

// Runs one step; true when it finished, false when it failed (and was reported).
template <class F>
bool Step(const char *location, F &&f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        guard_detail::reportCurrentException(location);
        return false;
    }
}

// Runs one step whose failure is ignored without a report.
template <class F>
bool StepQuiet(F &&f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        return false;
    }
}
