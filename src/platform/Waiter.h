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
    // Handles events, sleeping while there are none, until done() holds.
    virtual void waitUntil(const std::function<bool()> &done);
};

// Runs a local event loop for the time asked, without spinning the processor.
class EventLoopWaiter final : public IWaiter {
public:
    void wait(int ms) override;
};

} // namespace platform
