/*
 * Checks that WallClock turns UTC text into time points and back, and that a clock set by hand
 * moves on with the frames until Reset returns it to the system clock.
 */
#include "engine/time/WallClock.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

using kesto::engine::WallClock;
using namespace std::chrono;

namespace {

class WallClockTest : public kesto::testing::EngineFixture {};

}  // namespace

TEST_F(WallClockTest, ReadsAndWritesUtcDateTimesToTheSecond) {
    const auto parsed = WallClock::Parse("2026-01-02T10:00:00Z");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, sys_days{year{2026} / 1 / 2} + hours{10});
    // The part below a second is cut off, not rounded: 10:00:00.9 is written as 10:00:00.
    EXPECT_EQ(WallClock::Format(*parsed + milliseconds(900)), "2026-01-02T10:00:00Z");
    EXPECT_EQ(WallClock::Format(*WallClock::Parse("2024-02-29T23:59:59Z")), "2024-02-29T23:59:59Z");
    // Among these are a missing zone, an offset instead of Z, a day that February does not have,
    // hour 24 and text after the Z.
    for (const char* bad : {"", "2026-01-02", "2026-01-02T10:00:00", "2026-01-02T10:00:00+01:00",
                            "2026-02-30T10:00:00Z", "2026-01-02T24:00:00Z", "2026-01-02T10:00:00Zoo", "tomorrow"}) {
        EXPECT_FALSE(WallClock::Parse(bad)) << bad;
    }
}

TEST_F(WallClockTest, ASetClockMovesOnWithTheFramesAndByHand) {
    const auto start = *WallClock::Parse("2026-01-02T10:00:00Z");
    WallClock::Set(start);
    EXPECT_EQ(WallClock::Now(), start);
    Frames(120);
    EXPECT_EQ(floor<seconds>(WallClock::Now()), start + seconds(2));
    // The argument is in seconds; 86400 is one day, added to the 2 s that the 120 frames brought.
    WallClock::Advance(86400);
    EXPECT_EQ(floor<seconds>(WallClock::Now()), start + days(1) + seconds(2));

    WallClock::Reset();
    EXPECT_LT(abs(WallClock::Now() - system_clock::now()), minutes(1)) << "back on the system clock";
}
