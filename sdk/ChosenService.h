#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace kesto::sdk {

// The one service of its kind that the app calls now: the one chosen with Use (tests, the demo),
// else a default made at the first Current. Any thread.
//
// Use releases the service it replaces outside the lock: a stand-in that goes away joins its
// threads, whose work may ask for the current service and would otherwise wait on the lock its
// own release holds.
template <typename Service>
class ChosenService {
public:
    template <typename MakeDefault>
    static std::shared_ptr<Service> Current(MakeDefault makeDefault) {
        std::lock_guard<std::mutex> guard(Lock());
        auto& service = Chosen();
        if (!service) service = makeDefault();
        return service;
    }

    // nullptr goes back to the default, made anew at the next Current.
    static void Use(std::shared_ptr<Service> service) {
        std::shared_ptr<Service> previous;
        {
            std::lock_guard<std::mutex> guard(Lock());
            previous = std::exchange(Chosen(), std::move(service));
        }
        previous.reset();
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::shared_ptr<Service>& Chosen() {
        static std::shared_ptr<Service> service;
        return service;
    }
};

}  // namespace kesto::sdk
