#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace kesto {

// The gateway for analytics events. So far it carries only the per-name counter that the user
// settings need; sending events comes with the analytics events themselves.
class AnalyticsScript : public engine::Component {
public:
    // A counter kept in the preference store under `eventName`: adds 1 to the stored integer
    // (0 when absent) and returns the new value. UI thread.
    static std::int32_t GetCountForEvent(const std::string& eventName);
};

}  // namespace kesto
