/*
 * Acquires the lock on one folder twice within a process, releases the first and acquires again,
 * then tries a path where no file can be created, checking the error text of both refusals.
 */
#include "engine/store/DataFolderLock.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

using kesto::engine::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeAndFreeAgainOnceReleased) {
    kesto::testing::TempFolder folder;
    auto first = DataFolderLock::Acquire(folder.Path());
    ASSERT_TRUE(first) << first.Error();
    // The later reset empties this inner pointer, so it has to hold something first.
    ASSERT_NE(*first, nullptr);

    const auto second = DataFolderLock::Acquire(folder.Path());
    EXPECT_FALSE(second);
    EXPECT_NE(second.Error().find("another instance is already using the data folder"), std::string::npos)
        << second.Error();

    // The file stays behind; only the lock on it counts.
    first->reset();
    const auto third = DataFolderLock::Acquire(folder.Path());
    EXPECT_TRUE(third) << third.Error();
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileIsAnError) {
    const auto lock = DataFolderLock::Acquire("/proc/no-such-folder");
    EXPECT_FALSE(lock);
    EXPECT_FALSE(lock.Error().empty());
}
