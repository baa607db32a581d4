#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Result.h"

namespace kesto::engine {

// A file written piece by piece under a short temporary name in its target's folder and put in
// place as a whole: readers of the target see the old file or the new one, never a part. Until
// Commit, the bytes are only in the temporary, which the destructor deletes, so a write that
// fails or is given up leaves nothing behind; one cut short by a kill leaves a temporary that
// Files::RemoveStaleTemporaries recognises. One thread at a time.
class StagedFile {
public:
    using Path = std::filesystem::path;

    // Opens a new temporary beside `target`; the target's folder must exist.
    static Result<std::unique_ptr<StagedFile>> Create(const Path& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Adds the bytes at the end. A failed write (the disk full, the file-size limit reached)
    // deletes the temporary; every later call fails.
    Result<> Append(std::span<const std::uint8_t> bytes);
    // Flushes the bytes to the disk and renames the temporary over the target, then makes the
    // rename durable. On failure the temporary is deleted and the target is as it was.
    Result<> Commit();

    const Path& Target() const { return target_; }
    const Path& TemporaryPath() const { return temporary_; }
    std::uint64_t Size() const { return size_; }

    // The temporary's name for a target's file name: short whatever the target's length, since
    // a name may hold at most 255 bytes. ".<start of the name>.tmp-<pid>-<counter>".
    static std::string TemporaryName(const std::string& targetName);

private:
    StagedFile(Path target, Path temporary, int fd);
    // Closes and deletes the temporary, keeping `reason` as the answer of every later call.
    Failure Fail(const std::string& reason);

    Path target_;
    Path temporary_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string failure_;
    bool committed_ = false;
};

}  // namespace kesto::engine
