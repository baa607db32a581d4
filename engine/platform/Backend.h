#pragma once

namespace kesto::engine {

// What differs between running in a window and running headless: the clock, platform events,
// and presenting a frame. One implementation per file behind this interface.
class Backend {
public:
    virtual ~Backend() = default;
    // Real seconds since start-up by this backend's clock.
    virtual double Now() = 0;
    // Frame phase 1: platform events into the input snapshot.
    virtual void PumpEvents() = 0;
    // Frame phase 8.
    virtual void Render() = 0;
    // After a frame: wait for the next one when the clock is real.
    virtual void WaitForNextFrame() = 0;
};

}  // namespace kesto::engine
