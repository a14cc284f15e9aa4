#pragma once
// A wait during which the program keeps handling its window and timer events.

namespace platform {

class IWaiter {
public:
    virtual ~IWaiter() = default;
    virtual void wait(int ms) = 0;
};

// Runs a local event loop for the time asked, without spinning the processor.
class EventLoopWaiter final : public IWaiter {
public:
    void wait(int ms) override;
};

} // namespace platform
