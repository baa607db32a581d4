#pragma once

#include <functional>
#include <utility>

namespace kesto::engine {

// One registration on a callback list, removed when this object goes (or at Reset), so that a
// subscriber that keeps it as a member can never be called after it was destroyed. A list that
// went first leaves nothing to remove. Move-only; UI thread, like the lists.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remove) : remove(std::move(remove)) {}
    ~Subscription() { Reset(); }

    Subscription(Subscription&& other) noexcept : remove(std::exchange(other.remove, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            remove = std::exchange(other.remove, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the registration now; afterwards this holds none.
    void Reset() {
        if (auto removeNow = std::exchange(remove, nullptr)) removeNow();
    }
    bool Active() const { return remove != nullptr; }

private:
    std::function<void()> remove;
};

}  // namespace kesto::engine
