/*
 * Checks that writes made through the static Preferences calls reach the store in use and show up
 * in the recorded trace. The fixture puts a new PreferenceStore in use and starts recording before
 * each test, then stops recording and withdraws the store, because both are shared by the whole
 * process. Tests judge a write by its "pref" events, by reading the store object directly, or by
 * the error lines a refused write leaves. Recording must run before the writes, since events are
 * only looked up afterwards.
 */
#include "engine/store/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/TempFolder.h"

using kesto::engine::Log;
using kesto::engine::Preferences;
using kesto::engine::PreferenceStore;
using kesto::engine::Trace;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Preferences::Use(std::make_shared<PreferenceStore>());
        Trace::StartRecording();
    }
    void TearDown() override {
        Trace::StopRecording();
        Preferences::Use(nullptr);
    }
};

}  // namespace

TEST_F(PreferencesTest, EveryChangeIsATraceEvent) {
    Preferences::SetInt("video_count", 3);
    Preferences::SetFloat("PromoUserVersion", 1.1f);
    Preferences::SetString("cdn_path", "http://example.test/");
    Preferences::DeleteKey("video_count");
    Preferences::DeleteAll();

    // Events come back in the order of the calls, so the index names the call: 0 to 2 are the
    // three sets, 3 the single delete and 4 the delete of everything.
    const auto events = Trace::Find("pref");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]["key"], "video_count");
    EXPECT_EQ(events[0]["value"], 3);
    EXPECT_EQ(events[1]["key"], "PromoUserVersion");
    // The float as written, not its widening to double (1.100000023841858).
    EXPECT_EQ(events[1]["value"].dump(), "1.1");
    EXPECT_EQ(events[2]["value"], "http://example.test/");
    EXPECT_EQ(events[3]["key"], "video_count");
    EXPECT_EQ(events[3]["deleted"], true);
    EXPECT_FALSE(events[3].contains("value"));
    EXPECT_EQ(events[4]["deleted"], true);
    EXPECT_EQ(events[4]["all"], true);

    // Reads and Save change nothing and are not traced.
    Trace::ClearRecorded();
    Preferences::GetInt("video_count", 0);
    Preferences::HasKey("cdn_path");
    Preferences::Save();
    EXPECT_TRUE(Trace::Find("pref").empty());
}

TEST_F(PreferencesTest, OperationsReachTheStoreInUse) {
    auto store = std::make_shared<PreferenceStore>();
    // Written straight to the store before it is in use, so the 1 read below can only come from
    // this object and not from the fixture's store.
    store->SetInt("bgmusic", 1);
    Preferences::Use(store);
    EXPECT_EQ(Preferences::GetInt("bgmusic", 0), 1);
    EXPECT_TRUE(Preferences::HasKey("bgmusic"));

    Preferences::SetFloat("PromoUserVersion", 2.0f);
    Preferences::SetString("main_activity_start_time", "now");
    EXPECT_EQ(store->GetFloat("PromoUserVersion", 0), 2.0f);
    EXPECT_EQ(Preferences::GetFloat("PromoUserVersion", 0), 2.0f);
    EXPECT_EQ(Preferences::GetString("main_activity_start_time", ""), "now");

    Preferences::DeleteKey("bgmusic");
    EXPECT_FALSE(store->HasKey("bgmusic"));
}

TEST_F(PreferencesTest, WithoutAStoreChosenAnInMemoryOneServes) {
    Preferences::Use(nullptr);
    EXPECT_EQ(Preferences::GetInt("sound", 7), 7);
    Preferences::SetInt("sound", 1);
    EXPECT_EQ(Preferences::GetInt("sound", 7), 1);
    EXPECT_FALSE(Preferences::Store().File().has_value());
    Preferences::Save();
}

// Only writes that reached the file are traced; the trace of a failed one would say a value was
// saved that the next start will not find.
TEST_F(PreferencesTest, AFailedWriteIsAnErrorLineAndNoTraceEvent) {
    kesto::testing::TempFolder folder;
    const auto path = folder / "prefs.db";
    Preferences::Use(std::make_shared<PreferenceStore>(path, std::chrono::milliseconds(0)));
    Preferences::SetInt("warm", 1);
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything, so the store's
    // own connection cannot write until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Trace::ClearRecorded();
    Preferences::SetInt("video_count", 3);
    Preferences::SetFloat("PromoUserVersion", 2.0f);
    Preferences::DeleteAll();
    EXPECT_TRUE(Trace::Find("pref").empty());
    // One error line for each refused operation: SetInt, SetFloat and DeleteAll.
    EXPECT_EQ(Trace::Find("log", {{"level", "error"}}).size(), 3u);

    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    // With the lock gone the same store writes again. Exactly one event for the key also shows
    // that the refused write of it was not traced late.
    Preferences::SetInt("video_count", 3);
    EXPECT_EQ(Trace::Find("pref", {{"key", "video_count"}}).size(), 1u);
}
