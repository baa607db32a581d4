#pragma once

#include <string>

namespace kesto::ads::adex {

// The adex ad units: fixed values of the operator configuration.
class Manager {
public:
    static std::string BANNERID();
    static std::string INTERESTIALID();
};

}  // namespace kesto::ads::adex
