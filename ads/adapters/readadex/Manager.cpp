/*
 * Answers both kinds of ad with the same unit id, read from the current operator configuration on
 * each call.
 */
#include "ads/adapters/readadex/Manager.h"

#include "config/OperatorConfig.h"

namespace kesto::ads::readadex {

std::string Manager::BANNERID() { return OperatorConfig::Current().readAdexUnitId; }
std::string Manager::INTERESTIALID() { return OperatorConfig::Current().readAdexUnitId; }

}  // namespace kesto::ads::readadex
