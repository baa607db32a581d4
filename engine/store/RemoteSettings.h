#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace kesto::engine {

// Settings the operator changes on the server without a new release. The values of a run are
// the cache file read at start-up; a background refresh fetches the server's current values into
// that file for the next run, so the values never change while the app runs. Lookups give the
// caller's default for a key without a value of the asked type.
// Lookups, LoadCache, SetValuesForTest and Clear: UI thread.
// Whose file the settings of a run are read from: the app's own cache, or one the operator named
// (`--remote-settings`), which the app never renames.
enum class SettingsFile { OwnCache, Given };

class RemoteSettings {
public:
    // Replaces the values of this run with the cache file's object. An absent, unreadable or
    // malformed file leaves no values (malformed or unreadable: one error line). The app's own
    // cache that is not a JSON object, or breaks the limits of BoundedJson, is renamed to
    // "<name>.broken"; a given file stays as it is.
    static void LoadCache(const std::filesystem::path& cachePath, SettingsFile whose = SettingsFile::OwnCache);

    static bool GetBool(const std::string& key, bool defaultValue);
    // A JSON integer within the 32-bit range.
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    // Any JSON number that fits a 32-bit float.
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    // Whether the key has a value of any type.
    static bool HasKey(const std::string& key);

    // Fetches `url` on a background thread; a 200 answer holding a JSON object (within the
    // limits of BoundedJson; a longer body stops the transfer) replaces the
    // cache file for the next run. Any other outcome logs a line and leaves the file alone. An
    // empty URL means no refresh. Returns at once.
    static void StartRefresh(const std::string& url, const std::filesystem::path& cachePath);
    // Cancels a refresh still running and waits for its thread (shutdown, tests). Returns within
    // about a second even while the server does not answer.
    static void StopRefresh();
    // Whether a refresh thread is still working (tests poll this).
    static bool IsRefreshing();

    // Tests: values as if read from a cache; `values` must be an object, else no values.
    static void SetValuesForTest(const nlohmann::json& values);
    static void Clear();

private:
    // The file cannot load: the app's own cache is renamed, so that the next refresh writes a
    // fresh one; a given file is only reported.
    static void Refuse(const std::filesystem::path& cachePath, SettingsFile whose, const std::string& reason);
};

}  // namespace kesto::engine
