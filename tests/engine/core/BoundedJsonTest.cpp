/*
 * Checks how deep JSON text is counted as nested and which texts a parse refuses. One test
 * compares counts with a table; the other feeds in texts at and beyond the limits and looks for
 * part of the reason in each error.
 */
#include "engine/core/BoundedJson.h"

#include <gtest/gtest.h>

using kesto::engine::BoundedJson;

namespace {

std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

}  // namespace

TEST(BoundedJson, CountsNestingOutsideStringsOnly) {
    // An escaped quote does not end a string, while an escaped backslash leaves the next quote to
    // end it: in that case the object and two arrays after it give 3.
    const std::pair<std::string, int> cases[] = {
        {"1", 0},
        {"{}", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"({"a": "[[[[{{{{"})", 1},
        {R"({"a": "quote \" then [[[["})", 1},
        {R"({"a": "backslash \\", "b": [[]]})", 3},
        {Nested(BoundedJson::MAX_DEPTH + 1), BoundedJson::MAX_DEPTH + 1},
    };
    for (const auto& [text, depth] : cases) EXPECT_EQ(BoundedJson::NestingDepth(text), depth) << text;
}

TEST(BoundedJson, RefusesWhatBreaksALimitOrIsNotJson) {
    EXPECT_TRUE(BoundedJson::Parse(Nested(BoundedJson::MAX_DEPTH)));

    const std::pair<std::string, const char*> refused[] = {
        {Nested(BoundedJson::MAX_DEPTH + 1), "nested deeper"},
        {"{\"a\": " + Nested(90000) + "}", "nested deeper"},
        {"\"" + std::string(BoundedJson::MAX_BYTES, 'x') + "\"", "larger than"},
        {R"({"kidozAppKey": "s3cret" )", "at byte"},
        {"", "not JSON"},
    };
    for (const auto& [text, reason] : refused) {
        const auto parsed = BoundedJson::Parse(text);
        EXPECT_FALSE(parsed) << text.substr(0, 40);
        EXPECT_NE(parsed.Error().find(reason), std::string::npos) << parsed.Error();
        // The cut-off object holds this value: its error must give a position without repeating
        // the text.
        EXPECT_EQ(parsed.Error().find("s3cret"), std::string::npos) << parsed.Error();
    }
}
