#pragma once

#include <optional>
#include <string>

#include "sdk/messaging/MessagingErrorCode.h"

namespace kesto::sdk::messaging {

// One reason a task faulted: its text, and the messaging error code when the error is the
// messaging service's own.
struct TaskError {
    std::string message;
    std::optional<MessagingErrorCode> code;
};

}  // namespace kesto::sdk::messaging
