#pragma once

#include <memory>
#include <string>

#include "engine/time/AsyncOperation.h"

namespace kesto::engine {

// The platform's answer about one runtime permission. ShouldAsk: not granted, and the user may
// still be asked (or dismissed the prompt without a final answer).
enum class PermissionResult { Denied, Granted, ShouldAsk };

// One request for a permission: done once the user has answered the prompt.
class PermissionRequest : public AsyncOperation {
public:
    explicit PermissionRequest(PermissionResult answer) : answer(answer) {}
    bool IsDone() const override { return true; }
    PermissionResult Result() const { return answer; }

private:
    PermissionResult answer;
};

// Runtime permissions (storage and the like). The desktop has none to ask for, so it answers
// Granted unless a scenario or a test sets other answers: one for checks and one for what the
// prompt of a request answers. Every call is a trace event ("permission"). UI thread only.
class Permissions {
public:
    static PermissionResult Check(const std::string& permission);
    // Shows the platform's prompt; the operation carries the user's answer. A routine waits for
    // it with co_await.
    static std::shared_ptr<PermissionRequest> Request(const std::string& permission);
    // Opens the app's page in the system settings, where the user can grant what was denied.
    static void OpenAppSettings();

    // The answers from now on, until set again or reset.
    static void SetAnswers(PermissionResult check, PermissionResult request);
    static void Reset();

    // The scenario command `permission grant|deny|ask [grant|deny|ask]`: the answer of checks,
    // and optionally a different answer of the prompt (the same by default).
    static void RegisterScenarioCommand();

    static const char* ResultName(PermissionResult result);
};

}  // namespace kesto::engine
