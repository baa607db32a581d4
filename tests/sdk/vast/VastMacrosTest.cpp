#include "sdk/vast/VastMacros.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/time/WallClock.h"

namespace kesto::testing {
namespace {

using sdk::vast::VastMacros;
using sdk::vast::VastMacroValues;

TEST(VastMacrosTest, FillsWhatTheAppKnowsAndEmptiesTheRest) {
    const VastMacroValues values{"com.kesto.rhymes", "KestoRhymes/1.0 (Linux)"};
    const struct {
        const char* url;
        const char* filled;
    } cases[] = {
        {"http://t/a?b=[APPBUNDLE]&r=[REGULATIONS]&l=[LIMITADTRACKING]", "http://t/a?b=com.kesto.rhymes&r=coppa&l=1"},
        // The user agent is percent-encoded into its place.
        {"http://t/a?ua=[DEVICEUA]", "http://t/a?ua=KestoRhymes%2F1.0%20%28Linux%29"},
        // Device identifiers and everything unknown stay empty.
        {"http://t/a?ifa=[IFA]&ip=[DEVICEIP]&ll=[LATLONG]&x=[SOMETHING_NEW]", "http://t/a?ifa=&ip=&ll=&x="},
        // No error to report: the code stays empty.
        {"http://t/e?c=[ERRORCODE]", "http://t/e?c="},
        // Brackets that are no macro are left alone.
        {"http://[::1]:8080/a?x=[a]&y=[]&z=[OPEN", "http://[::1]:8080/a?x=[a]&y=[]&z=[OPEN"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VastMacros::Fill(c.url, values), c.filled) << c.url;
    EXPECT_EQ(VastMacros::Fill("http://t/e?c=[ERRORCODE]", values, 303), "http://t/e?c=303");
}

TEST(VastMacrosTest, TimestampAndCacheBusterHaveTheirForms) {
    engine::WallClock::Set(*engine::WallClock::Parse("2026-01-02T10:00:00Z"));
    const std::string filled = VastMacros::Fill("[TIMESTAMP]|[CACHEBUSTING]|[CACHEBUSTING]", {});
    engine::WallClock::Reset();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(filled, parts, std::regex(R"((.*)\|(\d{8})\|(\d{8}))"))) << filled;
    EXPECT_EQ(parts[1], "2026-01-02T10%3A00%3A00.000Z");
}

}  // namespace
}  // namespace kesto::testing
