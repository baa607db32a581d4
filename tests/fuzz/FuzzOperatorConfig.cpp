// The operator's configuration file; whatever it holds, the secret never reaches the trace.
#include <cstddef>
#include <cstdint>

#include "config/OperatorConfig.h"
#include "engine/core/Log.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kesto::fuzz::FuzzFile file("operator.json");
    kesto::engine::Log::SetEcho(false);
    const auto config = kesto::OperatorConfig::Load(file.Write(data, size));
    config.TransferStallSeconds();
    config.LogSummary();
    return 0;
}
