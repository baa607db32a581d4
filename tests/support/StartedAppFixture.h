#pragma once

#include <gtest/gtest.h>

#include "config/SceneDelegates.h"
#include "engine/core/SceneManager.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/AppFixture.h"

namespace kesto::testing {

// The app as main() starts it: the first scene, start-up in the master's first frame, the
// catalogue scene "Rhyme" in the next.
class StartedAppFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        scenes::RegisterScenes();
        engine::SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(2);
        ASSERT_EQ(SceneDelegates::currentScene().name, SceneDelegates::MAIN_SCENE);
    }
};

}  // namespace kesto::testing
