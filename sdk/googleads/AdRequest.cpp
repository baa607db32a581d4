/*
 * Collects the optional tag and the extras of an ad request and turns them into JSON for the
 * trace.
 */
#include "sdk/googleads/AdRequest.h"

#include <nlohmann/json.hpp>

namespace kesto::sdk::googleads {

AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool tag) {
    request.tagForChildDirectedTreatment = tag;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(const std::string& key, const std::string& value) {
    // A key added twice keeps the last value.
    request.extras[key] = value;
    return *this;
}

nlohmann::json AdRequest::Details() const {
    nlohmann::json details = nlohmann::json::object();
    // Tests whether the tag was set, not its value: a tag of false is still written.
    if (tagForChildDirectedTreatment) details["childDirected"] = *tagForChildDirectedTreatment;
    if (!extras.empty()) details["extras"] = extras;
    return details;
}

}  // namespace kesto::sdk::googleads
