#include "sdk/messaging/PushClientId.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/core/Log.h"
#include "engine/store/Files.h"

namespace kesto::sdk::messaging {

using engine::Files;
using engine::Log;

namespace {
constexpr const char* PREFIX = "kesto-";
constexpr std::size_t DIGITS = 16;
}  // namespace

std::string PushClientId::Random() {
    // Not the app's seeded generator: two installs started with the same --seed must not share a
    // session at the broker.
    std::random_device entropy;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id = PREFIX;
    for (std::size_t i = 0; i < DIGITS; ++i) id += "0123456789abcdef"[digit(entropy)];
    return id;
}

bool PushClientId::IsOurForm(const std::string& id) {
    const std::string prefix = PREFIX;
    return id.size() == prefix.size() + DIGITS && id.starts_with(prefix) &&
           std::all_of(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()), id.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

std::string PushClientId::LoadOrCreate(const std::filesystem::path& dataFolder) {
    if (dataFolder.empty()) return Random();
    const std::filesystem::path file = dataFolder / FILE_NAME;
    if (const auto stored = Files::ReadAllText(file); stored && IsOurForm(*stored)) return *stored;
    const std::string id = Random();
    // The line names the file, never the id.
    if (auto written = Files::WriteAllText(file, id); !written) {
        Log::Error("[messaging] cannot keep the broker session's name in " + std::string(FILE_NAME) +
                   ": messages sent while the app is away may be missed");
    }
    return id;
}

}  // namespace kesto::sdk::messaging
