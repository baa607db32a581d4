/*
 * Exercises a typed key-value store kept in an SQLite file, including damaged files, an unusable
 * path, a killed process and competing connections. Where lasting storage matters, a test writes
 * through one store, ends its scope or its process, and reads through a new one, so the values
 * must come from the file. The fixture supplies a temporary folder and records the trace, from
 * which logged errors are read back. WriteSamples and ExpectSamples form a pair: a value changed
 * in one has to change in the other.
 */
#include "engine/store/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/TempFolder.h"

using kesto::engine::Log;
using kesto::engine::PreferenceStore;
using kesto::engine::Trace;
namespace fs = std::filesystem;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running with a path outside the temporary
        // folder.
        ASSERT_FALSE(folder.Path().empty());
        path = folder / "prefs.db";
        Log::SetEcho(false);
        Trace::StartRecording();
    }
    void TearDown() override { Trace::StopRecording(); }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        // Errors come back as recorded log events, so ClearRecorded also resets what this returns.
        for (const auto& event : Trace::Find("log", {{"level", "error"}})) {
            lines.push_back(event["text"]);
        }
        return lines;
    }

    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
        }
        return found;
    }

    // Stores are locals of the test bodies, so they close before this folder member is destroyed.
    kesto::testing::TempFolder folder;
    fs::path path;
};

// Keys that would break a statement built by pasting text, and values at the edges of each type.
const std::string HOSTILE_KEY = "x'); DROP TABLE preferences; --";
// The explicit length 3 keeps the zero byte and the "b"; built from the literal alone, the string
// would end after "a".
const std::string NUL_STRING = std::string("a\0b", 3);

void WriteSamples(PreferenceStore& store) {
    store.SetInt("zero", 0);
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    store.SetFloat("tenth", 0.1f);
    // The smallest positive float and the largest negative one catch a conversion that rounds or
    // clips on the way to the file.
    store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.SetFloat("huge", -std::numeric_limits<float>::max());
    store.SetFloat("infinite", std::numeric_limits<float>::infinity());
    store.SetString("empty", "");
    store.SetString("unicode", "Twinkle \xE2\x98\x85 \xC3\xA9toile");
    store.SetString("nul", NUL_STRING);
    store.SetString(HOSTILE_KEY, "survived");
    // An empty key is an ordinary key and must not be confused with an absent one.
    store.SetString("", "empty key");
}

// The defaults differ from the stored values, so a lost key cannot pass as a correct read. That is
// why "empty" is read with "default": with "" as the default, a missing key would look the same.
void ExpectSamples(const PreferenceStore& store) {
    EXPECT_EQ(store.GetInt("zero", 5), 0);
    EXPECT_EQ(store.GetInt("min", 5), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max", 5), std::numeric_limits<std::int32_t>::max());
    // Exact comparison is intended: a float widened to double and narrowed again gives back the
    // same value.
    EXPECT_EQ(store.GetFloat("tenth", 5), 0.1f);
    EXPECT_EQ(store.GetFloat("tiny", 5), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("huge", 5), -std::numeric_limits<float>::max());
    EXPECT_EQ(store.GetFloat("infinite", 5), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("unicode", ""), "Twinkle \xE2\x98\x85 \xC3\xA9toile");
    EXPECT_EQ(store.GetString("nul", ""), NUL_STRING);
    EXPECT_EQ(store.GetString(HOSTILE_KEY, ""), "survived");
    EXPECT_EQ(store.GetString("", ""), "empty key");
    EXPECT_TRUE(store.HasKey("zero"));
}

}  // namespace

TEST_F(PreferenceStoreTest, ValuesOfEveryTypeRoundTripAndSurviveReopening) {
    {
        PreferenceStore store(path);
        ASSERT_EQ(store.File(), path);
        WriteSamples(store);
        ExpectSamples(store);
    }
    PreferenceStore reopened(path);
    ExpectSamples(reopened);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(PreferenceStoreTest, ReadsGiveTheDefaultForAbsentKeysAndOtherTypes) {
    PreferenceStore store(path);
    store.SetInt("count", 3);
    store.SetFloat("version", 2.5f);
    store.SetString("name", "7");

    // Each row lists what the three getters return for one key; -1, -1.0f and "default" are the
    // defaults passed in the loop.
    struct Case {
        const char* key;
        std::int32_t intRead;
        float floatRead;
        const char* stringRead;
    };
    // Nothing is converted between types: the string "7" read as an integer gives -1, not 7, and
    // the integer 3 read as a float gives -1.0f.
    const Case cases[] = {
        {"count", 3, -1.0f, "default"},
        {"version", -1, 2.5f, "default"},
        {"name", -1, -1.0f, "7"},
        {"never written", -1, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.intRead);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.floatRead);
        EXPECT_EQ(store.GetString(c.key, "default"), c.stringRead);
    }

    // Writing another type replaces the value and its type.
    store.SetString("count", "three");
    EXPECT_EQ(store.GetInt("count", -1), -1);
    EXPECT_EQ(store.GetString("count", ""), "three");
}

