#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace kesto::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kesto-test-XXXXXX").string();
    // mkdtemp picks a name no other process or test has.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

}  // namespace kesto::testing
