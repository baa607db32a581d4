#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/store/PreferenceStore.h"

namespace kesto::engine {

// The preference store as the app sees it: one store for the whole run, chosen at start-up.
// Until one is chosen an in-memory store serves, so tests and tools never need a file. Every
// change that was committed is also a trace event ("pref"); a failed one is an error line only.
// UI thread only.
class Preferences {
public:
    static void Use(std::shared_ptr<PreferenceStore> store);
    static PreferenceStore& Store();

    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);

    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

}  // namespace kesto::engine
