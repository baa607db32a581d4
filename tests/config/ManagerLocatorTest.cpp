/*
 * Tests the lookup of managers through a provider function set for each type. Get() ends the
 * process when it has no manager to return, while Find() answers null.
 */
#include "config/ManagerLocator.h"

#include <gtest/gtest.h>

namespace {

using kesto::ManagerLocator;

struct AlwaysThere {
    int value = 7;
};

struct ComesWithAScene {
    static constexpr bool COMES_AND_GOES = true;
};

}  // namespace

TEST(ManagerLocatorTest, AManagerThatAlwaysExistsIsGivenByReferenceAndItsAbsenceStopsTheAppLoudly) {
    ManagerLocator<AlwaysThere>::Provide({});
    EXPECT_DEATH(ManagerLocator<AlwaysThere>::Get(), "No provider gives the manager .*AlwaysThere");
    // A provider that returns null is fatal too, but with a different message from a missing
    // provider.
    ManagerLocator<AlwaysThere>::Provide([] { return static_cast<AlwaysThere*>(nullptr); });
    EXPECT_DEATH(ManagerLocator<AlwaysThere>::Get(), "HandOutManagers");

    AlwaysThere manager;
    ManagerLocator<AlwaysThere>::Provide([&] { return &manager; });
    EXPECT_EQ(&ManagerLocator<AlwaysThere>::Get(), &manager);
    // The provider refers to a local variable and is stored beyond this test, so it is cleared
    // before that variable dies.
    ManagerLocator<AlwaysThere>::Provide({});
}

TEST(ManagerLocatorTest, AManagerThatComesAndGoesIsFoundOrAbsent) {
    ManagerLocator<ComesWithAScene>::Provide({});
    EXPECT_EQ(ManagerLocator<ComesWithAScene>::Find(), nullptr);

    ComesWithAScene* current = nullptr;
    // Captures the variable, not its value, so the later assignment is seen by Find() without
    // another Provide call.
    ManagerLocator<ComesWithAScene>::Provide([&] { return current; });
    EXPECT_EQ(ManagerLocator<ComesWithAScene>::Find(), nullptr);
    ComesWithAScene manager;
    current = &manager;
    EXPECT_EQ(ManagerLocator<ComesWithAScene>::Find(), &manager);
    ManagerLocator<ComesWithAScene>::Provide({});
}
