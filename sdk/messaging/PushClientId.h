#pragma once

#include <filesystem>
#include <string>

namespace kesto::sdk::messaging {

// The name this install gives itself at the broker, so that the broker keeps its session (the
// subscription, and the messages sent while the connection was lost) from one connection to the
// next. It is drawn at random on first use and kept in the data folder; it is made from nothing
// on the device or about the user, and it is sent to the broker only: it never goes into a log
// line or the trace.
class PushClientId {
public:
    static constexpr const char* FILE_NAME = "push-client-id";

    // The id kept in `dataFolder`, made and stored when there is none (or the stored one is not
    // of our form). With an empty folder, or when the file cannot be written, a fresh id that
    // lasts for this run only.
    static std::string LoadOrCreate(const std::filesystem::path& dataFolder);

    // "kesto-" and 16 random hexadecimal digits: within the 23 characters every MQTT broker
    // must accept.
    static std::string Random();
    static bool IsOurForm(const std::string& id);
};

}  // namespace kesto::sdk::messaging