TEST_F(PreferenceStoreTest, NotANumberIsKeptAsAFloat) {
    PreferenceStore store(path);
    // SQLite turns a bound NaN into NULL, so this value cannot simply be stored like other floats.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal even to itself, hence isnan; the default 1.0f would show that the key was
    // lost.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
    EXPECT_EQ(store.GetInt("nan", 4), 4);
}

TEST_F(PreferenceStoreTest, DeletingOneKeyOrAllOfThemLastsAcrossReopening) {
    {
        PreferenceStore store(path);
        store.SetInt("bgmusic", 1);
        store.SetInt("sound", 1);
        store.SetString("cdn_path", "http://example.test/");
        store.DeleteKey("bgmusic");
        store.DeleteKey("never written");
        EXPECT_FALSE(store.HasKey("bgmusic"));
        // The default 9 differs from the deleted value 1, so an old value still being served would
        // be noticed.
        EXPECT_EQ(store.GetInt("bgmusic", 9), 9);
        EXPECT_TRUE(store.HasKey("sound"));
    }
    {
        PreferenceStore store(path);
        EXPECT_FALSE(store.HasKey("bgmusic"));
        EXPECT_TRUE(store.HasKey("cdn_path"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("sound"));
        // Written after DeleteAll, this key must survive the reopening while the earlier ones stay
        // gone.
        store.SetInt("after", 1);
    }
    PreferenceStore store(path);
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_FALSE(store.HasKey("cdn_path"));
    EXPECT_EQ(store.GetInt("after", 0), 1);
}

TEST_F(PreferenceStoreTest, FlushLeavesEveryValueInTheMainFile) {
    {
        PreferenceStore store(path);
        WriteSamples(store);
        // The copy is made while the store is still open, so it is this call, not the closing of
        // the store, that must have moved the values.
        store.Flush();
        // With the journal empty, a copy of the main file alone must hold everything.
        fs::copy_file(path, folder / "copy.db");
    }
    PreferenceStore copy(folder / "copy.db");
    ExpectSamples(copy);
}

TEST_F(PreferenceStoreTest, ValuesWrittenBeforeTheProcessIsKilledAreKept) {
    constexpr int COUNT = 50;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The fork comes before any store is opened, because an SQLite connection must not be carried
    // across a fork. Each process opens its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        PreferenceStore store(path);
        for (int i = 0; i < COUNT; ++i) {
            store.SetInt("int" + std::to_string(i), i * 7);
            // Eighths are exact in binary, for example 3 / 8 = 0.375, so the later comparison
            // needs no tolerance.
            store.SetFloat("float" + std::to_string(i), static_cast<float>(i) / 8.0f);
            store.SetString("string" + std::to_string(i), "value " + std::to_string(i));
        }
        // Sent only after the last write has returned, so the parent never kills the child with
        // writes outstanding.
        const char done = 1;
        (void)!::write(ready[1], &done, 1);
        // Killed here, without closing or flushing the store.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    // Blocks until the child has written everything; a child that died early gives 0 and fails
    // here.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by SIGKILL proves that no destructor ran, so nothing was tidied up on the way out.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    PreferenceStore store(path);
    for (int i = 0; i < COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.GetInt("int" + std::to_string(i), -1), i * 7);
        EXPECT_EQ(store.GetFloat("float" + std::to_string(i), -1), static_cast<float>(i) / 8.0f);
        EXPECT_EQ(store.GetString("string" + std::to_string(i), ""), "value " + std::to_string(i));
    }
}

TEST_F(PreferenceStoreTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
    // A real store cut in half, as a full disk or an interrupted copy leaves it.
    const auto truncated = [this] {
        {
            PreferenceStore store(path);
            // The values alone are 400 * 40 = 16,000 bytes, so half the file still begins with a
            // valid header but lacks later parts.
            for (int i = 0; i < 400; ++i) {
                store.SetString("key" + std::to_string(i), std::string(40, 'v'));
            }
            // Without this, much of the data could still sit in the journal and the main file
            // would be too small for a meaningful cut.
            store.Flush();
        }
        fs::resize_file(path, fs::file_size(path) / 2);
    };
    const auto garbage = [this] {
        std::ofstream(path, std::ios::binary) << std::string(3000, '\x5a') << "not a database";
    };
    // These 13 bytes are the start of SQLite's 16-byte signature, so the file looks right as far
    // as it goes but is too short.
    const auto shortHeader = [this] { std::ofstream(path, std::ios::binary) << "SQLite format"; };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"truncated", truncated}, {"garbage", garbage}, {"short header", shortHeader}};

    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        // An aside left by the previous case would make the count below 2 instead of 1.
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove(entry.path());
        damage();
        // Clearing after the damage keeps only what opening the damaged file logs, since the
        // truncated case uses a store of its own.
        Trace::ClearRecorded();
        {
            PreferenceStore store(path);
            EXPECT_EQ(store.File(), path);
            // The truncated store had contained key1; its absence shows that the new store starts
            // empty.
            EXPECT_FALSE(store.HasKey("key1"));
            store.SetInt("fresh", 1);
        }
        const auto asides = FilesStartingWith("prefs.db.corrupt.");
        ASSERT_EQ(asides.size(), 1u);
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        // The single error line has to name both the original path and the place the file was
        // moved to.
        EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(asides[0].string()), std::string::npos) << errors[0];

        // A second opening must accept the fresh file and find its value.
        PreferenceStore reopened(path);
        EXPECT_EQ(reopened.GetInt("fresh", 0), 1);
    }
}

