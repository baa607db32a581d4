#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace kesto::engine {

// Parses JSON that comes from outside the app (files, servers, the catalogue) within limits far
// above any real document: a size cap, and a nesting cap checked before parsing, since copying
// and freeing a parsed document recurse once per level and a deep enough one overflows the
// stack. Never throws.
class BoundedJson {
public:
    // 16 MiB: the largest catalogue or list a server could sensibly send is a few hundred KiB.
    static constexpr std::size_t MAX_BYTES = 16u << 20;
    // Real documents nest three or four levels.
    static constexpr int MAX_DEPTH = 64;

    // The document, or why not: too large, nested too deeply, or not JSON (by byte position,
    // never quoting the text, which may hold secrets). `JsonType` may be nlohmann::ordered_json
    // where the order of members matters.
    template <typename JsonType = nlohmann::json>
    static Result<JsonType> Parse(std::string_view text, std::size_t maxBytes = MAX_BYTES) {
        if (auto within = WithinLimits(text, maxBytes); !within) return within.PassOn();
        try {
            return JsonType::parse(text);
        } catch (const nlohmann::json::parse_error& failure) {
            return Failure{"not JSON (at byte " + std::to_string(failure.byte) + ")"};
        } catch (const std::exception&) {
            return Failure{"not JSON"};
        }
    }
    // Succeeds when `text` keeps to both limits; the failure says which it breaks. A document
    // whose size follows its own contents (the catalogue) gives a cap of its own.
    static Result<> WithinLimits(std::string_view text, std::size_t maxBytes = MAX_BYTES);
    // The deepest nesting of arrays and objects in `text`, counting brackets outside strings.
    static int NestingDepth(std::string_view text);
};

}  // namespace kesto::engine
