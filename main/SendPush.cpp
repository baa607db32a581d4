/*
 * Reads one push message from a file, validates it with the inbox's own parser and hands the text
 * on by one of two routes. Without a broker address the text becomes a file in the data folder's
 * inbox; with one it is published over MQTT. Both routes turn failure into a line on standard
 * error and exit code 2.
 */
#include "main/SendPush.h"

#include <iostream>
#include <optional>

#include "config/OperatorConfig.h"
#include "engine/store/Files.h"
#include "main/PushBroker.h"
#include "push/CloudMessaging.h"
#include "sdk/messaging/MqttPublisher.h"
#include "sdk/messaging/PushInbox.h"

namespace kesto {

using sdk::messaging::PushInbox;

namespace {

int PutIntoInbox(const std::string& text, const std::filesystem::path& dataFolder) {
    std::string error;
    const auto written = PushInbox::Write(dataFolder / PushInbox::FOLDER_NAME, text, error);
    if (!written) {
        std::cerr << "kesto-rhymes: cannot put the message into the push inbox: " << error << "\n";
        return 2;
    }
    std::cout << "kesto-rhymes: message queued as " << written->string() << "\n";
    return 0;
}

// The given address replaces only the configured url; login, CA file and topic prefix stay the
// operator's. OperatorConfig::Current() is read here, so the configuration must be loaded before
// the call.
int PublishToBroker(const std::string& text, const std::string& brokerUrl) {
    sdk::messaging::BrokerSettings settings = PushBroker(OperatorConfig::Current());
    settings.url = brokerUrl;
    const std::string topic = settings.topicPrefix + CloudMessaging::TOPIC;
    if (auto published = sdk::messaging::MqttPublisher::Publish(settings, topic, {text}); !published) {
        std::cerr << "kesto-rhymes: the message was not published: " << published.Error() << "\n";
        return 2;
    }
    std::cout << "kesto-rhymes: message published to " << topic << "\n";
    return 0;
}

}  // namespace

int SendPush(const std::string& messageFile, const std::filesystem::path& dataFolder, const std::string& brokerUrl) {
    // No larger than the inbox takes, and checked before anything is read.
    const auto text = engine::Files::ReadAllText(messageFile, PushInbox::MAX_FILE_BYTES);
    if (!text) {
        std::cerr << "kesto-rhymes: " << text.Error() << "\n";
        return 2;
    }
    // Checked here, so that the sender hears of a mistake at once rather than from the app's log.
    std::string error;
    // The parsed result is used only as a yes or no: the original text is what goes on, byte for
    // byte.
    if (!PushInbox::Parse(*text, error)) {
        std::cerr << "kesto-rhymes: " << messageFile << " is not a push message: " << error << "\n";
        return 2;
    }
    // An empty address selects the inbox, which is the default in the header.
    return brokerUrl.empty() ? PutIntoInbox(*text, dataFolder) : PublishToBroker(*text, brokerUrl);
}

}  // namespace kesto
