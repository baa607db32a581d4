#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kesto::engine {

// Why an operation failed, in words fit for a log line ("Could not write prefs.db: No space").
struct Failure {
    std::string reason;
};

// What an engine operation that can fail returns: its value, or the Failure that says why.
// The operation itself logs nothing; the caller decides whether the reason goes to the log, the
// trace or the screen. Result<> is the same without a value.
//
//     if (auto text = Files::ReadAllText(path)) Use(*text);
//     else Log::Error(text.Error());
//
// A caller that fails for the same reason passes the failure up in one line, whatever its own
// value type:
//
//     if (!text) return text.PassOn();
template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : state(std::move(value)) {}
    Result(Failure failure) : state(std::move(failure)) {}

    explicit operator bool() const { return state.index() == 0; }

    const T& operator*() const& { return std::get<0>(state); }
    T& operator*() & { return std::get<0>(state); }
    T&& operator*() && { return std::get<0>(std::move(state)); }
    const T* operator->() const { return &std::get<0>(state); }
    T* operator->() { return &std::get<0>(state); }

    // The value, or `fallback` on failure.
    T ValueOr(T fallback) const& { return *this ? **this : std::move(fallback); }
    T ValueOr(T fallback) && { return *this ? std::move(**this) : std::move(fallback); }

    // Empty on success.
    const std::string& Error() const {
        static const std::string none;
        return state.index() == 1 ? std::get<1>(state).reason : none;
    }
    // The failure, for a caller to return as its own. Only on failure.
    Failure PassOn() const { return Failure{Error()}; }

    // A success holding `value`.
    friend bool operator==(const Result& result, const T& value) { return result && *result == value; }

private:
    std::variant<T, Failure> state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : reason(std::move(failure.reason)), failed(true) {}

    explicit operator bool() const { return !failed; }
    // Empty on success.
    const std::string& Error() const { return reason; }
    // The failure, for a caller to return as its own. Only on failure.
    Failure PassOn() const { return Failure{reason}; }

private:
    std::string reason;
    bool failed = false;
};

}  // namespace kesto::engine
