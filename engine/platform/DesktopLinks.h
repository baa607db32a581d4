#pragma once

#include <string>

namespace kesto::engine {

// Opens links with the desktop's own handler ("xdg-open"), started directly, without a shell, so
// no character of a link can become a command. The window backend installs it as the open-URL
// hook; headless runs open nothing.
class DesktopLinks {
public:
    // Returns at once; a failure to start the handler is logged. Any thread.
    static void Open(const std::string& url);
};

}  // namespace kesto::engine
