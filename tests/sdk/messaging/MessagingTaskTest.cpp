/*
 * Checks how a messaging task ends and where its continuations run. A task ends once, by
 * completion, fault or cancel, and later attempts are refused. A continuation added in time runs
 * on the thread that ends the task; one added late goes to the scheduler given at creation.
 * KeptJobs plays that scheduler and holds the jobs until the test runs them by hand.
 */
#include "sdk/messaging/MessagingTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "sdk/messaging/DependencyStatus.h"

using namespace kesto::sdk::messaging;

namespace {

// A scheduler that keeps the jobs for the test to run.
struct KeptJobs {
    std::vector<std::function<void()>> jobs;
    TaskScheduler Scheduler() {
        // The scheduler refers to this object, so the tests declare it before the tasks that use
        // it.
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
};

}  // namespace

TEST(MessagingTaskTest, AContinuationRunsWhereTheTaskEndsOrOnTheServiceThreadWhenAddedLate) {
    KeptJobs kept;
    auto task = MessagingTask<DependencyStatus>::Create(kept.Scheduler());
    std::thread::id ranOn;
    std::optional<DependencyStatus> seen;
    task.ContinueWith([&](const MessagingTask<DependencyStatus>& ended) {
        ranOn = std::this_thread::get_id();
        seen = ended.Result();
    });
    std::thread ender([&] { task.Complete(DependencyStatus::UnavailableMissing); });
    // The id must be taken before the join, because a joined thread reports the empty id. The join
    // also makes ranOn and seen readable without a lock.
    const std::thread::id enderId = ender.get_id();
    ender.join();
    EXPECT_EQ(ranOn, enderId);
    EXPECT_EQ(seen, DependencyStatus::UnavailableMissing);

    // Added after the end: never on the caller's thread, but handed to the service's.
    bool late = false;
    task.ContinueWith([&](const MessagingTask<DependencyStatus>&) { late = true; });
    EXPECT_FALSE(late);
    ASSERT_EQ(kept.jobs.size(), 1u);
    kept.jobs[0]();
    EXPECT_TRUE(late);
}

TEST(MessagingTaskTest, ATaskEndsOnceAndKeepsHowItEnded) {
    KeptJobs kept;
    auto faulted = MessagingTask<std::monostate>::Create(kept.Scheduler());
    EXPECT_EQ(faulted.Status(), TaskStatus::Pending);
    EXPECT_TRUE(faulted.Fault({{"first", MessagingErrorCode::Unavailable}, {"second", std::nullopt}}));
    // Refused ends return false and leave the first outcome alone: there is still no result, and
    // both errors stay in their order.
    EXPECT_FALSE(faulted.Complete({}));
    EXPECT_FALSE(faulted.Cancel());
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_FALSE(faulted.Result().has_value());
    const auto errors = faulted.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, MessagingErrorCode::Unavailable);
    EXPECT_EQ(errors[1].message, "second");

    auto cancelled = MessagingTask<std::monostate>::Create(kept.Scheduler());
    EXPECT_TRUE(cancelled.Cancel());
    EXPECT_FALSE(cancelled.Fault({{"late", std::nullopt}}));
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_TRUE(cancelled.Errors().empty());
}
