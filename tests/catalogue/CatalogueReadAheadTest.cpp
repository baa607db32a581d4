#include "catalogue/CatalogueReadAhead.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

using namespace kesto;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;

namespace {

class CatalogueReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Trace::StartRecording();
        TestPictures::WriteText(folder / "a.json", R"({"mediaButtonInfo": [{"mediaName": "A"}, 7]})");
        TestPictures::WriteText(folder / "b.json", R"({"mediaButtonInfo": [{"mediaName": "B"}]})");
    }
    void TearDown() override { engine::Trace::StopRecording(); }

    static std::size_t ErrorLines() { return engine::Trace::Find("log", {{"level", "error"}}).size(); }

    TempFolder folder;
};

}  // namespace

// The catalogue read on the side is handed over once, its lines written on the taking thread.
TEST_F(CatalogueReadAheadTest, TheReadIsTakenOnceWithItsLinesWrittenWhenTaken) {
    CatalogueReadAhead::Begin(folder / "a.json");
    const auto read = CatalogueReadAhead::Take(folder / "a.json");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->mediaButtonInfo.size(), 1u);
    EXPECT_EQ(read->mediaButtonInfo[0].mediaName, "A");
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_FALSE(CatalogueReadAhead::Take(folder / "a.json"));
}

// A catalogue other than the one read ahead (the resources moved meanwhile) is the caller's to read.
TEST_F(CatalogueReadAheadTest, AnotherFileOrOneThatCouldNotBeOpenedIsLeftToTheCaller) {
    CatalogueReadAhead::Begin(folder / "a.json");
    EXPECT_FALSE(CatalogueReadAhead::Take(folder / "b.json"));
    EXPECT_EQ(ErrorLines(), 0u);
    CatalogueReadAhead::Begin(folder / "absent.json");
    EXPECT_FALSE(CatalogueReadAhead::Take(folder / "absent.json"));
    EXPECT_EQ(ErrorLines(), 0u);
}
