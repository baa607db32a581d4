/*
 * Carries a response's ETag and Last-Modified over to a later request. TakeHeaderLine collects
 * them from header lines, Write and Read keep them in a small JSON file, and ConditionalHeaders
 * turns them into request headers. Missing or unusable stored data reads as empty validators,
 * which add no headers and so leave the request unconditional.
 */
#include "engine/net/HttpValidators.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "engine/store/Files.h"

namespace kesto::engine {

namespace {

// The result is a view into the caller's text and must not outlive it. The unsigned char casts are
// needed because isspace is undefined for negative values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool NameIs(std::string_view name, std::string_view wanted) {
    if (name.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(wanted[i]))) {
            return false;
        }
    }
    return true;
}

// A header value goes back into a request line; one holding a line break could add headers.
bool Printable(std::string_view value) {
    for (const char c : value) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

}  // namespace

void HttpValidators::TakeHeaderLine(std::string_view line) {
    // Only the first colon separates, so the colons in a time such as 10:20:30 stay in the value.
    // A status line without a colon is ignored.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (!Printable(value)) return;
    // A repeated header replaces the earlier value.
    if (NameIs(name, "ETag")) etag = std::string(value);
    if (NameIs(name, "Last-Modified")) lastModified = std::string(value);
}

std::vector<std::string> HttpValidators::ConditionalHeaders() const {
    std::vector<std::string> headers;
    if (!etag.empty()) headers.push_back("If-None-Match: " + etag);
    if (!lastModified.empty()) headers.push_back("If-Modified-Since: " + lastModified);
    return headers;
}

HttpValidators HttpValidators::Read(const std::filesystem::path& path) {
    HttpValidators validators;
    const auto text = Files::ReadAllText(path);
    if (!text) return validators;
    const auto parsed = BoundedJson::Parse(*text);
    if (!parsed || !parsed->is_object()) return validators;
    const auto field = [&](const char* key) {
        const auto found = parsed->find(key);
        // A missing key or a value that is not a string counts as empty.
        return found != parsed->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    validators.etag = field("etag");
    validators.lastModified = field("lastModified");
    // Checked again because JSON escapes can decode to line breaks; one bad value discards both.
    if (!Printable(validators.etag) || !Printable(validators.lastModified)) return {};
    return validators;
}

Result<> HttpValidators::Write(const std::filesystem::path& path, const HttpValidators& validators) {
    // Removes the file so that validators of an earlier response are not read back later.
    if (validators.Empty()) return Files::DeleteFile(path);
    const nlohmann::json json = {{"etag", validators.etag}, {"lastModified", validators.lastModified}};
    return Files::WriteAllText(path, json.dump());
}

}  // namespace kesto::engine
