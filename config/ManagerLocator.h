#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <utility>

namespace kesto {

// A manager that a scene makes and takes away again (the catalogue scene's dialog manager, the
// promo catalogue made during start-up) says so in its class:
//     static constexpr bool COMES_AND_GOES = true;
template <typename T>
concept ComesAndGoes = T::COMES_AND_GOES;

// Where a part finds a manager that the master owns, without including the master: the part asks
// for the manager's class (or interface), which lives at the manager's own level, and the master
// installs one provider per class when the app is wired (Master::HandOutManagers). A manager that
// lives in a scene (the dialog manager) announces itself the same way. UI thread.
template <typename T>
class ManagerLocator {
public:
    using Provider = std::function<T*()>;
    using Announcement = std::function<void(T*)>;

    // A manager that exists for the whole run, made on first use by the provider. Without one the
    // app stops here, naming the manager: a part wired without its manager is a fault to see at
    // once, not a null to trip over later.
    static T& Get() requires(!ComesAndGoes<T>) {
        T* manager = provider ? provider() : nullptr;
        if (!manager) NoManager();
        return *manager;
    }
    // A manager that comes and goes with a scene: absent while there is none. Callers check.
    static T* Find() requires ComesAndGoes<T> { return provider ? provider() : nullptr; }
    static void Provide(Provider newProvider) { provider = std::move(newProvider); }

    // A manager made by its scene tells whoever hands it out that it exists.
    static void Announce(T* manager) {
        if (announcement) announcement(manager);
    }
    static void OnAnnounce(Announcement newAnnouncement) { announcement = std::move(newAnnouncement); }

private:
    [[noreturn]] static void NoManager() {
        std::fprintf(stderr, "No provider gives the manager %s: the app was wired without Master::HandOutManagers\n",
                     typeid(T).name());
        std::abort();
    }

    inline static Provider provider;
    inline static Announcement announcement;
};

}  // namespace kesto
