#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "engine/core/Log.h"

namespace kesto::engine {
namespace {

// What the log writes to standard error while `write` runs, with the switch as start-up leaves it
// (off) and echo on, as in an ordinary run of the app.
template <typename Write>
std::string ErrorOutputWithTheSwitchOff(Write write) {
    std::ostringstream captured;
    std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
    Log::SetEcho(true);
    Log::SetEnabled(false);
    write();
    Log::SetEnabled(true);
    Log::SetEcho(false);
    std::cerr.rdbuf(saved);
    return captured.str();
}

TEST(LogTest, AReportReachesTheTerminalWhileTheSwitchIsOffAndOtherLinesDoNot) {
    EXPECT_EQ(ErrorOutputWithTheSwitchOff([] { Log::Error("an ordinary error"); }), "");
    EXPECT_EQ(ErrorOutputWithTheSwitchOff([] { Log::Info("an ordinary line"); }), "");
    EXPECT_EQ(ErrorOutputWithTheSwitchOff([] { Log::Report("[download] http://x/a.mp4 failed: 404"); }),
              "[error] [download] http://x/a.mp4 failed: 404\n");
}

}  // namespace
}  // namespace kesto::engine
