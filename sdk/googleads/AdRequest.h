#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace kesto::sdk::googleads {

// What one ad request carries: the child-directed-treatment tag when set, and extras (key, value).
class AdRequest {
public:
    class Builder;

    std::optional<bool> tagForChildDirectedTreatment;
    std::map<std::string, std::string> extras;

    // The request as the trace shows it: {"childDirected": true, "extras": {...}}, empty fields
    // left out.
    nlohmann::json Details() const;
};

// Builds a request step by step: AdRequest::Builder().TagForChildDirectedTreatment(true).Build().
class AdRequest::Builder {
public:
    Builder& TagForChildDirectedTreatment(bool tag);
    Builder& AddExtra(const std::string& key, const std::string& value);
    AdRequest Build() const { return request; }

private:
    AdRequest request;
};

}  // namespace kesto::sdk::googleads
