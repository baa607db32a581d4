#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace kesto::engine {

class StagedFile;

// The points inside a whole-file write at which a test may stop the process, to show that a
// crash never leaves a partly written file under the target's name.
enum class WriteStage { PartlyWritten, BeforeRename };

// The app's persistent files. Operations that can fail return a Result with the reason, and
// never throw. Any thread.
class Files {
public:
    using Path = std::filesystem::path;

    // The persistent data folder: DefaultDataFolder unless set. Created when missing.
    static void SetDataFolder(const Path& folder);
    static Path DataFolder();
    // The one rule for the data folder: $XDG_DATA_HOME when it is an absolute path (the XDG rules
    // call a relative one invalid), else $HOME/.local/share (the account's home when HOME is
    // unset), plus the app's data-folder name (Application::Identity). Not created.
    static Path DefaultDataFolder();
    // The user's configuration folder of an app by the same rule: $XDG_CONFIG_HOME when
    // absolute, else $HOME/.config, plus `name`. Not created.
    static Path ConfigFolder(const std::string& name);

    // Read-only content shipped beside the data: by default <data folder>/StreamingAssets.
    static void SetStreamingAssetsFolder(const Path& folder);
    // Forgets both folders set above, back to the defaults (read from the environment anew).
    static void UseDefaultFolders();
    static Path StreamingAssetsFolder();

    // Replaces the whole file: the bytes go to a temporary file in the same folder, are flushed
    // to the disk and then renamed over the target, so readers see the old file or the new one,
    // never a part. The target's folder must exist.
    static Result<> WriteAllBytes(const Path& path, std::span<const std::uint8_t> bytes);
    static Result<> WriteAllText(const Path& path, std::string_view text);
    // WriteAllBytes on the file-writing thread, for a write too long for a frame (a downloaded
    // video and its flush to the disk). `done` gets the outcome on the UI thread, through the
    // main-thread queue, in the order the writes were asked for. A frame on the virtual clock
    // waits for a write in progress (the frame gate), so headless runs stay reproducible. UI
    // thread.
    static void WriteAllBytesInBackground(const Path& path, std::vector<std::uint8_t> bytes,
                                          std::function<void(Result<>)> done);
    // Puts a file written piece by piece (a video streamed to the disk as it arrived) in place on
    // the file-writing thread: `check` (may be empty) looks at the finished temporary first and
    // may refuse it, then the file is flushed and renamed over its target. A refused or failed
    // file is deleted. `done` gets the outcome as for WriteAllBytesInBackground, in the same
    // order as those writes. UI thread.
    static void CommitInBackground(std::unique_ptr<StagedFile> file, std::function<Result<>(const Path&)> check,
                                   std::function<void(Result<>)> done);
    // Writes too long for a frame, made on the file-writing thread (pictures encoded and written
    // one after another), in order with the other background writes. `job` runs there and
    // writes through the function it is given, which writes a whole file as WriteAllBytes does.
    // The trace events of the files written, then `done` with the job's outcome, come on the UI
    // thread through the main-thread queue. The frame gate is held as for
    // WriteAllBytesInBackground. UI thread.
    using FileWrite = std::function<Result<>(const Path&, std::span<const std::uint8_t>)>;
    static void WriteInBackground(std::function<Result<>(const FileWrite&)> job, std::function<void(Result<>)> done);
    // Blocks until every background write asked for so far has ended: at shutdown nothing that
    // was downloaded is lost. UI thread.
    static void FinishBackgroundWrites();

    // Deletes, directly inside `folder`, the temporary files of whole-file writes that a process
    // which is gone (killed, crashed, the device switched off) left behind; temporaries of a
    // process still running are kept. Returns the files deleted; one that cannot be deleted is
    // logged and left.
    static std::vector<Path> RemoveStaleTemporaries(const Path& folder);

    // Absent or unreadable: a failure that says which.
    static Result<std::vector<std::uint8_t>> ReadAllBytes(const Path& path);
    static Result<std::string> ReadAllText(const Path& path);
    // The same for a file from outside the app, which could be of any size: one larger than
    // `maxBytes` is refused before anything is read.
    static Result<std::string> ReadAllText(const Path& path, std::uintmax_t maxBytes);

    static bool Exists(const Path& path);
    static bool IsDirectory(const Path& path);
    // Creates the folder and any missing parents; an existing folder is success.
    static Result<> CreateDirectories(const Path& path);
    // A file that is not there is success: there is nothing left to delete.
    static Result<> DeleteFile(const Path& path);
    // Deletes the folder with everything in it; a folder that is not there is success.
    static Result<> DeleteDirectory(const Path& path);

    // `path` relative to the data folder ("PlayLocalFolder/ab12/ab12.mp4"), or unchanged when
    // it lies outside of it.
    static std::string RelativeToDataFolder(const Path& path);

    // Tests only: called at each stage of every whole-file write (empty function: none).
    static void SetWriteHookForTests(std::function<void(WriteStage)> hook);
};

}  // namespace kesto::engine
