#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace kesto::engine {

// Keeps a second instance of the app off a data folder that one already uses: two instances on
// one preference store lose each other's writes. The lock is an advisory lock on a file in the
// folder, held for the life of this object and dropped by the system when the process ends, even
// by a crash, so a stale file never keeps the app from starting.
class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = ".instance.lock";

    // The lock (never null), or why not: another instance holds it, or the file cannot be opened.
    // The holder writes its process id into the file.
    static Result<std::unique_ptr<DataFolderLock>> Acquire(const std::filesystem::path& folder);
    // The process that holds the lock of `folder`; absent when nobody holds it or the file names
    // no process.
    static std::optional<int> Owner(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int descriptor) : descriptor(descriptor) {}
    int descriptor;
};

}  // namespace kesto::engine
