#pragma once

#include <memory>

#include "engine/time/Routine.h"
#include "sdk/review/ReviewClient.h"

namespace kesto::ui::dialogs {

// The in-app review: the dialog manager's rate-us request and the settings dialog's rate button
// both run it, each on itself, so that it ends with the object that started it. UI thread.
class InAppReview {
public:
    // The review routine: a new client goes into `reviewManager` (the starter's field, written
    // in the first step, which runs inside StartRoutine), the review flow is requested and, when
    // granted, launched; the launch's code goes to the log. A refused request ends it: there is
    // no fallback to the store page.
    static engine::Routine ShowInAppRatus(std::shared_ptr<sdk::review::ReviewClient>& reviewManager);
};

}  // namespace kesto::ui::dialogs
