/*
 * Breaks a time point down in the system's time zone and reads the calendar date or the minute of
 * the day from it.
 */
#include "screentime/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace kesto::screentime {

namespace {

std::tm Local(LocalTime::Clock::time_point time) {
    const std::time_t seconds = LocalTime::Clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

std::string LocalTime::Date(Clock::time_point time) {
    const std::tm local = Local(time);
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0. The zero padding is what lets DailyCount compare
    // dates as texts.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

int LocalTime::MinuteOfDay(Clock::time_point time) {
    const std::tm local = Local(time);
    return local.tm_hour * 60 + local.tm_min;
}

}  // namespace kesto::screentime
