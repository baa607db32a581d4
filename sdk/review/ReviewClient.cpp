/*
 * Makes review clients through a replaceable maker shared by the whole process; it is consulted on
 * every Create, so a change affects only later clients.
 */
#include "sdk/review/ReviewClient.h"

#include "sdk/review/LocalReviewClient.h"

namespace kesto::sdk::review {

namespace {
ReviewClient::Maker& ChosenMaker() {
    static ReviewClient::Maker maker;
    return maker;
}
}  // namespace

std::shared_ptr<ReviewClient> ReviewClient::Create() {
    if (ChosenMaker()) return ChosenMaker()();
    return std::make_shared<LocalReviewClient>();
}

void ReviewClient::UseMaker(Maker maker) { ChosenMaker() = std::move(maker); }

}  // namespace kesto::sdk::review
