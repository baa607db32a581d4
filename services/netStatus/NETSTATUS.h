#pragma once

namespace kesto::netStatus {

enum class NETSTATUS { AVAILABLE = 0, NOT_AVAILABLE = 1 };

// "AVAILABLE" or "NOT_AVAILABLE", for the trace.
const char* ToString(NETSTATUS status);

}  // namespace kesto::netStatus
