/*
 * Drives the static file layer against a real temporary folder and compares what is on disk with
 * what results, callbacks and trace events report. The data folder, write hook, trace recording
 * and main-thread queue are shared by the whole process, so the fixture sets up and resets them
 * around each test. Crash tests fork a child that stops inside a write through the hook, wait for
 * its byte on a pipe, and kill it before looking at the folder. The last tests swap the
 * application identity and environment variables to check where the default folders land.
 */
#include "engine/store/Files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/FrameGate.h"
#include "tests/support/TempFolder.h"

using kesto::engine::AppIdentity;
using kesto::engine::Application;
using kesto::engine::Files;
using kesto::engine::FrameGate;
using kesto::engine::MainThreadQueue;
using kesto::engine::Result;
using kesto::engine::Trace;
using kesto::engine::WriteStage;
using kesto::testing::TempFolder;

namespace {

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) {
    return std::vector<std::uint8_t>(size, value);
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory iteration has no defined order; sorting lets tests compare against fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

// A child process that starts a large write of `file` and holds still at `stage`; its id once it
// is there, or -1.
pid_t WriteHeldAt(WriteStage wanted, const std::filesystem::path& file) {
    // One byte travels from child to parent: signal[0] is the read end, signal[1] the write end.
    int signal[2];
    if (pipe(signal) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(signal[0]);
        const int out = signal[1];
        // Set after the fork, the hook exists only in the child's memory; the parent's own writes
        // stay unhooked.
        Files::SetWriteHookForTests([wanted, out](WriteStage stage) {
            if (stage != wanted) return;
            const char ready = 'k';
            (void)!write(out, &ready, 1);
            // pause returns after a handled signal, so only the loop keeps the child inside the
            // write until it is killed.
            for (;;) pause();
        });
        // The hook stops the child inside the write: there is no result to look at.
        (void)Files::WriteAllBytes(file, Filled(8 << 20, 'n'));
        // Reached only if the wanted stage never came. _exit skips the exit handlers and buffered
        // output inherited from the test process.
        _exit(0);
    }
    // While the parent kept its own write end open, read could never see end of file and would
    // hang if the child ended without sending its byte.
    close(signal[1]);
    char ready = 0;
    // A read of 0 means the child ended before the stage, which becomes -1 for the caller.
    const bool reached = read(signal[0], &ready, 1) == 1;
    close(signal[0]);
    return reached ? child : -1;
}

// Kills the child as a power cut would; true once it is gone that way.
bool Kill(pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is reaped means its open files are closed before a test examines the
    // folder.
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::SetDataFolder(temp.Path());
        Trace::StartRecording();
    }
    void TearDown() override {
        Trace::StopRecording();
        // A hook left in place would run in the writes of later tests.
        Files::SetWriteHookForTests({});
        Files::UseDefaultFolders();
        // Callbacks still queued may refer to locals of the finished test, such as `outcomes`, and
        // must not run later.
        MainThreadQueue::Clear();
    }
    TempFolder temp;
};

}  // namespace

TEST_F(FilesTest, WriteReplacesAnExistingFileWholeAndLeavesNoTemporaryBehind) {
    const auto folder = temp / "PlayLocalFolder" / "ab12";
    ASSERT_EQ(Files::CreateDirectories(folder).Error(), "");
    const auto file = folder / "ab12.mp4";
    // The old content is 3 MiB and the new one 1000 bytes, so an overwrite that kept the old
    // length would leave a tail of 'o' and fail the comparison.
    ASSERT_EQ(Files::WriteAllBytes(file, Filled(3 << 20, 'o')).Error(), "");
    ASSERT_EQ(Files::WriteAllBytes(file, Filled(1000, 'n')).Error(), "");

    EXPECT_EQ(Files::ReadAllBytes(file), Filled(1000, 'n'));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"ab12.mp4"});
    const auto writes = Trace::Find("file", {{"op", "write"}, {"path", "PlayLocalFolder/ab12/ab12.mp4"}});
    EXPECT_EQ(writes.size(), 2u);
}

