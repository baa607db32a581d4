#pragma once

#include <optional>
#include <string>

namespace kesto::sdk::adserver {

// The kinds of ad the local ad server hands out.
enum class AdKind { Banner, Interstitial, Reward };

// "banner", "interstitial" or "reward": the names of the ads file, the trace and the scenarios.
const char* ToString(AdKind kind);
std::optional<AdKind> ParseAdKind(const std::string& text);

}  // namespace kesto::sdk::adserver
