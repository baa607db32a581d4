#include "scenes/PushScenarioCommands.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Scenario.h"
#include "sdk/messaging/LocalMessagingService.h"
#include "sdk/messaging/MqttMessagingService.h"

namespace kesto::scenes {

using engine::Scenario;
using sdk::messaging::LocalMessagingService;
using Args = std::vector<std::string>;
using Operation = LocalMessagingService::Operation;
using Outcome = LocalMessagingService::Outcome;

namespace {

// How long `push` waits for the stand-in's thread to hand the message over; only a hung
// listener takes this long.
constexpr std::chrono::seconds HANDOVER_LIMIT{10};

// The answer the words ask for, or absent when they do not make one.
std::optional<LocalMessagingService::Answer> ParseAnswer(Operation operation, const Args& args) {
    // One word names the answer; a second is accepted only after "fail", as its error code.
    if (args.empty() || args.size() > 2) return std::nullopt;
    LocalMessagingService::Answer answer;
    const std::string& word = args[0];
    if (word == "fail") {
        answer.outcome = Outcome::Fault;
        if (args.size() == 2) {
            answer.code = sdk::messaging::ErrorCodeFromName(args[1]);
            // An unknown code rejects the whole command, while a bare "fail" is valid and leaves
            // the code as it was.
            if (!answer.code) return std::nullopt;
        }
        return answer;
    }
    if (args.size() != 1) return std::nullopt;
    if (word == "cancel") {
        answer.outcome = Outcome::Cancel;
    } else if (operation == Operation::Subscribe && word == "complete") {
        answer.outcome = Outcome::Complete;
    } else if (operation == Operation::Check && word == "available") {
        answer.status = sdk::messaging::DependencyStatus::Available;
    } else if (auto status = sdk::messaging::DependencyStatusFromName(word); operation == Operation::Check && status) {
        // The name is looked up for subscriptions too, but the operation test keeps a status word
        // from being accepted there.
        answer.status = *status;
    } else {
        return std::nullopt;
    }
    return answer;
}

// Writes `error` only when it returns null, so callers test the pointer first.
std::shared_ptr<LocalMessagingService> StandIn(std::string& error) {
    const auto current = sdk::messaging::MessagingService::Current();
    auto service = std::dynamic_pointer_cast<LocalMessagingService>(current);
    // With a broker, the stand-in sits behind it and still delivers the scenario's messages.
    if (auto broker = std::dynamic_pointer_cast<sdk::messaging::MqttMessagingService>(current))
        service = broker->Local();
    if (!service) error = "the messaging service of this run is not the local stand-in";
    return service;
}

// The message the words describe: title, body, from and link by name, every other pair data.
sdk::messaging::Message ParseMessage(const Args& args) {
    // Each word is split at its first "=", so "note=a=b" gives key "note" and value "a=b". A
    // repeated title, body, from or link keeps the last value; repeated data keys are all appended
    // in order.
    sdk::messaging::Message message;
    for (const std::string& arg : args) {
        const auto equals = arg.find('=');
        const std::string key = arg.substr(0, equals);
        const std::string value = arg.substr(equals + 1);
        if (key == "title" || key == "body") {
            // Created on the first title or body, even an empty one, so a message of data pairs
            // alone gets no notification here.
            if (!message.notification) message.notification.emplace();
            (key == "title" ? message.notification->title : message.notification->body) = value;
        } else if (key == "from") {
            message.from = value;
        } else if (key == "link") {
            message.link = value;
        } else {
            message.data.emplace_back(key, value);
        }
    }
    return message;
}

// An empty value passes, an empty key does not. With no words at all the check succeeds and a
// message without any pairs is delivered.
engine::Result<> CheckPush(const Args& args) {
    for (const std::string& arg : args) {
        const auto equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            return engine::Failure{"usage: push [title=..] [body=..] [from=..] [link=..] KEY=VALUE ... ('" + arg +
                                   "' is not KEY=VALUE)"};
        }
    }
    return {};
}

engine::Result<> RunPush(const Scenario::Command& command) {
    std::string error;
    auto service = StandIn(error);
    if (!service) return engine::Failure{error};
    std::shared_future<void> handedOver = service->Deliver(ParseMessage(command.args));
    // Blocks this thread until the handover, so the frame below runs only after the message has
    // arrived.
    if (handedOver.wait_for(HANDOVER_LIMIT) != std::future_status::ready) {
        return engine::Failure{"the message was not handed over"};
    }
    // The frame in which the UI thread takes the message's dialog and link.
    Scenario::RunFrames(1);
    return {};
}

// `usage` is captured as a bare pointer, so it must outlive the registration; string literals do.
void RegisterAnswer(const char* name, Operation operation, const char* usage) {
    Scenario::RegisterCommand(
        name,
        [operation, usage](const Args& args) {
            return Scenario::CheckUsage(ParseAnswer(operation, args).has_value(), usage);
        },
        [operation](const Scenario::Command& command) -> engine::Result<> {
            std::string error;
            auto service = StandIn(error);
            if (!service) return engine::Failure{error};
            // Dereferenced without a test: this holds because the check above accepts only words
            // that parse for the same operation.
            service->SetAnswer(operation, *ParseAnswer(operation, command.args));
            return {};
        });
}

}  // namespace

void PushScenarioCommands::Register() {
    Scenario::RegisterCommand("push", CheckPush, RunPush);
    RegisterAnswer("push-subscribe", Operation::Subscribe, "push-subscribe complete|fail [CODE]|cancel");
    RegisterAnswer("push-check", Operation::Check, "push-check available|STATUS|fail [CODE]|cancel");
}

}  // namespace kesto::scenes
