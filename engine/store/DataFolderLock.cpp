/*
 * Guards a folder with a non-blocking flock whose lifetime is that of one open descriptor: Acquire
 * takes it, and the destructor's close lets it go, leaving the file in place.
 */
#include "engine/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kesto::engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path file = folder / FILE_NAME;
    // O_CLOEXEC keeps a program started by this process from inheriting the descriptor, which
    // would hold the lock after this object is gone.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // The message is built before close, which may overwrite errno.
        error = errno == EWOULDBLOCK ? "another instance is already using the data folder " + folder.string()
                                     : "cannot lock " + file.string() + ": " + std::strerror(errno);
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor));
}

DataFolderLock::~DataFolderLock() { ::close(descriptor); }

}  // namespace kesto::engine
