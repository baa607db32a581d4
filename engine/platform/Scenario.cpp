#include "engine/platform/Scenario.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/Input.h"
#include "engine/platform/WindowBackend.h"

namespace kesto::engine {

namespace {

struct Entry {
    Scenario::Check check;
    Scenario::Action action;
};

std::map<std::string, Entry>& Commands();

Result<> ExpectCount(const std::vector<std::string>& args, std::size_t count, const std::string& usage) {
    return Scenario::CheckUsage(args.size() == count, usage);
}

// Zero passes, and so does a fraction, also for commands that count frames.
Result<> ExpectNumber(const std::vector<std::string>& args, const std::string& usage) {
    const auto number = args.size() == 1 ? Scenario::ParseNumber(args[0]) : std::nullopt;
    return Scenario::CheckUsage(number && *number >= 0, usage);
}

// A field value in `until`: numbers and booleans compare as JSON, everything else as text.
nlohmann::json FieldValue(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    if (auto number = Scenario::ParseNumber(text)) {
        if (std::floor(*number) == *number && text.find('.') == std::string::npos)
            return static_cast<long long>(*number);
        return *number;
    }
    return text;
}

struct UntilSpec {
    std::string event;
    nlohmann::json fields = nlohmann::json::object();
    double timeout = 30;
};

// Serves both as the check at load time and as the parser at run time. "until loaded id=3 timeout
// 5" gives the event loaded, the field id with the number 3, and 5 seconds.
Result<UntilSpec> ParseUntil(const std::vector<std::string>& args) {
    UntilSpec spec;
    if (args.empty()) return Failure{"usage: until EVENT [KEY=VALUE ...] [timeout SECONDS]"};
    spec.event = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "timeout") {
            auto seconds = i + 1 < args.size() ? Scenario::ParseNumber(args[i + 1]) : std::nullopt;
            // The number must exist, be positive and be the last word of the line.
            if (!seconds || *seconds <= 0 || i + 2 != args.size()) {
                return Failure{"timeout needs a number of seconds at the end of the line"};
            }
            spec.timeout = *seconds;
            break;
        }
        auto equals = args[i].find('=');
        // The first equals sign splits the word, so a value may contain more of them: q=a=b gives
        // the key q and the value a=b.
        if (equals == std::string::npos || equals == 0) return Failure{"expected KEY=VALUE, got '" + args[i] + "'"};
        spec.fields[args[i].substr(0, equals)] = FieldValue(args[i].substr(equals + 1));
    }
    return spec;
}

// Each field of the spec must be present and equal; further fields of the event are ignored.
bool Matches(const nlohmann::json& event, const UntilSpec& spec) {
    if (event.value("ev", "") != spec.event) return false;
    for (const auto& [key, value] : spec.fields.items()) {
        if (!event.contains(key)) return false;
        const auto& actual = event[key];
        if (actual == value) continue;
        // "3" matches 3.0, and a text value matches the text form of a number.
        if (actual.is_number() && value.is_number() && actual.get<double>() == value.get<double>()) continue;
        // A field written id=42 was parsed as a number, yet it should also match an event that
        // carries the text "42", so the number's text form is compared.
        if (actual.is_string() && !value.is_string() && actual.get<std::string>() == value.dump()) continue;
        return false;
    }
    return true;
}

