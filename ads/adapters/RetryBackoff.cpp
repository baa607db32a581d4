/*
 * Spaces out retries with a doubling wait and a counter that tells a waiting retry whether it is
 * still wanted.
 */
#include "ads/adapters/RetryBackoff.h"

#include <algorithm>

#include "engine/time/Routine.h"
#include "services/routines/RoutineHost.h"

namespace kesto::ads {

namespace {
// The coroutine frame owns these by-value copies during the wait; the weak pointer lets it notice
// that the RetryBackoff is gone.
engine::Routine RetryLater(double seconds, std::weak_ptr<int> generation, int asked, std::function<void()> retry) {
    co_await engine::WaitForSeconds(seconds);
    const auto current = generation.lock();
    if (current && *current == asked && retry) retry();
}
}  // namespace

RetryBackoff::RetryBackoff() : generation(std::make_shared<int>(0)) {}

RetryBackoff::~RetryBackoff() = default;

void RetryBackoff::AfterFailure(std::function<void()> retry) {
    const double wait = nextWait;
    // Successive failures wait 1, 2, 4, 8, 16, 32 and then 60 s, since 64 is cut to the limit.
    nextWait = std::min(nextWait * 2, LONGEST_WAIT_SECONDS);
    const int asked = ++*generation;
    routines::RoutineHost::GetGenericInstance()->StartRoutine(RetryLater(wait, generation, asked, std::move(retry)));
}

void RetryBackoff::OnFill() {
    nextWait = FIRST_WAIT_SECONDS;
    ++*generation;
}

}  // namespace kesto::ads
