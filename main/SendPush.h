#pragma once

#include <filesystem>
#include <string>

namespace kesto {

// `kesto-rhymes --send-push FILE`: checks the message file and puts a copy into the push inbox
// of the data folder, where a running app picks it up within about a second (or the next run,
// once it listens). With `brokerUrl` (`--broker URL`) it publishes the message instead, to the
// configured topic prefix + "kesto_all" at that broker, with the login and CA file of the
// operator's configuration. Returns the exit code: 0, or 2 after a message on standard error
// (a malformed file, an unreachable or refusing broker).
int SendPush(const std::string& messageFile, const std::filesystem::path& dataFolder,
             const std::string& brokerUrl = "");

}  // namespace kesto