// Runs frames until a matching event appears. The timeout counts scaled frames of the virtual
// clock, but never ends the wait before as many real seconds have passed: work on other threads
// (a video being opened, a transfer) runs on real time, and on the virtual clock frames can go
// by far faster than that work.
// Events since the previous `until` ended (or the run began): an `until` also finds what the
// commands before it caused, however quickly the answer came (a download that finished while a
// screenshot was taken).
// Trace listeners run on whichever thread emits (SDK callbacks, background work), so what they
// touch is locked, and held by the listener itself: one may still be running after it was removed.
class EventsSinceLastUntil {
public:
    static void Append(const nlohmann::json& event) {
        std::lock_guard guard(Lock());
        Events().push_back(event);
    }
    static void Clear() {
        std::lock_guard guard(Lock());
        Events().clear();
    }
    // Forgets the events up to and including the first that matches (all of them when none
    // does): those after it came later than what the `until` waited for, even in the same frame,
    // so the next `until` still finds them.
    static void DropThroughFirstMatch(const UntilSpec& spec) {
        std::lock_guard guard(Lock());
        auto& events = Events();
        const auto match =
            std::find_if(events.begin(), events.end(), [&](const auto& event) { return Matches(event, spec); });
        events.erase(events.begin(), match == events.end() ? match : std::next(match));
    }
    static bool AnyMatches(const UntilSpec& spec) {
        std::lock_guard guard(Lock());
        for (const auto& event : Events()) {
            if (Matches(event, spec)) return true;
        }
        return false;
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<nlohmann::json>& Events() {
        static std::vector<nlohmann::json> events;
        return events;
    }
};

Result<> RunUntil(const Scenario::Command& command) {
    const auto spec = std::make_shared<const UntilSpec>(*ParseUntil(command.args));
    auto seen = std::make_shared<std::atomic<bool>>(EventsSinceLastUntil::AnyMatches(*spec));
    int token = Trace::AddListener([spec, seen](const nlohmann::json& event) {
        if (Matches(event, *spec)) *seen = true;
    });
    const long long frameLimit = std::llround(spec->timeout / HeadlessBackend::VIRTUAL_FRAME_SECONDS);
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::duration<double>(spec->timeout);
    for (long long frame = 0; !*seen && !Application::IsQuitRequested(); ++frame) {
        if (frame >= frameLimit && std::chrono::steady_clock::now() >= realLimit) break;
        Engine::RunFrame();
        Engine::GetBackend()->WaitForNextFrame();
    }
    Trace::RemoveListener(token);
    EventsSinceLastUntil::DropThroughFirstMatch(*spec);
    if (*seen) return {};
    std::ostringstream message;
    message << "no '" << spec->event << "' event";
    if (!spec->fields.empty()) message << " with " << spec->fields.dump();
    message << " within " << spec->timeout << " s";
    return Failure{message.str()};
}

void RegisterBuiltIns(std::map<std::string, Entry>& commands) {
    commands["wait"] = {[](auto& a) { return ExpectNumber(a, "wait SECONDS"); },
                        [](const Scenario::Command& c) {
                            Scenario::RunSeconds(*Scenario::ParseNumber(c.args[0]));
                            return Result<>();
                        }};
    commands["frames"] = {[](auto& a) { return ExpectNumber(a, "frames N"); },
                          [](const Scenario::Command& c) {
                              Scenario::RunFrames(std::llround(*Scenario::ParseNumber(c.args[0])));
                              return Result<>();
                          }};
    commands["net"] = {
        [](auto& a) { return Scenario::CheckUsage(a.size() == 1 && (a[0] == "on" || a[0] == "off"), "net on|off"); },
        [](const Scenario::Command& c) {
            Application::ForceReachability(c.args[0] == "on" ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                             : NetworkReachability::NotReachable);
            return Result<>();
        }};
    commands["pause"] = {[](auto& a) { return ExpectCount(a, 0, "pause"); },
                         [](const Scenario::Command&) {
                             Engine::SetPaused(true);
                             return Result<>();
                         }};
    commands["resume"] = {[](auto& a) { return ExpectCount(a, 0, "resume"); },
                          [](const Scenario::Command&) {
                              Engine::SetPaused(false);
                              return Result<>();
                          }};
    // The window's own requests, as the window backend hands them on (lock mode included).
    commands["close"] = {[](auto& a) { return ExpectCount(a, 0, "close"); },
                         [](const Scenario::Command&) {
                             WindowBackend::Deliver(InputEvent{.kind = InputEventKind::CloseRequested});
                             Scenario::RunFrames(1);
                             return Result<>();
                         }};
    commands["minimize"] = {[](auto& a) { return ExpectCount(a, 0, "minimize"); },
                            [](const Scenario::Command&) {
                                WindowBackend::Deliver(InputEvent{.kind = InputEventKind::Minimized});
                                Scenario::RunFrames(1);
                                return Result<>();
                            }};
    commands["quit"] = {[](auto& a) { return ExpectCount(a, 0, "quit"); },
                        [](const Scenario::Command&) {
                            Engine::Quit();
                            return Result<>();
                        }};
    commands["key"] = {[](auto& a) { return Scenario::CheckUsage(a.size() == 1 && KeyFromName(a[0]), "key NAME"); },
                       [](const Scenario::Command& c) {
                           // Down in one frame, up in the next: the press is seen exactly once.
                           const Key key = *KeyFromName(c.args[0]);
                           Input::QueueKeyDown(key);
                           Input::QueueKeyUp(key);
                           Scenario::RunFrames(2);
                           return Result<>();
                       }};
    commands["until"] = {[](auto& a) -> Result<> {
                             if (auto spec = ParseUntil(a); !spec) return Failure{spec.Error()};
                             return {};
                         },
                         RunUntil};
}

std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands = [] {
        std::map<std::string, Entry> built;
        RegisterBuiltIns(built);
        return built;
    }();
    return commands;
}

