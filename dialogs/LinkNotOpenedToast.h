#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"

namespace kesto::ui::dialogs {

class Toast;

// Tells the user, with the toast, that a link they tapped cannot be opened on this device (the
// platform reports it: a desktop without a handler for the link). One toast for each link the
// platform could not open. Lives beside the toast in the catalogue scene. UI thread.
class LinkNotOpenedToast : public engine::Component {
public:
    static constexpr const char* MESSAGE = "This link cannot be opened here";

    Toast* toast = nullptr;

    void Awake() override;

private:
    void OnLinkNotOpened(std::string url);

    engine::Subscription linkNotOpened;
};

}  // namespace kesto::ui::dialogs
