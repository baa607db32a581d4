#pragma once

#include "config/OperatorConfig.h"
#include "sdk/messaging/BrokerSettings.h"

namespace kesto {

// The push broker as the operator's configuration names it.
sdk::messaging::BrokerSettings PushBroker(const OperatorConfig& config);

}  // namespace kesto
