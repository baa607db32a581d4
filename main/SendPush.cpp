#include "main/SendPush.h"

#include <iostream>
#include <optional>

#include "engine/store/Files.h"
#include "sdk/messaging/PushInbox.h"

namespace kesto {

using sdk::messaging::PushInbox;

int SendPush(const std::string& messageFile, const std::filesystem::path& dataFolder) {
    // No larger than the inbox takes, and checked before anything is read.
    const auto text = engine::Files::ReadAllText(messageFile, PushInbox::MAX_FILE_BYTES);
    if (!text) {
        std::cerr << "kesto-rhymes: " << text.Error() << "\n";
        return 2;
    }
    // Checked here, so that the sender hears of a mistake at once rather than from the app's log.
    std::string error;
    if (!PushInbox::Parse(*text, error)) {
        std::cerr << "kesto-rhymes: " << messageFile << " is not a push message: " << error << "\n";
        return 2;
    }
    const auto written = PushInbox::Write(dataFolder / PushInbox::FOLDER_NAME, *text, error);
    if (!written) {
        std::cerr << "kesto-rhymes: cannot put the message into the push inbox: " << error << "\n";
        return 2;
    }
    std::cout << "kesto-rhymes: message queued as " << written->string() << "\n";
    return 0;
}

}  // namespace kesto
