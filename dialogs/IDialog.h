#pragma once

namespace kesto::ui::dialogs {

// A dialog the manager can show.
class IDialog {
public:
    virtual ~IDialog() = default;
    virtual void Show() = 0;
};

}  // namespace kesto::ui::dialogs
