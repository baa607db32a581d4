/*
 * Reads, writes and deletes files and settles which folders hold the app's data and streaming
 * assets. A write fills a staged file and commits it at the end, either on the caller's thread or
 * on one shared worker. The background calls take a frame hold, do their disk work on the worker,
 * queue the outcome for the main thread and then release the hold. The folders and the test hook
 * share one state behind a mutex that is not recursive, so code holding it must not call a
 * function that locks it again.
 */
#include "engine/store/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/core/BackgroundWorker.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/FrameGate.h"
#include "engine/store/StagedFile.h"

namespace kesto::engine {

namespace fs = std::filesystem;

namespace {

// Large writes go out in slices so that a test can stop the process between two of them.
constexpr std::size_t WRITE_SLICE = 1 << 20;

// The mutex guards the three fields below it. An absent data folder means the default has not been
// worked out yet; an absent assets folder means the one inside the data folder is used.
struct FilesState {
    std::mutex mutex;
    std::optional<fs::path> dataFolder;
    std::optional<fs::path> streamingAssetsFolder;
    std::function<void(WriteStage)> writeHook;
};

FilesState& State() {
    static FilesState state;
    return state;
}

// An empty HOME counts as unset. The password database comes next, and the current folder is the
// last resort, so a path always comes back.
fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return fs::current_path();
}

// A failure is only logged, so callers still get their path and the error shows up again when they
// use the folder.
void EnsureFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) Log::Error("Could not create the folder " + folder.string() + ": " + error.message());
}

// Copies the hook under the lock and calls it after the lock is gone, so that a hook may use
// functions here that take the same mutex.
void RunWriteHook(WriteStage stage) {
    std::function<void(WriteStage)> hook;
    {
        std::lock_guard lock(State().mutex);
        hook = State().writeHook;
    }
    if (hook) hook(stage);
}

// Reads errno at the time of the call, so call it straight after the operation that failed.
std::string ErrnoText(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

Failure NotAFile(const fs::path& path) {
    std::error_code error;
    return Failure{"Could not read " + path.string() + (fs::exists(path, error) ? ": not a file" : ": no such file")};
}

// The path is given relative to the data folder, so a trace reads the same wherever that folder
// lies.
void EmitFileEvent(const char* op, const fs::path& path) {
    Trace::Emit([&] { return Trace::Json{{"ev", "file"}, {"op", op}, {"path", Files::RelativeToDataFolder(path)}}; });
}

// The whole-file write without its trace event, which belongs to the UI thread. Large writes go
// out in slices so that a test can stop the process between two of them.
Result<> WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    auto file = StagedFile::Create(path);
    if (!file) return Failure{file.Error()};
    std::size_t written = 0;
    // An empty span skips the loop and still commits, which gives an empty file.
    while (written < bytes.size()) {
        const std::size_t slice = std::min(WRITE_SLICE, bytes.size() - written);
        if (auto appended = (*file)->Append(bytes.subspan(written, slice)); !appended) return appended;
        written += slice;
        // `written == slice` holds only after the first slice, so the hook fires at most once and
        // only when more follows. For 2.5 MiB the slices are 1, 1 and 0.5 MiB and it fires after
        // the first; a file of exactly 1 MiB never triggers it.
        if (written < bytes.size() && written == slice) RunWriteHook(WriteStage::PartlyWritten);
    }
    RunWriteHook(WriteStage::BeforeRename);
    return (*file)->Commit();
}

// One thread for the background writes, so they end in the order they were asked for.
BackgroundWorker& FileWriter() {
    static BackgroundWorker worker;
    return worker;
}

}  // namespace

void Files::SetDataFolder(const Path& folder) {
    {
        std::lock_guard lock(State().mutex);
        State().dataFolder = folder;
    }
    // Done outside the lock, so that disk work does not hold up other threads that need the state.
    EnsureFolder(folder);
}

namespace {
// An XDG base folder: the variable when it holds an absolute path (XDG says a relative one is
// invalid and must be ignored), else the fallback below the home folder.
fs::path XdgFolder(const char* variable, const fs::path& fallbackBelowHome) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    return HomeFolder() / fallbackBelowHome;
}
}  // namespace

