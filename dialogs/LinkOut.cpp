/*
 * Hands a link to the platform at once, or, in lock mode, stores the opening as the parental
 * gate's action.
 */
#include "dialogs/LinkOut.h"

#include "config/ManagerLocator.h"
#include "dialogs/Dialogs.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace kesto::ui::dialogs {

void LinkOut::Open(const std::string& url) {
    using engine::Application;
    if (Application::GetLockMode() != engine::LockMode::On) {
        Application::OpenURL(url);
        return;
    }
    Dialogs* manager = ManagerLocator<Dialogs>::Find();
    if (!manager) {
        engine::Log::Error("[links] lock mode and no parental gate to ask: the link is not opened");
        return;
    }
    // The url is copied because the gate is passed after Open has returned.
    manager->ShowGateThen([url] { Application::OpenURL(url); });
}

}  // namespace kesto::ui::dialogs
