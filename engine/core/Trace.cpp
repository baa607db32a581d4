/*
 * Passes each event through Emit, which stamps it with frame and time and hands it to the open
 * file, the in-memory recording and the listeners. One mutex guards these three outlets, and an
 * atomic flag mirrors whether there is one, so that Emit can return early without locking.
 * Whatever adds or removes an outlet has to call UpdateListening before it releases the mutex, or
 * events are dropped or built for nobody.
 */
#include "engine/core/Trace.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/time/Time.h"

namespace kesto::engine {

namespace {
struct TraceState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool ownsFile = false;
    bool recording = false;
    std::vector<Trace::Json> recorded;
    std::map<int, std::function<void(const Trace::Json&)>> listeners;
    int nextToken = 1;
    // Mirrors whether anything takes events, for the check without the lock.
    std::atomic<bool> listening{false};

    // With the mutex held, after any change of the above.
    void UpdateListening() { listening.store(file || recording || !listeners.empty()); }
};

TraceState& State() {
    static TraceState state;
    return state;
}

// Compares only the listed fields, so an event may carry more; an empty `fields` object accepts
// every event of the kind.
bool Matches(const Trace::Json& event, const std::string& ev, const Trace::Json& fields) {
    if (event.value("ev", "") != ev) return false;
    for (const auto& [key, value] : fields.items()) {
        // The contains check must come first: reading a missing key from a const JSON object is
        // not allowed.
        if (!event.contains(key) || event[key] != value) return false;
    }
    return true;
}
// frame, t and ev lead each line so that a reader scans them easily; the rest follow by name.
std::string FileLine(const Trace::Json& event) {
    // The ordered type keeps insertion order, where the plain one would sort the keys by name.
    nlohmann::ordered_json line;
    for (const char* key : {"frame", "t", "ev"}) {
        if (event.contains(key)) line[key] = event[key];
    }
    for (const auto& [key, value] : event.items()) {
        if (key != "frame" && key != "t" && key != "ev") line[key] = value;
    }
    // An indent of -1 keeps the event on one line, and the replace handler substitutes invalid
    // UTF-8 where the default would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

Result<> Trace::OpenFile(const std::string& path) {
    // Called before the lock is taken, because CloseFile locks the same non-recursive mutex.
    CloseFile();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (path == "-") {
        s.file = stdout;
        // Not owned, so CloseFile flushes standard output and leaves it open for the rest of the
        // program.
        s.ownsFile = false;
        s.UpdateListening();
        return {};
    }
    s.file = std::fopen(path.c_str(), "w");
    s.ownsFile = s.file != nullptr;
    s.UpdateListening();
    if (!s.file) return Failure{"cannot write the trace to " + path + ": " + std::strerror(errno)};
    return {};
}

void Trace::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file && s.ownsFile) std::fclose(s.file);
    else if (s.file) std::fflush(s.file);
    s.file = nullptr;
    s.ownsFile = false;
    s.UpdateListening();
}

void Trace::StartRecording() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.recording = true;
    s.recorded.clear();
    s.UpdateListening();
}

void Trace::StopRecording() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The events recorded so far are kept for Recorded and Find until ClearRecorded or the next
    // StartRecording.
    s.recording = false;
    s.UpdateListening();
}

std::vector<Trace::Json> Trace::Recorded() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.recorded;
}

void Trace::ClearRecorded() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.recorded.clear();
}

int Trace::AddListener(std::function<void(const Json&)> listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens only grow and the map is sorted by them, so listeners are called in the order they
    // were added.
    const int token = s.nextToken++;
    s.listeners[token] = std::move(listener);
    s.UpdateListening();
    return token;
}

void Trace::RemoveListener(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(token);
    s.UpdateListening();
}

bool Trace::IsListening() { return State().listening.load(std::memory_order_relaxed); }

void Trace::Emit(Json event) {
    auto& s = State();
    if (!IsListening()) return;
    std::vector<std::function<void(const Json&)>> listeners;
    {
        std::lock_guard lock(s.mutex);
        // Checked again under the lock, since the last outlet may have gone after the flag was
        // read.
        if (!s.file && !s.recording && s.listeners.empty()) return;
        Json line = event;
        // The engine's frame and time are every line's own; an event never replaces them.
        line["frame"] = Time::FrameCount();
        line["t"] = Time::TimeSinceStart();
        if (s.file) {
            // Written with the mutex held, so that lines from different threads cannot mix.
            const std::string text = FileLine(line);
            std::fprintf(s.file, "%s\n", text.c_str());
            std::fflush(s.file);
        }
        if (s.recording) s.recorded.push_back(line);
        for (auto& [token, listener] : s.listeners) listeners.push_back(listener);
        // From here on `event` is the stamped version, which is what the listeners receive.
        event = std::move(line);
    }
    // Listeners run outside the lock so that they may emit or remove themselves.
    for (auto& listener : listeners) listener(event);
}

std::vector<Trace::Json> Trace::Find(const std::string& ev) { return Find(ev, Json::object()); }

std::vector<Trace::Json> Trace::Find(const std::string& ev, const Json& fields) {
    std::vector<Json> found;
    // Searches a copy of the recording, so the mutex is not held while events are compared.
    for (auto& event : Recorded()) {
        if (Matches(event, ev, fields)) found.push_back(event);
    }
    return found;
}

}  // namespace kesto::engine
