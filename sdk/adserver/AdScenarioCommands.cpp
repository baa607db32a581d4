#include "sdk/adserver/AdScenarioCommands.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/platform/Scenario.h"
#include "sdk/adserver/AdKind.h"
#include "sdk/adserver/AdScreen.h"
#include "sdk/adserver/AdServer.h"

namespace kesto::sdk::adserver {

using engine::Scenario;

namespace {

// Both usage texts below spell these names out again, so a change here has to be made there too.
constexpr std::array<const char*, 5> NETWORKS = {"admob", "adex", "readadex", "superawesome", "kidoz"};

bool IsNetwork(const std::string& name) {
    return std::any_of(NETWORKS.begin(), NETWORKS.end(), [&](const char* known) { return name == known; });
}

engine::Result<> CheckAd(const std::vector<std::string>& args) {
    const bool fit = args.size() == 3 && IsNetwork(args[0]) && ParseAdKind(args[1]) &&
                     (args[2] == "loaded" || args[2] == "failed" || args[2] == "close");
    return Scenario::CheckUsage(
        fit, "ad admob|adex|readadex|superawesome|kidoz banner|interstitial|reward loaded|failed|close");
}

engine::Result<> RunAd(const Scenario::Command& command) {
    const std::string& network = command.args[0];
    // Relies on CheckAd having accepted the arguments: an unknown kind would leave the optional
    // empty.
    const AdKind kind = *ParseAdKind(command.args[1]);
    const std::string& what = command.args[2];
    if (what == "close") {
        if (!AdScreen::CloseFullScreen(network, kind)) {
            return engine::Failure{"no " + command.args[1] + " of " + network + " is up"};
        }
    } else if (!AdServer::AnswerNow(network, kind, what == "loaded")) {
        return engine::Failure{"no " + command.args[1] + " request of " + network + " is open"};
    }
    // Answers and close callbacks are queued for the next frame at the earliest; this frame
    // delivers them.
    Scenario::RunFrames(1);
    return {};
}

engine::Result<> CheckFill(const std::vector<std::string>& args) {
    const bool fit = args.size() == 2 && IsNetwork(args[0]) && (args[1] == "on" || args[1] == "off");
    return Scenario::CheckUsage(fit, "adfill admob|adex|readadex|superawesome|kidoz on|off");
}

engine::Result<> RunFill(const Scenario::Command& command) {
    // Affects only how later requests are decided, so no frame needs to run.
    AdServer::SetFill(command.args[0], command.args[1] == "on");
    return {};
}

}  // namespace

void AdScenarioCommands::Register() {
    Scenario::RegisterCommand("ad", CheckAd, RunAd);
    Scenario::RegisterCommand("adfill", CheckFill, RunFill);
}

}  // namespace kesto::sdk::adserver
