#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace kesto::engine {

// What a server said identifies the version of a body (ETag, Last-Modified), kept beside a
// cached copy so that the next fetch can ask "only if it changed": an unchanged file then costs
// a 304 with no body. Any thread.
struct HttpValidators {
    std::string etag;
    std::string lastModified;

    bool Empty() const { return etag.empty() && lastModified.empty(); }

    // Takes the validator from one header line of an answer; other lines change nothing.
    void TakeHeaderLine(std::string_view line);
    // The request headers that ask for the body only if it changed since these validators
    // ("If-None-Match", "If-Modified-Since"), one string each; none when empty.
    std::vector<std::string> ConditionalHeaders() const;

    // The validators kept in `path`, or none when the file is missing or unreadable (the next
    // fetch is then a plain one).
    static HttpValidators Read(const std::filesystem::path& path);
    // Replaces `path`; empty validators delete it, so no stale ones outlive the body they
    // described.
    static Result<> Write(const std::filesystem::path& path, const HttpValidators& validators);
};

}  // namespace kesto::engine
