/*
 * Holds the configuration and the list of loads under way, and drives both the loads and the
 * tracking requests from Poll. Load packs the configuration, screen size and macros into a
 * request, gives it to a VastLoader and returns an id; Poll moves the loader on until it is
 * finished, and Cancel takes it out earlier. Fetched videos go to one temporary folder, which
 * Configure clears of files left by dead processes.
 */
#include "sdk/vast/VastClient.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/StaticResets.h"
#include "engine/platform/Application.h"
#include "sdk/vast/VastBeacons.h"
#include "sdk/vast/VastHost.h"

namespace kesto::sdk::vast {

namespace {

// The loader is held by pointer so that it stays at its address when the list grows or shifts.
struct PendingLoad {
    VastClient::LoadId id = 0;
    std::unique_ptr<VastLoader> loader;
};

struct ClientState {
    VastConfig config;
    std::vector<PendingLoad> loads;
    VastClient::LoadId nextId = 1;
};

ClientState& State() {
    static ClientState state;
    return state;
}

// Videos of this process, deleted as their ads go.
std::filesystem::path MediaFolder() {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    return (error ? std::filesystem::path("/tmp") : temporary) / "kesto-vast";
}

// Videos of runs that ended without deleting theirs (killed, crashed): files "vast-PID-N.*"
// whose process is gone.
void RemoveStaleMedia() {
    std::error_code error;
    // With the error code given, a folder that does not exist yet makes an empty loop rather than
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(MediaFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("vast-")) continue;
        // The process id sits between the first two dashes: in "vast-4312-7.mp4" the second dash
        // is at index 9, so 9 - 5 = 4 characters are taken, "4312".
        const std::string pid = name.substr(5, name.find('-', 5) - 5);
        // A running process has a folder under /proc, so files of this process and of others still
        // running are kept.
        if (pid.empty() || std::filesystem::exists("/proc/" + pid, error)) continue;
        std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace

void VastClient::Configure(VastConfig config) {
    State().config = std::move(config);
    if (!State().config.tags.empty()) RemoveStaleMedia();
}

const VastConfig& VastClient::Config() { return State().config; }

std::optional<std::string> VastClient::TagFor(const std::string& network, const std::string& kind) {
    const auto& tags = State().config.tags;
    const auto kinds = tags.find(network);
    // An unknown network, an unknown kind and an empty tag all give none, so callers have one case
    // to handle.
    if (kinds == tags.end()) return std::nullopt;
    const auto tag = kinds->second.find(kind);
    if (tag == kinds->second.end() || tag->second.empty()) return std::nullopt;
    return tag->second;
}

VastMacroValues VastClient::Macros() {
    return VastMacroValues{State().config.appBundle, engine::Application::Identity().userAgent};
}

bool VastClient::SoundOn() {
    const auto& soundOn = State().config.soundOn;
    return !soundOn || soundOn();
}

VastClient::LoadId VastClient::Load(const std::string& tag, VastFormat format, const nlohmann::json& context,
                                    VastLoader::Done done) {
    VastHost::Ensure();
    auto& state = State();
    VastLoadRequest request;
    request.tagUrl = tag;
    request.format = format;
    request.windowWidth = engine::Application::ScreenWidth();
    request.windowHeight = engine::Application::ScreenHeight();
    // Copied into the request, so a later Configure does not change the timeout of a load under
    // way.
    request.timeoutSeconds = state.config.timeoutSeconds;
    request.macros = Macros();
    request.context = context;
    request.mediaFolder = MediaFolder();
    const LoadId id = state.nextId++;
    state.loads.push_back({id, std::make_unique<VastLoader>(std::move(request), std::move(done))});
    state.loads.back().loader->Start();
    return id;
}

void VastClient::Cancel(LoadId id) {
    auto& loads = State().loads;
    for (auto it = loads.begin(); it != loads.end(); ++it) {
        if (it->id != id) continue;
        it->loader->Cancel();
        loads.erase(it);
        return;
    }
}

void VastClient::Poll() {
    // Ids are copied first, so a load started by an answer in this pass waits for the next frame.
    auto& loads = State().loads;
    // A load's answer may start or cancel loads: each one is looked up again by its id.
    std::vector<LoadId> ids;
    ids.reserve(loads.size());
    for (const auto& load : loads) ids.push_back(load.id);
    for (LoadId id : ids) {
        auto found = std::find_if(loads.begin(), loads.end(), [id](const PendingLoad& load) { return load.id == id; });
        if (found == loads.end()) continue;
        // The loader stays in the list while its answer runs, then goes.
        VastLoader* loader = found->loader.get();
        // The answer may add or remove loads and so invalidate `found`, hence the plain pointer
        // here and the second lookup below.
        if (!loader->Poll()) continue;
        auto done = std::find_if(loads.begin(), loads.end(), [id](const PendingLoad& load) { return load.id == id; });
        if (done != loads.end()) loads.erase(done);
    }
    VastBeacons::Poll();
}

namespace {

// No tags, no loads.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] { State() = ClientState{}; });

}  // namespace

}  // namespace kesto::sdk::vast
