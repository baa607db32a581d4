#pragma once

#include <string>

namespace kesto::ads::admob {

// The AdMob identifiers, read from the remote settings (defaults from the operator
// configuration) when the class is first used; that first use also initialises the Google
// Mobile Ads SDK with the app id.
class Manager {
public:
    static std::string BANNERID();
    static std::string INTERESTIALID();
    static std::string ADMOB_ID();
};

}  // namespace kesto::ads::admob
