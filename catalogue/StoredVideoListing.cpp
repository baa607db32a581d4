/*
 * Reads the names of the stored videos from disk once and answers later look-ups from memory. The
 * constructor collects the regular files one folder level below the video folder, then installs
 * itself as the current listing, which the static look-up consults. The destructor hands that
 * place back to the listing before it, so nested listings must end in reverse order of creation.
 */
#include "catalogue/StoredVideoListing.h"

#include <filesystem>

#include "catalogue/FileUtils.h"
#include "engine/platform/Application.h"

namespace kesto {

namespace fs = std::filesystem;

namespace {

constexpr char SEPARATOR = fs::path::preferred_separator;

StoredVideoListing* current = nullptr;

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

}  // namespace

StoredVideoListing::StoredVideoListing()
    : prefix(engine::Application::PersistentDataPath() + SEPARATOR + FileUtils::VIDEO_FOLDER + SEPARATOR),
      outer(current) {
    std::error_code error;
    // A folder that cannot be read lists nothing: its videos count as not stored, as a failed
    // look-up on the disk would.
    for (fs::directory_iterator folder(prefix, error), end; !error && folder != end; folder.increment(error)) {
        std::error_code kindError;
        if (!folder->is_directory(kindError)) continue;
        const std::string name = folder->path().filename().string();
        // A separate error code, so that one unreadable folder ends only its own loop and the
        // folders after it are still read.
        std::error_code innerError;
        for (fs::directory_iterator file(folder->path(), innerError); !innerError && file != end;
             file.increment(innerError)) {
            if (file->is_regular_file(kindError)) files.insert(name + SEPARATOR + file->path().filename().string());
        }
    }
    current = this;
}

StoredVideoListing::~StoredVideoListing() { current = outer; }

bool StoredVideoListing::Exists(const std::string& path) {
    if (!current || !path.starts_with(current->prefix)) return IsRegularFile(path);
    // With the prefix cut off, "<prefix>a/b.mp4" is looked up as "a/b.mp4", the form the
    // constructor stored.
    return current->files.contains(std::string_view(path).substr(current->prefix.size()));
}

}  // namespace kesto
