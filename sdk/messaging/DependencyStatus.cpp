/*
 * Translates dependency statuses to names and back through one table, so that a name written for a
 * status reads back as that status. A status added to the enum needs a row here and a larger table
 * size.
 */
#include "sdk/messaging/DependencyStatus.h"

#include "engine/core/NameTable.h"

namespace kesto::sdk::messaging {

namespace {
constexpr engine::NameTable<DependencyStatus, 5> NAMES{{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailableOutdated, "UnavailableOutdated"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}}};
}  // namespace

std::string DependencyStatusName(DependencyStatus status) { return NAMES.NameOf(status, "UnavailableOther"); }

std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name) { return NAMES.FromName(name); }

}  // namespace kesto::sdk::messaging
