#pragma once

#include "engine/core/Multicast.h"

namespace kesto {

// An on-demand reachability check for the moment before a download or an ad request. There is
// no period and no cache: every read asks the platform again. UI thread only.
class KestoInternet {
public:
    // Reachable now through the carrier data network or a local area network. Announces the
    // result on statusChanged when it differs from the last announced one.
    static bool Status();

    // true: reachable.
    inline static engine::Multicast<bool> statusChanged;

    // Tests: back to the state at start, no subscribers.
    static void ResetForTest();

private:
    // The last status that was announced, and the result of the latest check; false at start.
    inline static bool lastStatus = false;
    inline static bool currenStatus = false;
};

}  // namespace kesto
