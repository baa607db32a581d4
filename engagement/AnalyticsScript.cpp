#include "engagement/AnalyticsScript.h"

#include "engine/Preferences.h"

namespace kesto {

using engine::Preferences;

std::int32_t AnalyticsScript::GetCountForEvent(const std::string& eventName) {
    const std::int32_t count = Preferences::GetInt(eventName, 0) + 1;
    Preferences::SetInt(eventName, count);
    return count;
}

}  // namespace kesto
