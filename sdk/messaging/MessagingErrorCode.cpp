/*
 * Keeps the error codes and their names in one table that is read in both directions, so the two
 * cannot drift apart. A new code needs its own row and a larger table size.
 */
#include "sdk/messaging/MessagingErrorCode.h"

#include "engine/core/NameTable.h"

namespace kesto::sdk::messaging {

namespace {
constexpr engine::NameTable<MessagingErrorCode, 5> NAMES{{{
    {MessagingErrorCode::Unknown, "Unknown"},
    {MessagingErrorCode::InvalidTopic, "InvalidTopic"},
    {MessagingErrorCode::NotRegistered, "NotRegistered"},
    {MessagingErrorCode::Unavailable, "Unavailable"},
    {MessagingErrorCode::TooManySubscriptions, "TooManySubscriptions"},
}}};
}  // namespace

std::string ErrorCodeName(MessagingErrorCode code) { return NAMES.NameOf(code, "Unknown"); }

std::optional<MessagingErrorCode> ErrorCodeFromName(const std::string& name) { return NAMES.FromName(name); }

}  // namespace kesto::sdk::messaging
