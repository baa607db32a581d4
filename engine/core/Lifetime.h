#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace kesto::engine {

// The life of an object that others may still reach later: from a callback list, a delayed
// answer, work on another thread. The object holds a Lifetime as a member, so the life ends when
// the object goes; whatever may outlive the object keeps the shared Record (through Alive<T>) and
// asks it first. Any thread.
class Lifetime {
public:
    // Whether the object still lives, shared with everything that may outlive it.
    class Record {
    public:
        bool Alive() const { return alive.load(std::memory_order_acquire); }

        // Runs `work` only while the object lives, and keeps the life from ending (on another
        // thread) until `work` returns. The same thread may end it from inside `work`.
        template <typename Work>
        bool RunWhileAlive(Work&& work) {
            std::lock_guard guard(lock);
            if (!Alive()) return false;
            work();
            return true;
        }

        // From now on Alive() is false; waits for work that another thread runs under
        // RunWhileAlive to return first.
        void End() {
            std::lock_guard guard(lock);
            alive.store(false, std::memory_order_release);
        }

    private:
        std::recursive_mutex lock;
        std::atomic<bool> alive{true};
    };

    Lifetime() : record(std::make_shared<Record>()) {}
    ~Lifetime() { record->End(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Ends the life before the object goes (its destructor is about to tear down what callbacks
    // would use).
    void End() { record->End(); }
    const std::shared_ptr<Record>& Shared() const { return record; }

private:
    std::shared_ptr<Record> record;
};

}  // namespace kesto::engine
