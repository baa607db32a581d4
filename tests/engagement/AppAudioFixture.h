#pragma once

#include <string>

#include "app/Master.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/media/AudioMixer.h"
#include "scenes/SceneRegistry.h"
#include "storage/UserSetting.h"
#include "tests/support/AppFixture.h"
#include "tests/support/DialogOnlyScene.h"

namespace kesto::testing {

// The whole app started as main() starts it, with the silent audio output moved on by the frame
// clock, so that sounds play and end as they would be heard.
class AppAudioFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::AudioMixer::Init(engine::AudioOutput::Silent);
    }
    void TearDown() override {
        AppFixture::TearDown();
        engine::AudioMixer::Shutdown();
    }

    // The first scene, start-up in its first frame, the catalogue scene in the next.
    static void StartApp() {
        scenes::RegisterScenes();
        RegisterDialogOnlyCatalogueScene();
        engine::SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(2);
        // Push messaging sets up on a thread of its own and logs as it goes; once it has, the
        // log holds only what a test causes.
        ASSERT_TRUE(FramesUntil([] { return !engine::Trace::Find("push", {{"op", "token"}}).empty(); }));
    }

    static void ReloadCatalogue() {
        engine::SceneManager::LoadScene("Rhyme");
        Frames(2);
    }

    static UserSetting* Settings() { return Master::instance()->usersettings(); }

    static int RootsNamed(const std::string& name) {
        int count = 0;
        for (auto* root : engine::World::Roots()) count += root->name() == name && !root->IsMarkedForDestroy();
        return count;
    }
};

}  // namespace kesto::testing
