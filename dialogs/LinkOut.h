#pragma once

#include <string>

namespace kesto::ui::dialogs {

// Opens a link that leaves the app (a store page, a web page). In lock mode a child is alone
// with the app and every way out waits behind the parental gate: the link opens only once a
// grown-up passed it. Otherwise it opens at once. UI thread.
class LinkOut {
public:
    static void Open(const std::string& url);
};

}  // namespace kesto::ui::dialogs
