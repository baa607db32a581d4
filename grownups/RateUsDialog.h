#pragma once

#include "dialogs/DialogBase.h"

namespace kesto::ui::dialogs {

// Two buttons: rate the app on its store page, or write to the maker. The dialog manager never
// makes it (its rate-us request runs the in-app review), but a scene may place it.
class RateUsDialog : public DialogBase {
public:
    // Opens this app's store page, then closes.
    void RateUs();
    // Closes, then asks for the feedback dialog behind the parental gate.
    void Feedback();
};

}  // namespace kesto::ui::dialogs
