#include "storage/LocalStorage.h"

#include "engine/store/Preferences.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

class LocalStorageTest : public kesto::testing::AppFixture {};

}  // namespace

TEST_F(LocalStorageTest, SessionCounterGrowsByOneAndSurvivesReopeningTheStore) {
    LocalStorage::UpdateSessionCount();
    EXPECT_EQ(LocalStorage::GetSessionCount(), 1);
    EXPECT_EQ(LogLines("error"), (std::vector<std::string>{"Saving Local Data : SessionCounter : 1"}));

    Restart();
    LocalStorage::UpdateSessionCount();
    EXPECT_EQ(LocalStorage::GetSessionCount(), 2);
    EXPECT_EQ(Writes("SessionCounter"), (std::vector<Trace::Json>{2}));
}
