#pragma once

#include <string>

namespace kesto::ads::readadex {

// The readadex ad unit: one fixed value of the operator configuration for both kinds.
class Manager {
public:
    static std::string BANNERID();
    static std::string INTERESTIALID();
};

}  // namespace kesto::ads::readadex
