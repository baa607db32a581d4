#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "sdk/review/ReviewOperation.h"

namespace kesto::engine {
class GameObject;
}

namespace kesto::sdk::review {

// The store side of the review stand-in: a component on the kept object "ReviewStandIn" that
// ends the operations when their latency is over, remembers which flows it granted, and shows
// the review panel "ReviewPanel" (a canvas of its own, above every other) while a launched flow
// runs. UI thread.
class LocalReviewStore : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "ReviewStandIn";
    static constexpr const char* PANEL_NAME = "ReviewPanel";
    static constexpr int PANEL_SORT_ORDER = 1000;

    // The store of this run, made on first use.
    static LocalReviewStore& Get();

    void AddRequest(const std::shared_ptr<ReviewFlowRequest>& request, bool grant, double latencySeconds);
    void AddLaunch(std::shared_ptr<ReviewOperation> launch, const ReviewInfo& info, bool show, double latencySeconds);

    // The user leaves the review flow: the panel goes and every launch it served ends well.
    void ClosePanel();
    bool IsPanelShown() const { return panel != nullptr; }

    // Ends what is due, on real time, before the routines that wait for it resume.
    void Update() override;
    // Whatever still waits ends, as when the service goes away.
    void OnDestroy() override;

private:
    struct Pending {
        double due;
        std::shared_ptr<ReviewOperation> operation;
        std::shared_ptr<ReviewFlowRequest> request;  // set for requests only
        bool succeed;
        ReviewInfo info;
    };

    void Settle(const Pending& pending);
    void ShowPanel();

    std::vector<Pending> pending;
    std::vector<std::shared_ptr<ReviewOperation>> waitingForPanel;
    std::set<unsigned long long> grantedFlows;
    unsigned long long nextFlowId = 1;
    engine::GameObject* panel = nullptr;
    // The panel is an object of its own, which may outlive this store.
    engine::Subscription closeClicked;
};

}  // namespace kesto::sdk::review
