#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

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
template <typename... Args>
class Multicast {
public:
    using Callback = std::function<void(Args...)>;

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
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const auto& entry) { return entry->identity == CallbackIdentity::Key(key); })) {
            std::erase_if(tokens, [&](const auto& token) { return token.get() == key; });
        }
    }

    // A callable with no identity of its own: returns a token that unsubscribes it.
    const void* Subscribe(Callback callback) {
        auto token = std::make_shared<char>();
        const void* key = token.get();
        tokens.push_back(std::move(token));
        Subscribe(key, std::move(callback));
        return key;
    }

    void Invoke(Args... args) const {
        auto snapshot = entries;
        for (auto& entry : snapshot) {
            if (entry->alive) entry->callback(args...);
        }
    }

    bool Empty() const { return entries.empty(); }
    std::size_t Count() const { return entries.size(); }
    void Clear() {
        for (auto& entry : entries) entry->alive = false;
        entries.clear();
        tokens.clear();
    }

private:
    struct Entry {
        CallbackIdentity identity;
        Callback callback;
        bool alive = true;
    };

    void Add(CallbackIdentity identity, Callback callback) {
        entries.push_back(std::make_shared<Entry>(Entry{identity, std::move(callback)}));
    }

    void Remove(const CallbackIdentity& identity) {
        auto found = std::find_if(entries.rbegin(), entries.rend(),
                                  [&](const auto& entry) { return entry->identity == identity; });
        if (found == entries.rend()) return;
        (*found)->alive = false;
        entries.erase(std::next(found).base());
    }

    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<std::shared_ptr<char>> tokens;
};

}  // namespace kesto::engine
