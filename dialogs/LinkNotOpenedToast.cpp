#include "dialogs/LinkNotOpenedToast.h"

#include "dialogs/Toast.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace kesto::ui::dialogs {

void LinkNotOpenedToast::Awake() {
    if (!toast) toast = gameObject()->GetComponent<Toast>();
    engine::Application::LinkNotOpened().Subscribe(this, &LinkNotOpenedToast::OnLinkNotOpened);
}

void LinkNotOpenedToast::OnDestroy() {
    engine::Application::LinkNotOpened().Unsubscribe(this, &LinkNotOpenedToast::OnLinkNotOpened);
}

void LinkNotOpenedToast::OnLinkNotOpened(std::string /*url*/) {
    if (toast) toast->ShowToast(MESSAGE);
}

}  // namespace kesto::ui::dialogs
