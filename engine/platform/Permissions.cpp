/*
 * Answers permission calls from two preset results, one for checks and one for requests, without
 * asking any system. Both start as granted, and SetAnswers or the scenario command replaces them
 * for every permission alike, since the permission's name goes only into the trace. The answers
 * are one static shared by all callers, with no lock around it.
 */
#include "engine/platform/Permissions.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/platform/Scenario.h"

namespace kesto::engine {

namespace {

struct Answers {
    PermissionResult check = PermissionResult::Granted;
    PermissionResult request = PermissionResult::Granted;
};

Answers& Current() {
    static Answers answers;
    return answers;
}

// An unknown word gives nullopt, which is how the scenario command's usage check recognises it.
std::optional<PermissionResult> FromWord(const std::string& word) {
    if (word == "grant") return PermissionResult::Granted;
    if (word == "deny") return PermissionResult::Denied;
    if (word == "ask") return PermissionResult::ShouldAsk;
    return std::nullopt;
}

void TraceCall(const char* op, const std::string& permission, std::optional<PermissionResult> result) {
    if (!Trace::IsListening()) return;
    Trace::Json event{{"ev", "permission"}, {"op", op}};
    if (!permission.empty()) event["permission"] = permission;
    if (result) event["result"] = Permissions::ResultName(*result);
    Trace::Emit(std::move(event));
}

}  // namespace

PermissionResult Permissions::Check(const std::string& permission) {
    const PermissionResult result = Current().check;
    TraceCall("check", permission, result);
    return result;
}

// After "permission deny grant", Check gives Denied until the first Request and Granted from then
// on. A request that is not granted leaves the check answer as it was.
std::shared_ptr<PermissionRequest> Permissions::Request(const std::string& permission) {
    const PermissionResult result = Current().request;
    TraceCall("request", permission, result);
    // Android remembers a grant: later checks see it.
    if (result == PermissionResult::Granted) Current().check = PermissionResult::Granted;
    return std::make_shared<PermissionRequest>(result);
}

void Permissions::OpenAppSettings() { TraceCall("open_settings", "", std::nullopt); }

void Permissions::SetAnswers(PermissionResult check, PermissionResult request) { Current() = {check, request}; }

void Permissions::Reset() { Current() = {}; }

const char* Permissions::ResultName(PermissionResult result) {
    switch (result) {
        case PermissionResult::Denied: return "denied";
        case PermissionResult::Granted: return "granted";
        case PermissionResult::ShouldAsk: return "ask";
    }
    // Reached only by a value outside the enum.
    return "denied";
}

void Permissions::RegisterScenarioCommand() {
    Scenario::RegisterCommand(
        "permission",
        [](const std::vector<std::string>& a) {
            const bool fit = (a.size() == 1 || a.size() == 2) && FromWord(a[0]) && (a.size() == 1 || FromWord(a[1]));
            return Scenario::CheckUsage(fit, "permission grant|deny|ask [grant|deny|ask]");
        },
        [](const Scenario::Command& c) {
            // The dereference needs a word that the usage check accepts.
            const PermissionResult check = *FromWord(c.args[0]);
            // One word sets both answers: "ask" alone makes checks and requests give ShouldAsk.
            SetAnswers(check, c.args.size() == 2 ? *FromWord(c.args[1]) : check);
            return Result<>();
        });
}

}  // namespace kesto::engine
