#pragma once

#include <cstdint>
#include <optional>

namespace kesto::engine {

// How far a transfer has come. A server that sends no Content-Length (a chunked answer, an old
// HTTP/1.0 host) gives no fraction: only the bytes received so far are known.
struct TransferProgress {
    std::uint64_t received = 0;
    // The announced size of the body; absent when the server did not say.
    std::optional<std::uint64_t> expected;

    // 0..1 of the announced size; absent while the size is unknown.
    std::optional<float> Fraction() const {
        if (!expected || *expected == 0) return std::nullopt;
        const double fraction = static_cast<double>(received) / static_cast<double>(*expected);
        return static_cast<float>(fraction < 0.0 ? 0.0 : fraction > 1.0 ? 1.0 : fraction);
    }
};

}  // namespace kesto::engine
