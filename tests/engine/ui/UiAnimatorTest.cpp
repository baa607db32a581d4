/*
 * Plays clips on one UI object and checks which clip is current and what it does to position,
 * scale and alpha. SetUp builds the clips and the transitions between them; a test then sets a
 * trigger, an integer or a bool, runs frames so that the animator can react, and reads the result
 * from the object's components. The switches and errors are also looked up in the trace. A last
 * test covers the particle effect, which has no part in the animator.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ParticleEffect.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

// A thumbnail that idles, pulses on a trigger, shows a "downloading" clip while an integer says
// so, and fades away while a bool is set.
class UiAnimatorTest : public kesto::testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        object = Panel(canvasObject, "Thumb", 50, 50, 100, 100);
        object->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};  // centred on (50, 50)
        animator = object->AddComponent<Animator>();
        // Added first, so it is the clip the animator starts in. It has no tracks and leaves the
        // object as it was laid out.
        animator->AddClip(AnimationClip("Idle", 1, ClipWrap::Loop));
        // Keys are pairs of time and value: the scale grows from 1 to 1.5 in the first quarter
        // second and is back at 1 after half a second.
        animator->AddClip(AnimationClip("Pulse", 0.5f).Scale({{0, {1, 1}}, {0.25f, {1.5f, 1.5f}}, {0.5f, {1, 1}}}));
        animator->AddClip(AnimationClip("Downloading", 1, ClipWrap::Loop).Position({{0, {0, 0}}, {1, {0, 60}}}));
        animator->AddClip(AnimationClip("Hidden", 0.5f).Alpha({{0, 1}, {0.5f, 0}}));
        animator->AddTransition({Animator::ANY_STATE, "Pulse", {{"pulse"}}});
        // Has no condition: the end of the clip alone leads back to Idle.
        animator->AddTransition({"Pulse", "Idle", {}, ExitTime::WaitForEnd});
        animator->AddTransition({"Idle", "Downloading", {{"status", ConditionMode::Equals, 2}}});
        // Downloading loops, so it has no end to wait for and needs a condition to leave it.
        animator->AddTransition({"Downloading", "Idle", {{"status", ConditionMode::NotEquals, 2}}});
        // Can start from any clip and leads to Hidden for as long as the bool is set; the next
        // transition is the way out once it is cleared.
        animator->AddTransition({Animator::ANY_STATE, "Hidden", {{"hidden", ConditionMode::If}}});
        animator->AddTransition({"Hidden", "Idle", {{"hidden", ConditionMode::IfNot}}});
        // Lets the animator enter its first clip before a test changes parameters.
        Frames(1);
    }

    GameObject* object = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(UiAnimatorTest, StartsInTheFirstClipAndFollowsConditions) {
    EXPECT_EQ(animator->CurrentClipName(), "Idle");

    animator->SetInteger("status", 1);
    Frames(5);
    EXPECT_EQ(animator->CurrentClipName(), "Idle") << "status 1 is not downloading";
    animator->SetInteger("status", 2);
    Frames(1);
    EXPECT_EQ(animator->CurrentClipName(), "Downloading");
    Frames(30);  // half way through the clip: half way down
    // After 0.5 s of a 1 s clip from 0 to 60 the value is 30. One frame moves it by 1 px, so the
    // tolerance allows for a frame more or less.
    EXPECT_NEAR(object->GetComponent<RectTransform>()->anchoredPosition.y, 30, 1.5);
    // The panel was laid out at x = 50, so the track replaces the position and is not added to it.
    EXPECT_NEAR(object->GetComponent<RectTransform>()->anchoredPosition.x, 0, 1e-6);
    animator->SetInteger("status", 3);
    Frames(1);
    EXPECT_EQ(animator->CurrentClipName(), "Idle");
    EXPECT_EQ(object->GetComponent<RectTransform>()->anchoredPosition, (Vec2{50, 50}))
        << "a clip without a position track puts the position back where it was";

    auto changes = Trace::Find("anim", {{"path", "Canvas/Thumb"}});
    // Only the two switches are listed; entering Idle at the start leaves no line.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["clip"], "Downloading");
    EXPECT_EQ(changes[1]["clip"], "Idle");
}

TEST_F(UiAnimatorTest, TriggerPlaysOnceAndIsUsedUp) {
    animator->SetTrigger("pulse");
    Frames(1);
    EXPECT_EQ(animator->CurrentClipName(), "Pulse");
    EXPECT_EQ(animator->GetInteger("pulse"), 0) << "the trigger is used up";
    Frames(15);  // 0.25 s: the peak of the pulse
    EXPECT_NEAR(object->transform.scale.x, 1.5f, 0.05f);
    // The tween scales the rectangle around its centre pivot.
    const Rect r = object->GetComponent<RectTransform>()->WorldRect();
    EXPECT_NEAR(r.width, 150, 5);
    // With the pivot in the centre the middle stays at 50 while the width grows from 100 to about
    // 150.
    EXPECT_NEAR(r.x + r.width / 2, 50, 1e-3);

    // 15 and 14 frames are 29 of the 30 in the clip's 0.5 s; the two frames after the next check
    // go past its end.
    Frames(14);
    EXPECT_EQ(animator->CurrentClipName(), "Pulse") << "waits for the end of the clip";
    Frames(2);
    EXPECT_EQ(animator->CurrentClipName(), "Idle");
    EXPECT_FLOAT_EQ(object->transform.scale.x, 1);
}

TEST_F(UiAnimatorTest, AlphaFadesTheSubtreeThroughACanvasGroup) {
    animator->SetBool("hidden", true);
    Frames(1);
    EXPECT_EQ(animator->CurrentClipName(), "Hidden");
    // 40 frames are longer than the clip of 0.5 s, so alpha is read after the end, where it stays
    // at its last value.
    Frames(40);
    auto* group = object->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(animator->CurrentClipName(), "Hidden") << "an any-state transition does not restart its own clip";
    animator->SetBool("hidden", false);
    Frames(1);
    EXPECT_EQ(animator->CurrentClipName(), "Idle");
}

TEST_F(UiAnimatorTest, SwitchedOffItHoldsStillAndTakesNoTransitions) {
    animator->SetTrigger("pulse");
    // A sixth of a second, in the middle of the pulse, where the scale is neither 1 nor 1.5.
    Frames(10);
    const float scale = object->transform.scale.x;
    animator->SetEnabled(false);
    animator->SetInteger("status", 2);
    Frames(60);
    // A running animator would have left Pulse within these 60 frames, gone to Idle and from there
    // to Downloading, since status is 2.
    EXPECT_EQ(animator->CurrentClipName(), "Pulse");
    EXPECT_EQ(object->transform.scale.x, scale);
}

TEST_F(UiAnimatorTest, PlayJumpsToAClipAndUnknownNamesAreIgnored) {
    // No frame is run in this test: status is not 2, so the next update would take the transition
    // back to Idle.
    animator->Play("Downloading");
    EXPECT_EQ(animator->CurrentClipName(), "Downloading");
    animator->Play("Nope");
    EXPECT_EQ(animator->CurrentClipName(), "Downloading");
    EXPECT_FALSE(Trace::Find("log", {{"level", "error"}}).empty());
}

TEST_F(UiAnimatorTest, ParticlesFlyOutFadeAndEnd) {
    auto* effect = Box(canvasObject, "Sparkle", 500, 500, 10, 10)->AddComponent<ParticleEffect>();
    effect->count = 12;
    effect->lifetimeSeconds = 0.5f;
    const Vec3 at = Camera::ScreenToWorld({640, 360, 0});
    EXPECT_EQ(at, (Vec3{640, 360, 0})) << "screen space is the world";
    effect->Play({at.x, at.y});
    // The particles are there as soon as Play returns, before a frame has run.
    EXPECT_EQ(effect->LiveParticles(), 12u);
    // The lifetime of 0.5 s is 30 frames: after 29 the effect still plays, after 31 it is over.
    Frames(29);
    EXPECT_TRUE(effect->IsPlaying());
    Frames(2);
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play({100, 100});
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    // The point lies inside the effect's own 10 x 10 box.
    EXPECT_FALSE(EventSystem::Raycast(505, 505).has_value()) << "particles never take the pointer";
}
