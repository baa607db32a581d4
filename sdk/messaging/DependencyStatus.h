#pragma once

#include <optional>
#include <string>

namespace kesto::sdk::messaging {

// What the dependency check found: whether the messaging service can run on this device, and if
// not, why.
enum class DependencyStatus {
    Available,
    UnavailableMissing,
    UnavailableOutdated,
    UnavailableDisabled,
    UnavailableOther
};

// The status's name as it is written in logs and scenarios ("UnavailableOther").
std::string DependencyStatusName(DependencyStatus status);
// The status of that name, or absent.
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name);

}  // namespace kesto::sdk::messaging
