/*
 * Checks that a failure keeps its reason while it is passed up through results of different value
 * types, and that a move-only value can be taken out. Number fails or gives 7; Checked calls Text,
 * which calls Number.
 */
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using kesto::engine::Failure;
using kesto::engine::Result;

namespace {

Result<int> Number(bool works) {
    if (!works) return Failure{"no number"};
    return 7;
}

// Passes a failure up through two callers of other value types, each in one line.
Result<std::string> Text(bool works) {
    auto number = Number(works);
    if (!number) return number.PassOn();
    return std::to_string(*number);
}

Result<> Checked(bool works) {
    auto text = Text(works);
    if (!text) return text.PassOn();
    return {};
}

}  // namespace

TEST(Result, AFailurePassedUpKeepsItsReasonWhateverTheCallersValueType) {
    EXPECT_TRUE(Checked(true));
    EXPECT_EQ(Text(true), std::string("7"));

    const auto failed = Checked(false);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "no number");
    // Goes from a result without a value to one holding a pointer and back; the reason survives
    // both steps.
    const Result<> again = [&]() -> Result<std::unique_ptr<int>> { return failed.PassOn(); }().PassOn();
    EXPECT_EQ(again.Error(), "no number");
}

TEST(Result, AValueThatCanOnlyMoveIsTakenOutWhole) {
    Result<std::unique_ptr<int>> held = std::make_unique<int>(3);
    ASSERT_TRUE(held);
    // A unique_ptr cannot be copied, so the result is turned into an rvalue before it is read.
    std::unique_ptr<int> taken = *std::move(held);
    EXPECT_EQ(*taken, 3);
    EXPECT_EQ(Number(false).ValueOr(1), 1);
}