TEST_F(PreferenceStoreTest, AnEmptyFileIsAnEmptyStore) {
    // SQLite takes a file of zero bytes for a new database, so unlike the short header above it is
    // not moved aside.
    std::ofstream(path, std::ios::binary).close();
    {
        PreferenceStore store(path);
        EXPECT_EQ(store.File(), path);
        store.SetString("name", "kept");
    }
    PreferenceStore store(path);
    EXPECT_EQ(store.GetString("name", ""), "kept");
    EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt.").empty());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(PreferenceStoreTest, AnUnwritableFolderFallsBackToMemory) {
    // A regular file where the folder should be: nothing can be created below it, even as root.
    std::ofstream(folder / "blocker") << "x";
    PreferenceStore store(folder / "blocker" / "prefs.db");
    // An empty File() is how a caller can tell that values will not outlast the object.
    EXPECT_FALSE(store.File().has_value());
    EXPECT_FALSE(ErrorLines().empty());

    store.SetInt("count", 2);
    EXPECT_EQ(store.GetInt("count", 0), 2);
    // Flushing must also be harmless when there is no file behind the store.
    store.Flush();
}

TEST(PreferenceStoreInMemory, WorksWithoutAFile) {
    PreferenceStore store;
    EXPECT_FALSE(store.File().has_value());
    WriteSamples(store);
    ExpectSamples(store);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("zero"));
}

// Two stores on one file, as two instances would have them: each waits for the other's write lock
// instead of failing with "database is locked".
TEST_F(PreferenceStoreTest, TwoConnectionsWritingAtOnceLoseNoWrite) {
    constexpr int WRITES = 300;
    PreferenceStore first(path);
    PreferenceStore second(path);
    // Only the other thread touches this counter, and it is read after join; the main thread
    // counts in failedHere, so no lock is needed.
    int failed = 0;
    std::thread other([&] {
        for (int i = 0; i < WRITES; ++i) failed += second.SetInt("second" + std::to_string(i), i) ? 0 : 1;
    });
    int failedHere = 0;
    for (int i = 0; i < WRITES; ++i) failedHere += first.SetInt("first" + std::to_string(i), i) ? 0 : 1;
    other.join();
    EXPECT_EQ(failed + failedHere, 0);
    for (int i = 0; i < WRITES; ++i) {
        // Each store reads the keys the other one wrote, so neither may answer from a view of its
        // own that misses them.
        EXPECT_EQ(first.GetInt("second" + std::to_string(i), -1), i);
        EXPECT_EQ(second.GetInt("first" + std::to_string(i), -1), i);
    }
}

// A write the file refuses says so: false and an error line naming the key, and nothing stored.
TEST_F(PreferenceStoreTest, AWriteThatCannotBeCommittedReportsItsFailure) {
    // With a wait of zero, a locked file is reported at once instead of after a retry period.
    PreferenceStore store(path, std::chrono::milliseconds(0));
    PreferenceStore holder(path);
    // This gives the refused DeleteKey below an existing row, whose survival can then be checked.
    ASSERT_TRUE(holder.SetInt("warm", 1));
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock straight away without changing anything, and holds it
    // until the rollback.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Trace::ClearRecorded();
    EXPECT_FALSE(store.SetInt("video_count", 7));
    EXPECT_FALSE(store.SetString("cdn_path", "http://x/"));
    EXPECT_FALSE(store.DeleteKey("warm"));
    const auto errors = ErrorLines();
    // One line for each of the three refused calls, in call order, so errors[0] belongs to
    // video_count.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("video_count"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];

    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    // With the lock gone, a write that had merely been postponed could show up here; the refused
    // ones must not.
    EXPECT_FALSE(store.HasKey("video_count"));
    EXPECT_TRUE(store.HasKey("warm"));
}