// With XDG_DATA_HOME set to /srv/data the result is the app's folder name below /srv/data; with it
// unset and a home of /home/u, below /home/u/.local/share.
Files::Path Files::DefaultDataFolder() {
    return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share") / Application::Identity().dataFolderName;
}

Files::Path Files::ConfigFolder(const std::string& name) { return XdgFolder("XDG_CONFIG_HOME", ".config") / name; }

Files::Path Files::DataFolder() {
    fs::path folder;
    {
        std::lock_guard lock(State().mutex);
        // The default is worked out once and kept, so later changes to the environment have no
        // effect until UseDefaultFolders clears it. This runs under the lock, so the functions
        // that build the default must not take it.
        if (!State().dataFolder) State().dataFolder = DefaultDataFolder();
        folder = *State().dataFolder;
    }
    // Checked on each call, so a folder deleted while the app runs is made again.
    if (!fs::is_directory(folder)) EnsureFolder(folder);
    return folder;
}

void Files::SetStreamingAssetsFolder(const Path& folder) {
    std::lock_guard lock(State().mutex);
    State().streamingAssetsFolder = folder;
}

// Forgets both overrides and any remembered default; the next request works the folders out
// afresh. The write hook stays as it is.
void Files::UseDefaultFolders() {
    std::lock_guard lock(State().mutex);
    State().dataFolder.reset();
    State().streamingAssetsFolder.reset();
}

// The inner scope must end before DataFolder() is called, since that locks the same mutex and
// would otherwise deadlock.
Files::Path Files::StreamingAssetsFolder() {
    {
        std::lock_guard lock(State().mutex);
        if (State().streamingAssetsFolder) return *State().streamingAssetsFolder;
    }
    return DataFolder() / "StreamingAssets";
}

Result<> Files::WriteAllBytes(const Path& path, std::span<const std::uint8_t> bytes) {
    Result<> written = WriteWholeFile(path, bytes);
    if (written) EmitFileEvent("write", path);
    return written;
}

void Files::WriteAllBytesInBackground(const Path& path, std::vector<std::uint8_t> bytes,
                                      std::function<void(Result<>)> done) {
    struct Write {
        Path path;
        std::vector<std::uint8_t> bytes;
        std::function<void(Result<>)> done;
    };
    // Shared between the worker's task and the queued outcome, so the data lives until the later
    // of the two has finished.
    auto write = std::make_shared<Write>(Write{path, std::move(bytes), std::move(done)});
    // The write's own address names its hold; the outcome is queued before the hold ends, so the
    // frame that waited runs it.
    FrameGate::Hold(write.get(), GateWait::UntilReleased);
    FileWriter().Post([write] {
        Result<> written = WriteWholeFile(write->path, write->bytes);
        // A video's worth of memory goes back now, not when the UI thread gets to the outcome.
        write->bytes = {};
        MainThreadQueue::Post([write, written] {
            if (written) EmitFileEvent("write", write->path);
            if (write->done) write->done(written);
        });
        FrameGate::Release(write.get());
    });
}

void Files::CommitInBackground(std::unique_ptr<StagedFile> file, std::function<Result<>(const Path&)> check,
                               std::function<void(Result<>)> done) {
    struct Commit {
        std::unique_ptr<StagedFile> file;
        std::function<Result<>(const Path&)> check;
        std::function<void(Result<>)> done;
    };
    // `file` must not be null, as the worker uses it unconditionally; `check` and `done` may be
    // empty.
    auto commit = std::make_shared<Commit>(Commit{std::move(file), std::move(check), std::move(done)});
    FrameGate::Hold(commit.get(), GateWait::UntilReleased);
    FileWriter().Post([commit] {
        // The check sees the finished bytes at their temporary path, before they take the target's
        // name. If it fails, Commit is skipped and the check's failure becomes the outcome.
        Result<> checked = commit->check ? commit->check(commit->file->TemporaryPath()) : Result<>();
        if (checked) RunWriteHook(WriteStage::BeforeRename);
        Result<> stored = checked ? commit->file->Commit() : checked;
        // Copied now because the staged file is destroyed before the queued outcome needs the
        // path.
        const Path target = commit->file->Target();
        // A refused or failed file is deleted here, on this thread, not when the UI thread lets go.
        commit->file.reset();
        // The owner hears first, so that its own events (a download's end) come before the
        // file's, in the order they had when the body was written after the transfer.
        MainThreadQueue::Post([commit, stored, target] {
            if (commit->done) commit->done(stored);
            if (stored) EmitFileEvent("write", target);
        });
        FrameGate::Release(commit.get());
    });
}

