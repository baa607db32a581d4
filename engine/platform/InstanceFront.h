#pragma once

#include <sys/types.h>

namespace kesto::engine {

// A second start of the app, from a menu say, finds the data folder in use and ends; before it
// does, it asks the running instance to come to the front, so that the user sees where the app
// is. The request is a signal to the owner of the data folder's lock (SIGUSR1); the running
// instance takes it at the start of a frame.
class InstanceFront {
public:
    // The running instance: from now on a request is kept until taken. Main thread, once.
    static void Listen();
    // The second instance: asks `owner` to come to the front; false when it cannot be asked.
    static bool Ask(pid_t owner);
    // Whether a request came since the last call. Main thread.
    static bool Take();
};

}  // namespace kesto::engine
