#include "dialogs/LinkNotOpenedToast.h"

#include "dialogs/Toast.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace kesto::ui::dialogs {

void LinkNotOpenedToast::Awake() {
    if (!toast) toast = gameObject()->GetComponent<Toast>();
    linkNotOpened = engine::Application::LinkNotOpened().Listen(this, &LinkNotOpenedToast::OnLinkNotOpened);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the platform's event hands its text by value
void LinkNotOpenedToast::OnLinkNotOpened(std::string /*url*/) {
    if (toast) toast->ShowToast(MESSAGE);
}

}  // namespace kesto::ui::dialogs