void Files::WriteInBackground(std::function<Result<>(const FileWrite&)> job, std::function<void(Result<>)> done) {
    struct Writes {
        std::function<Result<>(const FileWrite&)> job;
        std::function<void(Result<>)> done;
        std::vector<Path> written;
    };
    auto writes = std::make_shared<Writes>(Writes{std::move(job), std::move(done), {}});
    // Taken before the task is posted, or the worker could release the hold before it exists.
    FrameGate::Hold(writes.get(), GateWait::UntilReleased);
    FileWriter().Post([writes] {
        // Notes each file that was stored. It refers to this task's local capture, so the job must
        // not keep it or call it after returning.
        const FileWrite write = [&writes](const Path& path, std::span<const std::uint8_t> bytes) {
            Result<> written = WriteWholeFile(path, bytes);
            if (written) writes->written.push_back(path);
            return written;
        };
        Result<> outcome = writes->job(write);
        // What the job holds (a list of pictures) goes back now, not when the UI thread gets here.
        writes->job = {};
        MainThreadQueue::Post([writes, outcome] {
            // Files stored before the job failed are traced too, since they are on the disk
            // whatever the outcome says.
            for (const Path& path : writes->written) EmitFileEvent("write", path);
            if (writes->done) writes->done(outcome);
        });
        FrameGate::Release(writes.get());
    });
}

void Files::FinishBackgroundWrites() { FileWriter().Finish(); }

