#pragma once
// Waits during which the program keeps handling its window and timer events:
// for a time, until a condition holds (a modal window closing), or just for
// the events already waiting.

#include <functional>

namespace platform {

class IWaiter {
public:
    virtual ~IWaiter() = default;
    virtual void wait(int ms) = 0;
    // Handles the events waiting now and returns.
    virtual void processPending();
    // Handles events until `done` returns true; `done` is asked again whenever
    // the events at hand have been handled, before the program would sleep.
    // False when the wait ended without it (the program is ending, or a test
    // clock has nothing left that could change it).
    virtual bool waitUntil(const std::function<bool()> &done) = 0;
};

// Runs a local event loop for the time asked, without spinning the processor.
class EventLoopWaiter final : public IWaiter {
public:
    void wait(int ms) override;
    bool waitUntil(const std::function<bool()> &done) override;
};

} // namespace platform
