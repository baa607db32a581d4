/*
 * Answers date questions from either the system clock or a clock that a run has set. One static
 * state holds the set moment, the engine time at which it was set, and an extra offset; Now adds
 * them up on each call, so nothing has to tick per frame. Parse and Format convert to and from the
 * UTC text that the scenario command and the trace use.
 */
#include "engine/time/WallClock.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/platform/Scenario.h"
#include "engine/time/Time.h"

namespace kesto::engine {

namespace {

using Seconds = std::chrono::duration<double>;

struct WallClockState {
    // Where the clock was set, and the engine time at that moment; absent: the system clock.
    std::optional<WallClock::Clock::time_point> setTo;
    // Means something only while setTo holds a value; Now ignores it otherwise.
    double setAtEngineTime = 0;
    Seconds advanced{0};
};

WallClockState& W() {
    static WallClockState state;
    return state;
}

void TraceNow() {
    Trace::Emit([] { return Trace::Json{{"ev", "clock"}, {"now", WallClock::Format(WallClock::Now())}}; });
}

}  // namespace

// Set to 10:00:00 at engine time 5, the clock reads 10:00:03 at engine time 8, and 10:01:03 once
// Advance(60) has been called. Without a set moment, the offset goes on top of the system clock.
WallClock::Clock::time_point WallClock::Now() {
    const auto& w = W();
    const auto base = w.setTo ? *w.setTo + std::chrono::duration_cast<Clock::duration>(
                                               Seconds(Time::RealTimeSinceStart() - w.setAtEngineTime))
                              : Clock::now();
    return base + std::chrono::duration_cast<Clock::duration>(w.advanced);
}

// Replaces the whole state, so earlier advances are dropped and the clock reads exactly `now`.
void WallClock::Set(Clock::time_point now) { W() = WallClockState{now, Time::RealTimeSinceStart(), Seconds(0)}; }

void WallClock::Advance(double seconds) { W().advanced += Seconds(seconds); }

void WallClock::Reset() { W() = WallClockState{}; }

std::optional<WallClock::Clock::time_point> WallClock::Parse(std::string_view text) {
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone = 0;
    int consumed = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    // %n does not count towards the result, so a full match gives 7. Comparing `consumed` with the
    // size rejects trailing text, such as "...00Zx".
    if (std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c%n", &year, &month, &day, &hour, &minute, &second, &zone,
                    &consumed) != 7 ||
        zone != 'Z' || consumed != static_cast<int>(copy.size())) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // ok() knows month lengths and leap years: 2026-02-29 is refused.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

std::string WallClock::Format(Clock::time_point time) {
    // Floor, not truncation, keeps times before 1970 in the right second and day, with a time of
    // day that is not negative.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto days = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss clock{seconds - days};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()));
    return text;
}

void WallClock::RegisterScenarioCommand() {
    Scenario::RegisterCommand(
        "clock",
        [](const std::vector<std::string>& a) {
            // The handler below dereferences both parse results without testing them, so it
            // depends on this check accepting only arguments that parse.
            const bool set = a.size() == 2 && a[0] == "set" && Parse(a[1]);
            const bool forward = a.size() == 2 && a[0] == "forward" && Scenario::ParseNumber(a[1]);
            return Scenario::CheckUsage(set || forward, "clock set 2026-01-02T10:00:00Z | clock forward SECONDS");
        },
        [](const Scenario::Command& c) {
            if (c.args[0] == "set") {
                Set(*Parse(c.args[1]));
            } else {
                Advance(*Scenario::ParseNumber(c.args[1]));
            }
            TraceNow();
            return Result<>();
        });
}

}  // namespace kesto::engine
