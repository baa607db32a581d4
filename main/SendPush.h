#pragma once

#include <filesystem>
#include <string>

namespace kesto {

// `kesto-rhymes --send-push FILE`: checks the message file and puts a copy into the push inbox
// of the data folder, where a running app picks it up within about a second (or the next run,
// once it listens). Returns the exit code: 0, or 2 after a message on standard error.
int SendPush(const std::string& messageFile, const std::filesystem::path& dataFolder);

}  // namespace kesto
