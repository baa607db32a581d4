/*
 * Names the two app states that the service layer publishes to subscribers.
 */
#pragma once

namespace kesto::appstate {

enum class APPSTATETYPE { PAUSE_OR_QUIT = 0, RESUME = 1 };

}  // namespace kesto::appstate