TEST_F(FilesTest, FailedWritesReportWhyAndChangeNothing) {
    // A folder that does not exist, and a target that is a folder.
    EXPECT_NE(Files::WriteAllBytes(temp / "missing" / "a.bin", Filled(10, 1)).Error(), "");
    ASSERT_EQ(Files::CreateDirectories(temp / "taken").Error(), "");
    EXPECT_NE(Files::WriteAllBytes(temp / "taken", Filled(10, 1)).Error(), "");
    EXPECT_TRUE(Files::IsDirectory(temp / "taken"));
    // Neither failure may leave a temporary in the folder or create `missing` on the way.
    EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{"taken"});
    // Only writes that succeed are traced.
    EXPECT_TRUE(Trace::Find("file").empty());
}

TEST_F(FilesTest, BackgroundWritesReportOnTheUiThreadInTheOrderAsked) {
    const auto folder = temp / "PlayLocalFolder" / "ab12";
    ASSERT_EQ(Files::CreateDirectories(folder).Error(), "");
    std::vector<std::string> outcomes;
    // The name is captured by value because the callback runs long after this call has returned;
    // `outcomes` is captured by reference and must outlive the queue run.
    auto record = [&outcomes](std::string name) {
        return [&outcomes, name](Result<> written) {
            outcomes.push_back(name + (written ? " stored" : " failed: " + written.Error()));
        };
    };
    // The first write is by far the largest and the second fails at once, so reporting by
    // completion time could put "b" ahead of "a".
    Files::WriteAllBytesInBackground(folder / "a.mp4", Filled(3 << 20, 'a'), record("a"));
    Files::WriteAllBytesInBackground(temp / "missing" / "b.mp4", Filled(10, 'b'), record("b"));
    Files::WriteAllBytesInBackground(folder / "c.mp4", Filled(10, 'c'), record("c"));
    EXPECT_TRUE(FrameGate::IsHeld());  // a headless frame waits for them

    Files::FinishBackgroundWrites();
    // Stored by now, but told only on the UI thread, with the trace event of each write.
    EXPECT_EQ(Files::ReadAllBytes(folder / "a.mp4"), Filled(3 << 20, 'a'));
    // Finishing the writes does not run the callbacks; they stay queued until RunPending.
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(Trace::Find("file").empty());
    // The gate opens once the writing is done, even though the callbacks have not run yet.
    EXPECT_FALSE(FrameGate::IsHeld());

    MainThreadQueue::RunPending();
    const std::string missing = (temp / "missing" / "b.mp4").string();
    EXPECT_EQ(outcomes,
              (std::vector<std::string>{
                  "a stored", "b failed: Could not write " + missing + ": No such file or directory", "c stored"}));
    // Three writes were asked for, but "b" failed and leaves no event.
    EXPECT_EQ(Trace::Find("file", {{"op", "write"}}).size(), 2u);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"a.mp4", "c.mp4"}));
}

// A child process is killed with SIGKILL while it is inside a large write; the target must then
// hold the old bytes (or, when there were none, not exist), never a part of the new ones.
TEST_F(FilesTest, KillDuringAWriteLeavesTheOldFileOrNone) {
    struct Case {
        WriteStage stage;
        bool oldFileExists;
    };
    for (const Case c : {Case{WriteStage::PartlyWritten, true}, Case{WriteStage::BeforeRename, true},
                         Case{WriteStage::PartlyWritten, false}, Case{WriteStage::BeforeRename, false}}) {
        SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(c.stage) << " old " << c.oldFileExists);
        const auto file = temp / "video.mp4";
        // The rounds share one path, so each starts by removing the previous target. In the first
        // round there is nothing to delete, which counts as success.
        ASSERT_EQ(Files::DeleteFile(file).Error(), "");
        if (c.oldFileExists) {
            // The old file must be complete before the fork, or the child's write would not be
            // replacing anything.
            ASSERT_EQ(Files::WriteAllBytes(file, Filled(4096, 'o')).Error(), "");
        }

        const pid_t child = WriteHeldAt(c.stage, file);
        ASSERT_GT(child, 0) << "the child never reached the stage";
        ASSERT_TRUE(Kill(child));

        if (c.oldFileExists) {
            EXPECT_EQ(Files::ReadAllBytes(file), Filled(4096, 'o'));
        } else {
            // Only the target is checked here; a killed child can leave its temporary beside it.
            EXPECT_FALSE(Files::Exists(file));
        }
    }
}

