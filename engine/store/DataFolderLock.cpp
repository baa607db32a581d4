#include "engine/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor));
}

DataFolderLock::~DataFolderLock() { ::close(descriptor); }

}  // namespace kesto::engine
