/*
 * Turns ad kinds into their names and back, with ToString as the one source of the names.
 */
#include "sdk/adserver/AdKind.h"

namespace kesto::sdk::adserver {

const char* ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Reward: return "reward";
    }
    return "banner";
}

// The match is exact: "reward" gives Reward, "Reward" gives nothing.
std::optional<AdKind> ParseAdKind(const std::string& text) {
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Reward}) {
        if (text == ToString(kind)) return kind;
    }
    return std::nullopt;
}

}  // namespace kesto::sdk::adserver