// Any run of whitespace separates words and there is no quoting, so an argument cannot contain a
// space. A blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

}  // namespace

void Scenario::RegisterCommand(const std::string& name, Check check, Action action) {
    // An existing name is replaced, built-in commands included.
    Commands()[name] = Entry{std::move(check), std::move(action)};
}

bool Scenario::IsRegistered(const std::string& name) { return Commands().count(name) != 0; }

Result<> Scenario::CheckUsage(bool argumentsFit, const std::string& usage) {
    if (argumentsFit) return {};
    return Failure{"usage: " + usage};
}

Result<std::vector<Scenario::Command>> Scenario::Load(const std::string& text) {
    std::vector<Command> commands;
    std::istringstream stream(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line in the text.
    for (int number = 1; std::getline(stream, line); ++number) {
        // A # starts a comment anywhere, even in the middle of a word, so no argument can contain
        // one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        auto words = Words(line);
        if (words.empty()) continue;
        auto found = Commands().find(words[0]);
        if (found == Commands().end()) {
            return Failure{"line " + std::to_string(number) + ": unknown command '" + words[0] + "'"};
        }
        Command command{number, words[0], std::vector<std::string>(words.begin() + 1, words.end())};
        if (auto checked = found->second.check(command.args); !checked) {
            return Failure{"line " + std::to_string(number) + ": " + checked.Error()};
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

Result<std::vector<Scenario::Command>> Scenario::LoadFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return Failure{"cannot read scenario " + path};
    std::stringstream text;
    text << file.rdbuf();
    return Load(text.str());
}

Result<> Scenario::Run(const std::vector<Command>& commands) {
    // Emptied and listening before the first command, so an `until` finds events from the whole
    // run so far but none from an earlier run.
    EventsSinceLastUntil::Clear();
    const int token = Trace::AddListener(&EventsSinceLastUntil::Append);
    Result<> outcome;
    for (const auto& command : commands) {
        // A requested quit ends the run as a success; the remaining commands are skipped.
        if (Application::IsQuitRequested()) break;
        // at() throws for a name that is not in the table; commands that come from Load have been
        // looked up already.
        if (auto done = Commands().at(command.name).action(command); !done) {
            outcome = Failure{"line " + std::to_string(command.line) + ": " + command.name + ": " + done.Error()};
            break;
        }
    }
    Trace::RemoveListener(token);
    EventsSinceLastUntil::Clear();
    return outcome;
}

void Scenario::RunFrames(long long count) {
    // Quit is tested before each frame, so none starts after it was requested. A count of zero or
    // less runs nothing.
    for (long long i = 0; i < count && !Application::IsQuitRequested(); ++i) {
        Engine::RunFrame();
        Engine::GetBackend()->WaitForNextFrame();
    }
}

void Scenario::RunSeconds(double seconds) { RunFrames(std::llround(seconds / HeadlessBackend::VIRTUAL_FRAME_SECONDS)); }

std::optional<double> Scenario::ParseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        // Far past any wait, count or position a scenario names, and within the range every
        // command converts its numbers to (frame counts, pixels as float): a conversion of a
        // number beyond the target's range is undefined.
        if (used != text.size() || !std::isfinite(value) || std::fabs(value) > MAX_NUMBER) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace kesto::engine
