/*
 * Checks that a data folder has one lock holder at a time, and that failing to lock gives null and
 * a reason.
 */
#include "engine/store/DataFolderLock.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

using kesto::engine::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeAndFreeAgainOnceReleased) {
    kesto::testing::TempFolder folder;
    std::string error;
    auto first = DataFolderLock::Acquire(folder.Path(), error);
    ASSERT_NE(first, nullptr) << error;

    // This attempt comes from the same process, so a lock owned per process would wrongly let it
    // through.
    EXPECT_EQ(DataFolderLock::Acquire(folder.Path(), error), nullptr);
    EXPECT_NE(error.find("another instance is already using the data folder"), std::string::npos) << error;

    // The file stays behind; only the lock on it counts.
    first.reset();
    EXPECT_NE(DataFolderLock::Acquire(folder.Path(), error), nullptr) << error;
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileIsAnError) {
    std::string error;
    // Nobody can create entries in /proc, not even root.
    EXPECT_EQ(DataFolderLock::Acquire("/proc/no-such-folder", error), nullptr);
    EXPECT_FALSE(error.empty());
}
