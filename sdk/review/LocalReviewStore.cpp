/*
 * Plays the store's part for review operations, on a timer. AddRequest and AddLaunch queue an
 * operation with the time it is due, and Update takes out what is due and passes it to Settle. A
 * granted request records a flow id, which a later launch must present and uses up. A launch that
 * succeeds does not end in Settle: it waits in waitingForPanel until ClosePanel ends it, or
 * OnDestroy does if the store goes first.
 */
#include "sdk/review/LocalReviewStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Alive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBox.h"

namespace kesto::sdk::review {

using engine::Color;
using engine::GameObject;
using engine::Trace;

namespace {

engine::Alive<LocalReviewStore>& Store() {
    static engine::Alive<LocalReviewStore> store;
    return store;
}

void TraceEnd(const char* op, ReviewErrorCode code) {
    Trace::Emit({{"ev", "review"}, {"op", op}, {"code", static_cast<int>(code)}});
}

void TracePanel(bool shown) { Trace::Emit({{"ev", "review"}, {"op", "panel"}, {"shown", shown}}); }

// Text starts 30 from the card's left edge and is 560 wide, which leaves the same 30 on the right
// of a 620 wide card.
engine::Label* PanelText(GameObject* card, const char* name, float y, float height, const std::string& text, int size,
                         Color color) {
    auto* label = engine::UiBox::TopLeft(card, name, 30, y, 560, height)->AddComponent<engine::Label>(text, size);
    label->color = color;
    label->raycastTarget = false;
    return label;
}

}  // namespace

LocalReviewStore& LocalReviewStore::Get() {
    auto& store = Store();
    // A store on its way out (destroyed, gone at the end of the frame) is replaced now.
    if (!store) {
        GameObject* object = GameObject::Create(OBJECT_NAME);
        GameObject::DontDestroyOnLoad(object);
        store.Set(object->AddComponent<LocalReviewStore>());
    }
    return *store.Get();
}

void LocalReviewStore::AddRequest(const std::shared_ptr<ReviewFlowRequest>& request, bool grant,
                                  double latencySeconds) {
    // The request is stored twice: as the operation, so that OnDestroy can end both kinds through
    // one field, and as the request, by which Settle tells it from a launch. With a latency of
    // 0.4, one added at 10.0 s ends in the first Update at or after 10.4 s.
    pending.push_back({engine::Time::RealTimeSinceStart() + latencySeconds, request, request, grant, {}});
}

void LocalReviewStore::AddLaunch(std::shared_ptr<ReviewOperation> launch, const ReviewInfo& info, bool show,
                                 double latencySeconds) {
    // The null request marks this entry as a launch.
    pending.push_back({engine::Time::RealTimeSinceStart() + latencySeconds, std::move(launch), nullptr, show, info});
}

void LocalReviewStore::Update() {
    const double now = engine::Time::RealTimeSinceStart();
    // Due entries leave `pending` before any is settled, so an operation added while these end
    // cannot disturb the loop; it waits for a later Update.
    std::vector<Pending> due;
    std::erase_if(pending, [&](const Pending& p) {
        if (p.due > now) return false;
        due.push_back(p);
        return true;
    });
    for (const Pending& p : due) Settle(p);
}

void LocalReviewStore::Settle(const Pending& p) {
    if (p.request) {
        if (!p.succeed) {
            p.request->End(ReviewErrorCode::ServiceUnavailable);
        } else {
            // Recorded before Grant hands the info out, so a launch made in response finds its
            // flow. Ids start at 1, so a default ReviewInfo, whose flowId is 0, never matches a
            // granted one.
            grantedFlows.insert(nextFlowId);
            p.request->Grant(ReviewInfo{nextFlowId++});
        }
        TraceEnd("request", p.request->Error());
        return;
    }
    // A flow is shown once: its info is used up by the launch.
    if (grantedFlows.erase(p.info.flowId) == 0) {
        // Reached by a flow id that was never granted and by a second launch with the same info.
        p.operation->End(ReviewErrorCode::InvalidRequest);
    } else if (!p.succeed) {
        // The id is already erased here, so trying again after a failed launch takes a new
        // request.
        p.operation->End(ReviewErrorCode::LaunchFailed);
    } else {
        // Launches that succeed while a panel is up share it, and one close ends them all. Their
        // trace event is left to ClosePanel, hence the return.
        waitingForPanel.push_back(p.operation);
        if (!panel) ShowPanel();
        return;
    }
    TraceEnd("launch", p.operation->Error());
}

void LocalReviewStore::ShowPanel() {
    panel = GameObject::Create(PANEL_NAME);
    GameObject::DontDestroyOnLoad(panel);
    panel->AddComponent<engine::Canvas>(PANEL_SORT_ORDER);
    panel->AddComponent<engine::RectTransform>()->SetStretched();
    // The shade takes every tap: the flow is modal, as the store's own sheet is.
    panel->AddComponent<engine::Image>(Color{0, 0, 0, 0.45f});

    constexpr float WIDTH = 620, HEIGHT = 340;
    auto* card = GameObject::Create("Card", panel);
    card->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {WIDTH, HEIGHT});
    card->AddComponent<engine::Image>(Color::White());
    auto* title =
        PanelText(card, "Title", 30, 60, "Rate " + engine::Application::Identity().productName, 38, Color::Black());
    title->weight = engine::FontWeight::Bold;
    PanelText(card, "Note", 100, 110,
              "The store's review sheet would be here. This is the local review stand-in: nothing is sent.", 24,
              Color{0.35f, 0.35f, 0.4f, 1});
    // Centred by (620 - 220) / 2 = 200 from the left; the bottom edge at 236 + 76 = 312 stays
    // inside the card's height of 340.
    GameObject* close =
        engine::UiBox::Panel(card, "Close", (WIDTH - 220) / 2, 236, 220, 76, Color{0.1f, 0.45f, 0.85f, 1});
    closeClicked = close->AddComponent<engine::Button>()->onClick.Listen(this, &LocalReviewStore::ClosePanel);
    auto* caption = engine::UiBox::TopLeft(close, "Label", 0, 0, 220, 76)->AddComponent<engine::Label>("Close", 32);
    caption->color = Color::White();
    // The caption covers the whole button, so it must not take the taps meant for it.
    caption->raycastTarget = false;
    TracePanel(true);
}

void LocalReviewStore::ClosePanel() {
    // A second close does nothing, so no launch ends twice and no extra trace event is written.
    if (!panel) return;
    GameObject::Destroy(panel);
    panel = nullptr;
    TracePanel(false);
    std::vector<std::shared_ptr<ReviewOperation>> ended;
    // Swapped out first, together with clearing `panel` above, so that a launch that arrives while
    // these end gets a panel of its own and is not ended with them.
    ended.swap(waitingForPanel);
    for (const auto& launch : ended) {
        launch->End(ReviewErrorCode::NoError);
        TraceEnd("launch", ReviewErrorCode::NoError);
    }
}

void LocalReviewStore::OnDestroy() {
    // `operation` is set for requests and launches alike, so this ends both, and no routine is
    // left waiting for an operation that nothing would end.
    for (const Pending& p : pending) p.operation->End(ReviewErrorCode::ServiceUnavailable);
    for (const auto& launch : waitingForPanel) launch->End(ReviewErrorCode::ServiceUnavailable);
    pending.clear();
    waitingForPanel.clear();
}

}  // namespace kesto::sdk::review
