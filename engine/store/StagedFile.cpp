#include "engine/store/StagedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kesto::engine {

namespace {

// Enough of the target's name to tell whose temporary it is; the rest of the name is the
// writer's id, so the whole stays far below the 255-byte limit of a file name.
constexpr std::size_t NAME_START_BYTES = 40;

std::atomic<unsigned> temporaryCounter{0};

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// The first `limit` bytes of `name`, not cutting a UTF-8 character in two.
std::string StartOf(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// Makes the rename itself durable; a failure here does not undo a finished write.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string StagedFile::TemporaryName(const std::string& targetName) {
    return "." + StartOf(targetName, NAME_START_BYTES) + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(temporaryCounter++);
}

Result<std::unique_ptr<StagedFile>> StagedFile::Create(const Path& target) {
    if (target.filename().empty()) return Failure{"Could not write " + target.string() + ": no file name"};
    const Path folder = target.has_parent_path() ? target.parent_path() : Path(".");
    const Path temporary = folder / TemporaryName(target.filename().string());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Failure{ErrnoText("Could not write", target)};
    return std::unique_ptr<StagedFile>(new StagedFile(target, temporary, fd));
}

StagedFile::StagedFile(Path target, Path temporary, int fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}

StagedFile::~StagedFile() {
    if (committed_) return;
    if (fd_ >= 0) ::close(fd_);
    if (failure_.empty()) ::unlink(temporary_.c_str());
}

Failure StagedFile::Fail(const std::string& reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    failure_ = reason;
    return Failure{reason};
}

Result<> StagedFile::Append(std::span<const std::uint8_t> bytes) {
    if (!failure_.empty()) return Failure{failure_};
    if (committed_) return Failure{"Could not write " + target_.string() + ": already in place"};
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // With SIGXFSZ ignored, the file-size limit is EFBIG here like any other failed write.
        if (n < 0) return Fail(ErrnoText("Could not write", target_));
        written += static_cast<std::size_t>(n);
    }
    size_ += written;
    return {};
}

Result<> StagedFile::Commit() {
    if (!failure_.empty()) return Failure{failure_};
    if (committed_) return {};
    if (::fsync(fd_) != 0) return Fail(ErrnoText("Could not write", target_));
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return Fail(ErrnoText("Could not write", target_));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(ErrnoText("Could not replace", target_));
    committed_ = true;
    SyncFolder(target_.has_parent_path() ? target_.parent_path() : Path("."));
    return {};
}

}  // namespace kesto::engine
