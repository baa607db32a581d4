#pragma once

#include <cstdint>
#include <limits>

namespace kesto {

// Counters kept in 32-bit preferences stop at the ends of the range instead of overflowing,
// which is undefined and would turn a long-lived count negative.
class SaturatingCounter {
public:
    static std::int32_t Add(std::int32_t value, std::int32_t step) {
        std::int32_t sum = 0;
        if (!__builtin_add_overflow(value, step, &sum)) return sum;
        return step > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    }
};

}  // namespace kesto