TEST_F(FilesTest, TheTemporaryOfAWriteKilledHalfWayIsRemovedLater) {
    const auto file = temp / "story.mp4";
    ASSERT_EQ(Files::WriteAllBytes(file, Filled(16, 'o')).Error(), "");
    const pid_t child = WriteHeldAt(WriteStage::PartlyWritten, file);
    ASSERT_GT(child, 0) << "the child never reached the stage";

    // Not while its writer may still finish.
    EXPECT_TRUE(Files::RemoveStaleTemporaries(temp.Path()).empty());
    // The two names are story.mp4 and the temporary of the child, which is paused but alive.
    ASSERT_EQ(FolderNames(temp.Path()).size(), 2u);

    ASSERT_TRUE(Kill(child));
    // Files that only look alike stay.
    for (const char* name : {".story.mp4.tmp-x-1", ".notes.tmp-12", "story.mp4.tmp-1-1"}) {
        // These differ from a real temporary in small ways: a letter after `tmp-`, a single number
        // at the end, or no leading dot.
        ASSERT_EQ(Files::WriteAllText(temp / name, "keep").Error(), "");
    }
    // The same call that found nothing while the child lived now removes exactly its one file.
    EXPECT_EQ(Files::RemoveStaleTemporaries(temp.Path()).size(), 1u);
    EXPECT_EQ(FolderNames(temp.Path()),
              (std::vector<std::string>{".notes.tmp-12", ".story.mp4.tmp-x-1", "story.mp4", "story.mp4.tmp-1-1"}));
    EXPECT_EQ(Files::ReadAllBytes(file), Filled(16, 'o'));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(Files::RemoveStaleTemporaries(temp / "no such folder").empty());
}

TEST_F(FilesTest, ReadsOfAbsentFilesGiveNothing) {
    EXPECT_FALSE(Files::ReadAllBytes(temp / "nothing"));
    EXPECT_FALSE(Files::ReadAllText(temp / "nothing"));
    EXPECT_FALSE(Files::ReadAllText(temp.Path()));
    EXPECT_EQ(Files::ReadAllText(temp / "nothing").Error(),
              "Could not read " + (temp / "nothing").string() + ": no such file");
    EXPECT_EQ(Files::ReadAllText(temp.Path()).Error(), "Could not read " + temp.Path().string() + ": not a file");
    ASSERT_EQ(Files::WriteAllText(temp / "empty.txt", "").Error(), "");
    // An empty file is a successful read of an empty string, distinct from the failures above.
    EXPECT_EQ(Files::ReadAllText(temp / "empty.txt"), std::string());
    ASSERT_EQ(Files::WriteAllText(temp / "a.json", "{\"k\":1}\n").Error(), "");
    EXPECT_EQ(Files::ReadAllText(temp / "a.json"), std::string("{\"k\":1}\n"));
}

TEST_F(FilesTest, DeletesFilesAndWholeFoldersAndTracesOnlyWhatWasThere) {
    const auto root = temp / "PlayLocalFolder";
    ASSERT_EQ(Files::CreateDirectories(root / "a" / "deep").Error(), "");
    ASSERT_EQ(Files::WriteAllBytes(root / "a" / "deep" / "x.mp4", Filled(10, 1)).Error(), "");
    ASSERT_EQ(Files::WriteAllBytes(root / "b.bin", Filled(10, 1)).Error(), "");
    Trace::ClearRecorded();

    EXPECT_EQ(Files::DeleteFile(root / "b.bin").Error(), "");
    EXPECT_FALSE(Files::Exists(root / "b.bin"));
    EXPECT_NE(Files::DeleteFile(root / "a").Error(), "") << "a folder is not deleted as a file";
    EXPECT_EQ(Files::DeleteDirectory(root).Error(), "");
    EXPECT_FALSE(Files::Exists(root));
    // Repeating a delete succeeds but adds no trace event, which the count below relies on.
    EXPECT_EQ(Files::DeleteDirectory(root).Error(), "") << "nothing left to delete is no failure";
    EXPECT_EQ(Files::DeleteFile(root / "b.bin").Error(), "");

    const auto deletes = Trace::Find("file", {{"op", "delete"}});
    // Of the five delete calls, one fails and two find nothing, leaving two events. Removing the
    // whole tree is one event for its root, with none for x.mp4 inside.
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0]["path"], "PlayLocalFolder/b.bin");
    EXPECT_EQ(deletes[1]["path"], "PlayLocalFolder");
}

