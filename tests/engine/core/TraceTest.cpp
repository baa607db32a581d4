/*
 * Checks when Trace runs an event's builder, by counting its runs with nothing listening, during a
 * recording and with a listener added.
 */
#include "engine/core/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using kesto::engine::Trace;

namespace {

// An event is built only when something takes it, and every way of taking one counts.
TEST(TraceTest, BuildsAnEventOnlyWhileSomethingListens) {
    int built = 0;
    const auto emit = [&] {
        Trace::Emit([&] {
            ++built;
            return Trace::Json{{"ev", "probe"}};
        });
    };
    ASSERT_FALSE(Trace::IsListening());
    emit();
    EXPECT_EQ(built, 0);

    Trace::StartRecording();
    emit();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Trace::Find("probe").size(), 1u);
    Trace::StopRecording();
    Trace::ClearRecorded();

    int heard = 0;
    const int token = Trace::AddListener([&](const Trace::Json& event) { heard += event["ev"] == "probe"; });
    emit();
    EXPECT_EQ(heard, 1);
    Trace::RemoveListener(token);
    emit();
    // One build came from the recording and one from the listener; the emits before and after them
    // ran no builder.
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(Trace::IsListening());
}

}  // namespace
