#pragma once

#include <chrono>

namespace kesto::engine {

// Frames on the real clock: the seconds since this pacer began, and a wait for the next frame
// at the application's target frame rate (60 when none is set). A frame that ran late does not
// make the next ones hurry to catch up.
class FramePacer {
public:
    FramePacer();

    double SecondsSinceStart() const;
    void WaitForNextFrame();

private:
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point nextFrame;
};

}  // namespace kesto::engine
