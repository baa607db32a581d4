/*
 * Runs one review as a coroutine: it creates a client, waits for the review request, then waits
 * for the launch, logging the code it ends with.
 */
#include "dialogs/InAppReview.h"

#include <string>

#include "engine/core/Log.h"

namespace kesto::ui::dialogs {

using engine::Log;
using sdk::review::ReviewErrorCode;

namespace {
std::string CodeText(ReviewErrorCode code) {
    return std::to_string(static_cast<int>(code)) + " (" + sdk::review::ErrorCodeName(code) + ")";
}
}  // namespace

engine::Routine InAppReview::ShowInAppRatus(std::shared_ptr<sdk::review::ReviewClient>& reviewManager) {
    // The local pointer keeps this client alive across both waits, even if another run overwrites
    // the starter's field.
    std::shared_ptr<sdk::review::ReviewClient> client = sdk::review::ReviewClient::Create();
    reviewManager = client;

    auto request = client->RequestReviewFlow();
    co_await request;
    // The launch dereferences the result, so a code of NoError alone is not enough to go on.
    if (request->Error() != ReviewErrorCode::NoError || !request->GetResult()) {
        Log::Info("In-app review request refused: " + CodeText(request->Error()));
        co_return;
    }

    auto launch = client->LaunchReviewFlow(*request->GetResult());
    co_await launch;
    Log::Info("In-app review launch ended: " + CodeText(launch->Error()));
}

}  // namespace kesto::ui::dialogs
