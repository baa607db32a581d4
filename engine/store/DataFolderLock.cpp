#include "engine/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace kesto::engine {

Result<std::unique_ptr<DataFolderLock>> DataFolderLock::Acquire(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FILE_NAME;
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return Failure{"cannot open " + file.string() + ": " + std::strerror(errno)};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        Failure failure{errno == EWOULDBLOCK ? "another instance is already using the data folder " + folder.string()
                                             : "cannot lock " + file.string() + ": " + std::strerror(errno)};
        ::close(descriptor);
        return failure;
    }
    // Who holds it, for a later start that wants to tell the running instance something.
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool written = ::ftruncate(descriptor, 0) == 0 &&
                         ::pwrite(descriptor, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    (void)written;  // the lock holds all the same; only the hint for a later start would be missing
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor));
}

std::optional<int> DataFolderLock::Owner(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FILE_NAME;
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    char text[32] = {};
    const ssize_t length = ::read(descriptor, text, sizeof(text) - 1);
    // A lock that can be taken is held by nobody, whatever the file says.
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    if (!held || length <= 0) return std::nullopt;
    int pid = 0;
    const auto [end, error] = std::from_chars(text, text + length, pid);
    if (error != std::errc() || pid <= 1) return std::nullopt;
    return pid;
}

DataFolderLock::~DataFolderLock() { ::close(descriptor); }

}  // namespace kesto::engine
