#pragma once

#include <cstdint>
#include <optional>

namespace kesto::engine {

// A question asked in a frame whose answer comes from another thread. While frames wait for work
// (a headless run on the virtual clock) the answer is taken only from the next frame on, after
// that frame's wait, however quickly it came, so that it lands in the same frame in every run.
// Otherwise it is taken as soon as it is there.
class FrameAnswer {
public:
    // Notes the frame the question is asked in. Any thread.
    void Ask();
    // The question was asked in the current frame while frames wait for work: too soon for the
    // answer.
    bool TooSoon() const;

private:
    std::optional<std::int64_t> askedIn_;
};

}  // namespace kesto::engine
