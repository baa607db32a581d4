// Push message files as the inbox reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/messaging/PushInbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    kesto::sdk::messaging::PushInbox::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
