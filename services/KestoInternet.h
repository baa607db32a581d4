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
};

}  // namespace kesto
