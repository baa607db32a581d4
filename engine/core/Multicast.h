#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Subscription.h"

namespace kesto::engine {

// Who a registration belongs to, so that unsubscribing finds "the same callback": the bound
// object and member function, or a caller-chosen key (any address), or a token.
struct CallbackIdentity {
    const void* object = nullptr;
    std::array<unsigned char, 32> member{};
    bool operator==(const CallbackIdentity&) const = default;

    template <typename T, typename Member>
    static CallbackIdentity Of(const T* object, Member member) {
        static_assert(sizeof(Member) <= 32, "member pointer too large");
        CallbackIdentity id;
        id.object = object;
        std::memcpy(id.member.data(), &member, sizeof(Member));
        return id;
    }
    static CallbackIdentity Key(const void* key) {
        CallbackIdentity id;
        id.object = key;
        return id;
    }
};

// A multicast callback list: subscribe appends, unsubscribe removes the most recent
// registration of the same callback, Invoke runs a snapshot of the list in order. Duplicates are
// allowed and each runs. Subscribing or unsubscribing while invoking is safe: the running
// invocation keeps its snapshot, except that a registration removed meanwhile no longer runs.
// A subscriber that may go before the list holds the Subscription that Listen returns instead of
// unsubscribing by hand.
template <typename... Args>
class Multicast {
public:
    using Callback = std::function<void(Args...)>;

    Multicast() = default;
    // A list moved from is empty; registrations held by Subscriptions stay with the moved list.
    Multicast(Multicast&& other) noexcept : core(std::exchange(other.core, std::make_shared<Core>())) {}
    Multicast& operator=(Multicast&& other) noexcept {
        if (this != &other) {
            Clear();
            core = std::exchange(other.core, std::make_shared<Core>());
        }
        return *this;
    }
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    // A bound member function, removed when the returned Subscription goes.
    template <typename T, typename R>
    Subscription Listen(T* object, R (T::*member)(Args...)) {
        return Listen([object, member](Args... args) { (object->*member)(args...); });
    }
    // A callable, removed when the returned Subscription goes.
    Subscription Listen(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{CallbackIdentity{}, std::move(callback)});
        // Its own address is its identity: no Unsubscribe call can name it.
        entry->identity = CallbackIdentity::Key(entry.get());
        core->entries.push_back(entry);
        return Subscription([weakCore = std::weak_ptr<Core>(core), weakEntry = std::weak_ptr<Entry>(entry)] {
            const auto listed = weakCore.lock();
            const auto removed = weakEntry.lock();
            if (listed && removed) listed->Remove(removed->identity);
        });
    }

    // A bound member function; unsubscribe with the same object and member.
    template <typename T, typename R>
    void Subscribe(T* object, R (T::*member)(Args...)) {
        Add(CallbackIdentity::Of(object, member), [object, member](Args... args) { (object->*member)(args...); });
    }
    template <typename T, typename R>
    void Unsubscribe(T* object, R (T::*member)(Args...)) {
        Remove(CallbackIdentity::Of(object, member));
    }

    // A callable under a key of the caller's choosing (often `this`).
    void Subscribe(const void* key, Callback callback) { Add(CallbackIdentity::Key(key), std::move(callback)); }
    void Unsubscribe(const void* key) {
        Remove(CallbackIdentity::Key(key));
        // A token's registration is gone with it: the token is no longer kept.
        if (std::none_of(core->entries.begin(), core->entries.end(),
                         [&](const auto& entry) { return entry->identity == CallbackIdentity::Key(key); })) {
            std::erase_if(core->tokens, [&](const auto& token) { return token.get() == key; });
        }
    }

    // A callable with no identity of its own: returns a token that unsubscribes it.
    const void* Subscribe(Callback callback) {
        auto token = std::make_shared<char>();
        const void* key = token.get();
        core->tokens.push_back(std::move(token));
        Subscribe(key, std::move(callback));
        return key;
    }

    void Invoke(Args... args) const {
        auto snapshot = core->entries;
        for (auto& entry : snapshot) {
            if (entry->alive) entry->callback(args...);
        }
    }

    bool Empty() const { return core->entries.empty(); }
    std::size_t Count() const { return core->entries.size(); }
    void Clear() {
        for (auto& entry : core->entries) entry->alive = false;
        core->entries.clear();
        core->tokens.clear();
    }

private:
    struct Entry {
        CallbackIdentity identity;
        Callback callback;
        bool alive = true;
    };

    // Shared with the Subscriptions, which must find out whether the list still exists.
    struct Core {
        std::vector<std::shared_ptr<Entry>> entries;
        std::vector<std::shared_ptr<char>> tokens;

        void Remove(const CallbackIdentity& identity) {
            auto found = std::find_if(entries.rbegin(), entries.rend(),
                                      [&](const auto& entry) { return entry->identity == identity; });
            if (found == entries.rend()) return;
            (*found)->alive = false;
            entries.erase(std::next(found).base());
        }
    };

    void Add(CallbackIdentity identity, Callback callback) {
        core->entries.push_back(std::make_shared<Entry>(Entry{identity, std::move(callback)}));
    }
    void Remove(const CallbackIdentity& identity) { core->Remove(identity); }

    std::shared_ptr<Core> core = std::make_shared<Core>();
};

}  // namespace kesto::engine