TEST_F(FilesTest, PathsRelativeToTheDataFolder) {
    const auto inside = temp / "PlayLocalFolder" / "ab12" / "ab12.mp4";
    EXPECT_EQ(Files::RelativeToDataFolder(inside), "PlayLocalFolder/ab12/ab12.mp4");
    // The `x/..` pair is folded away even though `x` does not exist.
    EXPECT_EQ(Files::RelativeToDataFolder(temp / "x" / ".." / "y"), "y");
    EXPECT_EQ(Files::RelativeToDataFolder("/elsewhere/file"), "/elsewhere/file");
    // The sibling's path begins with the same characters as the data folder but does not lie
    // inside it, so a plain string prefix test would be wrong here.
    EXPECT_EQ(Files::RelativeToDataFolder(temp.Path().string() + "-sibling/f"), temp.Path().string() + "-sibling/f");

    // A trailing slash on the data folder must not change the relative paths.
    Files::SetDataFolder(temp.Path().string() + "/");
    EXPECT_EQ(Files::RelativeToDataFolder(inside), "PlayLocalFolder/ab12/ab12.mp4");
}

namespace {

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // An empty optional means the variable was unset, as opposed to set to an empty string.
        if (const char* was = std::getenv(name)) previous = was;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

// The account's home from the password database, for runs without HOME.
std::filesystem::path AccountHome() {
    const passwd* entry = getpwuid(getuid());
    // An account without an entry or a home falls back to the current folder.
    return entry && entry->pw_dir ? entry->pw_dir : std::filesystem::current_path();
}

class DataFolderRuleTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        kept = Application::Identity();
        // The second field is the one that ends up as the folder name in the expected paths.
        Application::SetIdentity({"Tester", "tester", "Tester/1"});
    }
    void TearDown() override {
        // The identity goes back first because the base teardown selects the default folders,
        // which depend on it.
        Application::SetIdentity(kept);
        FilesTest::TearDown();
    }
    AppIdentity kept;
};

}  // namespace

TEST_F(DataFolderRuleTest, AnAbsoluteXdgDataHomeWinsAndAnythingElseFallsBackToTheHome) {
    // The cases keep pointers into these strings, so both must live as long as the table.
    const std::string xdg = (temp / "xdg").string();
    const std::string home = (temp / "home").string();
    struct Case {
        const char* xdgDataHome;  // nullptr: unset
        const char* home;
        std::filesystem::path expected;
    };
    // Example: `relative/data` with HOME at temp/home gives temp/home/.local/share/tester, just as
    // an empty or unset XDG_DATA_HOME does. An empty HOME counts as missing too and leads to the
    // account's home.
    const std::vector<Case> cases = {
        {xdg.c_str(), home.c_str(), temp / "xdg" / "tester"},
        {"relative/data", home.c_str(), temp / "home" / ".local" / "share" / "tester"},
        {"", home.c_str(), temp / "home" / ".local" / "share" / "tester"},
        {nullptr, home.c_str(), temp / "home" / ".local" / "share" / "tester"},
        {nullptr, nullptr, AccountHome() / ".local" / "share" / "tester"},
        {"relative/data", "", AccountHome() / ".local" / "share" / "tester"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        // Both variables are restored at the end of each round, before the next case sets its own.
        ScopedEnv xdgDataHome("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv homeFolder("HOME", c.home);
        EXPECT_EQ(Files::DefaultDataFolder(), c.expected);
    }
}

TEST_F(DataFolderRuleTest, TheDefaultFoldersAreCreatedWhereTheRuleSays) {
    const std::string xdg = (temp / "xdg").string();
    ScopedEnv xdgDataHome("XDG_DATA_HOME", xdg.c_str());
    // This replaces the data folder the fixture had set, so the variable must already be in place.
    Files::UseDefaultFolders();
    EXPECT_EQ(Files::DataFolder(), temp / "xdg" / "tester");
    // Not even the parent `xdg` existed before, so the missing levels are created as well.
    EXPECT_TRUE(Files::IsDirectory(temp / "xdg" / "tester"));
    EXPECT_EQ(Files::StreamingAssetsFolder(), temp / "xdg" / "tester" / "StreamingAssets");

    Files::SetStreamingAssetsFolder(temp / "assets");
    EXPECT_EQ(Files::StreamingAssetsFolder(), temp / "assets");
}
