// The remote-settings cache as start-up reads it, then a lookup of every type.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/store/RemoteSettings.h"
#include "tests/fuzz/FuzzFile.h"

using kesto::engine::RemoteSettings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one file object serves each input of the process in turn.
    static kesto::fuzz::FuzzFile file("remote-settings.json");
    kesto::engine::Log::SetEcho(false);
    RemoteSettings::LoadCache(file.Write(data, size));
    for (const char* key : {"promo_version", "cdn_path_key", "is_auto_download_allowed", "BANNER_NETWORKS_KEY"}) {
        // The getters ask for the same key one after another, so a value stored as one type is
        // also read as the three others.
        RemoteSettings::GetBool(key, true);
        RemoteSettings::GetInt(key, 1);
        RemoteSettings::GetFloat(key, 1.0f);
        RemoteSettings::GetString(key, "default");
    }
    return 0;
}
