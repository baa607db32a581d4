#pragma once

namespace kesto::sdk::adserver {

// The scenario commands of the ad stand-ins:
//   ad NETWORK KIND loaded|failed   answer the oldest open request of that network and kind now
//   ad NETWORK KIND close           close the full-screen ad of that network and kind that is up
//   adfill NETWORK on|off           fill every request of that network from now on, or none
// Each runs one frame, so an answer has arrived when the next command starts.
class AdScenarioCommands {
public:
    static void Register();
};

}  // namespace kesto::sdk::adserver
