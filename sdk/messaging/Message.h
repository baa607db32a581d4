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
    // Names this message for its whole life, also when it is delivered again after a kill, so that
    // a repeat can be told from a new message. Empty when the sender gave none.
    std::string messageId;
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