namespace {

// The writer of a temporary named ".<target>.tmp-<pid>-<counter>"; absent for any other name.
std::optional<pid_t> TemporaryWriter(const std::string& name) {
    if (name.empty() || name[0] != '.') return std::nullopt;
    // The last marker counts, so a target whose own name contains ".tmp-" still parses.
    // ".save.json.tmp-412-7" has its marker at 10, the pid starts at 15, and the result is 412. A
    // marker at 0 leaves no target name and is refused.
    const std::size_t marker = name.rfind(".tmp-");
    if (marker == std::string::npos || marker == 0) return std::nullopt;
    const char* text = name.data() + marker + 5;
    const char* end = name.data() + name.size();
    pid_t pid = 0;
    const auto [afterPid, pidError] = std::from_chars(text, end, pid);
    if (pidError != std::errc() || afterPid == text || afterPid == end || *afterPid != '-') return std::nullopt;
    unsigned long long counter = 0;
    const auto [afterCounter, counterError] = std::from_chars(afterPid + 1, end, counter);
    // The counter must have digits and reach the end of the name, so ".a.tmp-412-" and
    // ".a.tmp-412-7x" are left alone as somebody else's files.
    if (counterError != std::errc() || afterCounter == afterPid + 1 || afterCounter != end) return std::nullopt;
    return pid;
}

// Signal 0 only tests whether the process exists, and EPERM means it does but belongs to another
// user. Zero and negative numbers address process groups in kill, so they are ruled out first.
bool IsRunning(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

std::vector<Files::Path> Files::RemoveStaleTemporaries(const Path& folder) {
    std::vector<Path> removed;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error at once, and the result is an
    // empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto writer = TemporaryWriter(it->path().filename().string());
        // Temporaries of this process or of another live one may still be in use. A pid that has
        // been reused by an unrelated process only delays the removal.
        if (!writer || *writer == ::getpid() || IsRunning(*writer)) continue;
        if (!it->is_regular_file(error)) continue;
        if (fs::remove(it->path(), error)) removed.push_back(it->path());
        if (error) Log::Error("Could not delete the stale temporary " + it->path().string() + ": " + error.message());
        error.clear();
    }
    return removed;
}

Result<> Files::WriteAllText(const Path& path, std::string_view text) {
    return WriteAllBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

Result<std::vector<std::uint8_t>> Files::ReadAllBytes(const Path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return NotAFile(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{ErrnoText("Could not read", path)};
    const auto size = fs::file_size(path, error);
    if (error) return Failure{"Could not read " + path.string() + ": " + error.message()};
    std::vector<std::uint8_t> bytes(size);
    // A file that shrank after its size was taken fails here instead of coming back padded with
    // zeros; one that grew is cut at the size taken.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return Failure{ErrnoText("Could not read", path)};
    }
    return bytes;
}

Result<std::string> Files::ReadAllText(const Path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return NotAFile(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{ErrnoText("Could not read", path)};
    std::ostringstream text;
    text << in.rdbuf();
    // Only the input stream is checked: an empty file inserts nothing, which sets the fail bit on
    // `text` although an empty string is the right answer.
    if (in.bad()) return Failure{ErrnoText("Could not read", path)};
    return std::move(text).str();
}

Result<std::string> Files::ReadAllText(const Path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return NotAFile(path);
    const auto size = fs::file_size(path, error);
    if (error) return Failure{"Could not read " + path.string() + ": " + error.message()};
    if (size > maxBytes) {
        return Failure{"Could not read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes"};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{ErrnoText("Could not read", path)};
    // At most one byte past the limit, so that a file that grew since its size was taken is
    // still refused without being read whole.
    std::string text(static_cast<std::size_t>(maxBytes < size + 1 ? maxBytes + 1 : size + 1), '\0');
    // The buffer is one byte larger than the size taken, so this read normally ends early and sets
    // the fail bit. That is why only bad() counts as an error and gcount() gives the real length.
    // With size and limit both 10, 11 bytes are asked for, and receiving all 11 means the file
    // grew too large.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return Failure{ErrnoText("Could not read", path)};
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
        return Failure{"Could not read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes"};
    }
    return text;
}

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing.
bool Files::Exists(const Path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool Files::IsDirectory(const Path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

Result<> Files::CreateDirectories(const Path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return Failure{"Could not create the folder " + path.string() + ": " + error.message()};
    return {};
}

Result<> Files::DeleteFile(const Path& path) {
    std::error_code error;
    // Refused explicitly, because fs::remove would delete an empty folder.
    if (fs::is_directory(path, error)) return Failure{"Could not delete " + path.string() + ": it is a folder"};
    const bool removed = fs::remove(path, error);
    if (error) return Failure{"Could not delete " + path.string() + ": " + error.message()};
    // A file that was already gone is a success but leaves no event, since nothing was deleted.
    if (removed) EmitFileEvent("delete", path);
    return {};
}

Result<> Files::DeleteDirectory(const Path& path) {
    std::error_code error;
    // Looks at the path itself without following a link, so a symbolic link to a folder is refused
    // and the folder behind it keeps its contents.
    const auto status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return {};
    if (!fs::is_directory(status)) return Failure{"Could not delete " + path.string() + ": it is not a folder"};
    fs::remove_all(path, error);
    if (error) return Failure{"Could not delete " + path.string() + ": " + error.message()};
    EmitFileEvent("delete", path);
    return {};
}

// Compares the paths by their text alone, without resolving links. With the data folder /data,
// "/data/a/../b.txt" gives "b.txt", while "/other/x" would give "../other/x" and so comes back as
// it was passed.
std::string Files::RelativeToDataFolder(const Path& path) {
    std::error_code error;
    const fs::path full = fs::absolute(path, error).lexically_normal();
    if (error) return path.generic_string();
    fs::path data;
    {
        std::lock_guard lock(State().mutex);
        // Reads the state directly because DataFolder() would also create the folder, which naming
        // a path should not do.
        if (!State().dataFolder) State().dataFolder = DefaultDataFolder();
        data = *State().dataFolder;
    }
    fs::path base = fs::absolute(data, error).lexically_normal();
    if (error) return path.generic_string();
    // "/data/" would otherwise end in an empty element that no child path shares.
    if (base.has_parent_path() && base.filename().empty()) base = base.parent_path();
    const fs::path relative = full.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") return path.generic_string();
    return relative.generic_string();
}

// An empty function removes the hook.
void Files::SetWriteHookForTests(std::function<void(WriteStage)> hook) {
    std::lock_guard lock(State().mutex);
    State().writeHook = std::move(hook);
}

}  // namespace kesto::engine
