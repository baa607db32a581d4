#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesto::sdk::messaging {

// The part of a message that a device shows as a notification.
struct Notification {
    std::string title;
    std::string body;
};

// One push message as the app receives it. `data` keeps its pairs in the order the sender gave
// them.
struct Message {
    std::string from;
    std::string link;
    std::optional<Notification> notification;
    std::vector<std::pair<std::string, std::string>> data;
};

struct MessageReceivedEventArgs {
    Message message;
};

// The device's registration token: who the service delivers to.
struct TokenReceivedEventArgs {
    std::string token;
};

}  // namespace kesto::sdk::messaging
