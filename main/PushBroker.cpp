/*
 * Copies the push address, CA file, login and topic prefix unchanged from the operator's
 * configuration into a fresh settings object, field by field.
 */
#include "main/PushBroker.h"

namespace kesto {

sdk::messaging::BrokerSettings PushBroker(const OperatorConfig& config) {
    sdk::messaging::BrokerSettings settings;
    settings.url = config.pushBrokerUrl;
    settings.caFile = config.pushBrokerCaFile;
    settings.username = config.pushUsername;
    settings.password = config.pushPassword;
    settings.topicPrefix = config.pushTopicPrefix;
    return settings;
}

}  // namespace kesto
