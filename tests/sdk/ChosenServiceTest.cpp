#include "sdk/ChosenService.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using kesto::sdk::ChosenService;

namespace {

struct Service {
    explicit Service(int id) : id(id) {}
    virtual ~Service() = default;
    int id;
};

using Slot = ChosenService<Service>;

std::shared_ptr<Service> MakeDefault() { return std::make_shared<Service>(0); }

// A stand-in whose end waits for a thread of its own that asks for the current service, as the
// messaging stand-in's listeners do while it joins its threads.
struct JoiningService : Service {
    using Service::Service;
    ~JoiningService() override {
        std::thread worker([this] { seenWhileGoing = Slot::Current(MakeDefault)->id; });
        worker.join();
        *seen = seenWhileGoing;
    }
    int seenWhileGoing = -1;
    std::shared_ptr<int> seen = std::make_shared<int>(-1);
};

}  // namespace

TEST(ChosenService, TheDefaultIsMadeOnceUntilAnotherIsChosenAndComesBackAfterNull) {
    Slot::Use(nullptr);
    const auto first = Slot::Current(MakeDefault);
    EXPECT_EQ(Slot::Current(MakeDefault), first);

    Slot::Use(std::make_shared<Service>(7));
    EXPECT_EQ(Slot::Current(MakeDefault)->id, 7);

    Slot::Use(nullptr);
    EXPECT_EQ(Slot::Current(MakeDefault)->id, 0);
    EXPECT_NE(Slot::Current(MakeDefault), first);
}

// Replacing a service that asks for the current one while it goes must not wait on itself; it
// sees its successor.
TEST(ChosenService, AServiceThatAsksForTheCurrentOneWhileItGoesSeesItsSuccessor) {
    auto joining = std::make_shared<JoiningService>(1);
    const auto seen = joining->seen;
    Slot::Use(std::move(joining));

    Slot::Use(std::make_shared<Service>(2));

    EXPECT_EQ(*seen, 2);
    Slot::Use(nullptr);
}
