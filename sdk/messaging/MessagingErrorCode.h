#pragma once

#include <optional>
#include <string>

namespace kesto::sdk::messaging {

// Why the messaging service refused an operation. Errors that carry one of these are the
// service's own; any other error (a lost connection, a crash in the service) carries none.
enum class MessagingErrorCode { Unknown, InvalidTopic, NotRegistered, Unavailable, TooManySubscriptions };

// The code's name as it is written in logs and scenarios ("InvalidTopic").
std::string ErrorCodeName(MessagingErrorCode code);
// The code of that name, or absent.
std::optional<MessagingErrorCode> ErrorCodeFromName(const std::string& name);

}  // namespace kesto::sdk::messaging
