#pragma once

#include <concepts>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Result.h"

namespace kesto::engine {

// One JSON object a line for every observable effect of the app. Each event gets "frame" and
// "t" (scaled seconds) added from the engine's time. Emitting is cheap when nothing listens and
// safe from any thread.
//
// This header declares the JSON type only, so that the many files that include it do not compile
// the JSON library; a file that builds or reads events includes <nlohmann/json.hpp> itself.
class Trace {
public:
    using Json = nlohmann::json;

    // Writes events to a file, or to standard output for "-". Replaces an earlier file.
    static Result<> OpenFile(const std::string& path);
    static void CloseFile();

    // Keeps every event in memory for in-process tests and `until` in scenarios.
    static void StartRecording();
    static void StopRecording();
    static std::vector<Json> Recorded();
    static void ClearRecorded();

    // Listeners see each event after frame and t were added (scenario `until`, tests).
    // Returns a token for RemoveListener.
    static int AddListener(std::function<void(const Json&)> listener);
    static void RemoveListener(int token);

    // `event` must hold "ev"; frame and t are added here.
    static void Emit(Json event);
    // The same, with the event built by `build` only when someone listens: call sites pass a
    // lambda, so that an event nobody reads costs one flag check. (A built event is never taken
    // for a builder: this header declares the JSON type only.)
    template <typename Build>
    requires(!std::same_as<std::remove_cvref_t<Build>, Json>) && std::invocable<Build> static void Emit(Build&& build) {
        if (IsListening()) Emit(std::forward<Build>(build)());
    }
    // A file, the recording or a listener takes events.
    static bool IsListening();

    // Events of one kind recorded so far, optionally filtered by equal fields.
    static std::vector<Json> Find(const std::string& ev);
    static std::vector<Json> Find(const std::string& ev, const Json& fields);
};

}  // namespace kesto::engine
