#pragma once

#include <functional>
#include <utility>

namespace kesto {

// Where a part finds a manager that the master owns, without including the master: the part asks
// for the manager's class (or interface), which lives at the manager's own level, and the master
// installs one provider per class when the app is wired (Master::HandOutManagers). A manager that
// lives in a scene (the dialog manager) announces itself the same way. UI thread.
template <typename T>
class ManagerLocator {
public:
    using Provider = std::function<T*()>;
    using Announcement = std::function<void(T*)>;

    // The manager, made on first use by the provider; absent while none is installed.
    static T* Get() { return provider ? provider() : nullptr; }
    static void Provide(Provider newProvider) { provider = std::move(newProvider); }

    // A manager made by its scene tells whoever hands it out that it exists.
    static void Announce(T* manager) {
        if (announcement) announcement(manager);
    }
    static void OnAnnounce(Announcement newAnnouncement) { announcement = std::move(newAnnouncement); }

private:
    inline static Provider provider;
    inline static Announcement announcement;
};

}  // namespace kesto
