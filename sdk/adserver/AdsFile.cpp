/*
 * Turns the JSON text of an ads file into behaviours kept per network and kind. Load reads the
 * text and hands it to Parse, which takes the seed first and then passes each entry under
 * "networks" to ApplyNetwork; that builds one behaviour per kind with ApplyFields and stores it
 * through Set. A value of the wrong form is logged and skipped, so the other values still count.
 */
#include "sdk/adserver/AdsFile.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/store/Files.h"

namespace kesto::sdk::adserver {

using engine::Log;
using nlohmann::json;

namespace {

// ApplyNetwork walks this list, so a kind left out of it would keep the built-in behaviour
// whatever the file says.
constexpr AdKind ALL_KINDS[] = {AdKind::Banner, AdKind::Interstitial, AdKind::Reward};
// The networks the stand-ins serve; any other name in the file is a slip of its author.
constexpr std::string_view NETWORKS[] = {"admob", "adex", "readadex", "superawesome", "kidoz"};

bool KnownNetwork(const std::string& network) {
    for (std::string_view known : NETWORKS) {
        if (network == known) return true;
    }
    return false;
}

// Applies the fields of one JSON object over `behaviour`; `where` names the object in log lines.
void ApplyFields(const json& object, AdBehaviour& behaviour, const std::string& where) {
    if (auto fill = object.find("fill"); fill != object.end()) {
        // Both ends are allowed: 0 and 1 pass, while 1.2 or the text "1" is logged and leaves the
        // fill that `behaviour` came with.
        if (fill->is_number() && *fill >= 0.0 && *fill <= 1.0) {
            behaviour.fill = fill->get<double>();
        } else {
            Log::Error("[ads] " + where + ".fill must be a number from 0 to 1; it is ignored");
        }
    }
    if (auto latency = object.find("latency"); latency != object.end()) {
        if (latency->is_number() && std::isfinite(latency->get<double>()) && *latency >= 0.0) {
            behaviour.latency = latency->get<double>();
        } else {
            Log::Error("[ads] " + where + ".latency must be a number of seconds, 0 or more; it is ignored");
        }
    }
    if (auto failure = object.find("failure"); failure != object.end()) {
        if (failure->is_string()) {
            behaviour.failure = failure->get<std::string>();
        } else {
            Log::Error("[ads] " + where + ".failure must be a text; it is ignored");
        }
    }
}

void ApplyNetwork(AdsFile& file, const std::string& network, const json& object, const std::string& origin) {
    const std::string where = origin + ": networks." + network;
    if (!KnownNetwork(network)) {
        Log::Error("[ads] " + where +
                   " is no ad network (admob, adex, readadex, superawesome or kidoz); it is ignored");
        return;
    }
    if (!object.is_object()) {
        Log::Error("[ads] " + where + " must be an object; it is ignored");
        return;
    }
    // Each kind starts from what `file` holds, takes the network's fields, then its own. With
    // "admob": {"latency": 0.5, "banner": {"fill": 0}}, the banner ends at fill 0 and latency 0.5,
    // the other two kinds at fill 1 and latency 0.5.
    for (AdKind kind : ALL_KINDS) {
        AdBehaviour behaviour = file.Behaviour(network, kind);
        ApplyFields(object, behaviour, where);
        // The kind's own object must come second, as the later write wins. One that is not an
        // object is logged, and the network's values still get stored below.
        if (auto own = object.find(ToString(kind)); own != object.end()) {
            if (own->is_object()) {
                ApplyFields(*own, behaviour, where + "." + ToString(kind));
            } else {
                Log::Error("[ads] " + where + "." + ToString(kind) + " must be an object; it is ignored");
            }
        }
        file.Set(network, kind, behaviour);
    }
}

}  // namespace

AdBehaviour AdsFile::Behaviour(const std::string& network, AdKind kind) const {
    auto found = behaviours.find({network, kind});
    return found == behaviours.end() ? AdBehaviour{} : found->second;
}

void AdsFile::Set(const std::string& network, AdKind kind, AdBehaviour behaviour) {
    behaviours[{network, kind}] = std::move(behaviour);
}

AdsFile AdsFile::Load(const std::filesystem::path& path) {
    const auto text = engine::Files::ReadAllText(path, engine::BoundedJson::MAX_BYTES);
    if (!text) {
        Log::Error("[ads] cannot read the ads file " + path.string() + "; every network fills");
        return {};
    }
    return Parse(*text, path.filename().string());
}

AdsFile AdsFile::Parse(const std::string& text, const std::string& origin) {
    AdsFile file;
    // Text that does not parse becomes a null value, which is no object either, so both cases end
    // in the branch below with the default seed and no behaviours.
    const json root = engine::BoundedJson::Parse(text).ValueOr(json());
    if (!root.is_object()) {
        Log::Error("[ads] " + origin + " is not a JSON object; every network fills");
        return file;
    }
    if (auto seed = root.find("seed"); seed != root.end()) {
        // Only a whole number without a sign passes: 7 is taken, while -7 and 7.0 are logged and
        // leave DEFAULT_SEED.
        if (seed->is_number_unsigned()) {
            file.seed = seed->get<std::uint64_t>();
        } else {
            Log::Error("[ads] " + origin + ": seed must be a whole number, 0 or more; it is ignored");
        }
    }
    if (auto networks = root.find("networks"); networks != root.end()) {
        if (!networks->is_object()) {
            Log::Error("[ads] " + origin + ": networks must be an object; it is ignored");
            // The seed read above is kept.
            return file;
        }
        for (const auto& [network, object] : networks->items()) ApplyNetwork(file, network, object, origin);
    }
    return file;
}

}  // namespace kesto::sdk::adserver
