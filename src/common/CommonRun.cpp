#include "CommonRun.h"

#include <algorithm>

namespace {
// The runs installed, oldest first.
std::vector<CommonRun *> &installedRuns()
{
    static std::vector<CommonRun *> runs;
    return runs;
}
} // namespace

CommonRun &commonRun()
{
    std::vector<CommonRun *> &runs = installedRuns();
    if (!runs.empty())
        return *runs.back();
    static CommonRun standIn;
    return standIn;
}

CommonRunScope::CommonRunScope(CommonRun &run) : mRun(run)
{
    installedRuns().push_back(&mRun);
}

CommonRunScope::~CommonRunScope()
{
    std::vector<CommonRun *> &runs = installedRuns();
    // The search starts from the back, so if one run was installed twice, only its newest entry
    // goes; std::next(last).base() turns the reverse iterator into the forward iterator of that
    // same element.
    const auto last = std::find(runs.rbegin(), runs.rend(), &mRun);
    if (last != runs.rend())
        runs.erase(std::next(last).base());
}
