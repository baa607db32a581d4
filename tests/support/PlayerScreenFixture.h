#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/SceneDelegates.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Scenario.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiScenarioCommands.h"
#include "player/IMedia.h"
#include "player/IPlayer.h"
#include "player/IPlaylist.h"
#include "player/VideoSceneUIManager.h"
#include "scenes/DialogTemplates.h"
#include "scenes/PlayerView.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScenarioText.h"
#include "tests/support/TestVideos.h"

namespace kesto::testing {

// A stored video of the test catalogue: its file and a thumbnail of its own.
class FakeMedia : public IMedia {
public:
    FakeMedia(std::string name, std::filesystem::path file, engine::Color tint)
        : name(std::move(name)), file(std::move(file)) {
        auto texture = std::make_shared<engine::Texture>(16, 9);
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 16; ++x) {
                std::uint8_t* pixel = texture->Pixel(x, y);
                pixel[0] = static_cast<std::uint8_t>(tint.r * 255);
                pixel[1] = static_cast<std::uint8_t>(tint.g * 255);
                pixel[2] = static_cast<std::uint8_t>(tint.b * 255);
                pixel[3] = 255;
            }
        }
        thumbnail = engine::Sprite::Whole(texture);
    }

    std::string GetMediaName() override { return name; }
    MediaStatus GetMediaStatus() override { return status; }
    void SetMediaStatus(MediaStatus value) override { status = value; }
    std::string GetVideoDownloadableUrl() override { return name + ".mp4"; }
    void OnVideoDownloadComplete() override {}
    void OnVideoDownloadFailed() override {}
    void DownloadProgress(float) override {}
    void DownloadReceived(std::uint64_t) override {}
    void ToggleAnimationState(bool) override {}
    std::string GetMediaDownlaodedName() override { return name; }
    std::string GetMediaExtension() override { return ".mp4"; }
    std::optional<engine::Sprite> GetSprite() override { return thumbnail; }
    void StartUpAnimation(engine::ParticleEffect*, bool) override {}

    std::string name;
    std::filesystem::path file;
    engine::Sprite thumbnail;
    MediaStatus status = MediaStatus::PLAY;
};

// The catalogue as the player screen sees it: stored videos in order, next and previous around
// the one playing, and a record of every call. A click plays the video as the real playlist does
// with a stored one: stop, then hand the path to the player.
class FakePlaylist : public engine::Component, public IPlaylist {
public:
    IMedia* GetNextMedia() override { return At(current + 1); }
    IMedia* GetPreviousMedia() override { return At(current - 1); }
    void OnMediaClicked(IMedia* media) override {
        calls.push_back("clicked " + (media ? media->GetMediaName() : std::string("none")));
        for (std::size_t i = 0; i < media_.size(); ++i) {
            if (media_[i].get() == media) current = static_cast<int>(i);
        }
        if (!media || !player) return;
        player->Stop();
        player->SetVideoPath(static_cast<FakeMedia*>(media)->file.string());
    }
    void OnMediaPlayerClosed() override { calls.push_back("closed"); }
    void ToggleMediaAnimations(bool shouldAnimate) override {
        calls.push_back(std::string("animations ") + (shouldAnimate ? "on" : "off"));
    }
    bool GetSliderStatus() override { return sliderStatus; }

    FakeMedia* Media(int index) const { return media_[static_cast<std::size_t>(index)].get(); }

    std::vector<std::unique_ptr<FakeMedia>> media_;
    IPlayer* player = nullptr;
    bool sliderStatus = true;
    int current = 0;
    std::vector<std::string> calls;

private:
    IMedia* At(int index) {
        const int count = static_cast<int>(media_.size());
        return count == 0 ? nullptr : media_[static_cast<std::size_t>(((index % count) + count) % count)].get();
    }
};

// The app started as main() starts it, with a catalogue scene whose catalogue is a stand-in:
// its canvas with a scroll view and the fake playlist of three stored test videos, the real
// player view over it and the real dialog layer on its own canvas above both, as the app has
// them. Restart() is the next start of the app over the same data folder.
class PlayerScreenFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartApp();
    }
    void TearDown() override {
        engine::EventSystem::Reset();
        engine::Input::Reset();
        AppFixture::TearDown();
    }

    void Restart() {
        engine::EventSystem::Reset();
        AppFixture::Restart();
        StartApp();
    }

    // Read by the scene as it is built; set before StartApp (or Restart) to change it.
    inline static bool sliderStatus = true;

    void StartApp() {
        engine::Input::Reset();
        engine::Application::SetScreen(1280, 720, 96);
        engine::Ui::Install();
        engine::UiScenarioCommands::Register();
        scenes::RegisterScenarioCommands();
        scenes::RegisterScenes();
        engine::SceneManager::Register(SceneDelegates::MAIN_SCENE, &PlayerScreenFixture::BuildScene);
        engine::SceneManager::LoadSceneNow(scenes::FIRST_SCENE);
        Frames(3);
        screen = engine::World::FindByPath("PlayerCanvas/Player")->GetComponent<VideoSceneUIManager>();
        playlist = engine::World::FindByPath("Canvas/Catalogue")->GetComponent<FakePlaylist>();
        catalogueCanvas = engine::World::FindByPath("Canvas")->GetComponent<engine::Canvas>();
    }

    static void BuildScene() {
        engine::GameObject* playerObject = scenes::PlayerView::BuildVideoPlayer();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        auto* thumbnails = canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->SetStretched();

        engine::GameObject* catalogue = engine::GameObject::Create("Catalogue", canvas);
        catalogue->AddComponent<engine::RectTransform>()->SetStretched();
        auto* scroll = catalogue->AddComponent<engine::ScrollView>();
        engine::GameObject* content = engine::GameObject::Create("Content", catalogue);
        auto* contentRect = content->AddComponent<engine::RectTransform>();
        contentRect->anchorMin = {0, 0};
        contentRect->anchorMax = {0, 1};
        contentRect->pivot = {0, 0.5f};
        contentRect->sizeDelta = {3000, 0};
        content->AddComponent<engine::Image>(engine::Color{0.9f, 0.95f, 1, 1});
        scroll->content = contentRect;

        auto* fake = catalogue->AddComponent<FakePlaylist>();
        fake->sliderStatus = sliderStatus;
        const engine::Color tints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        const char* names[] = {"Red", "Green", "Blue"};
        for (int i = 0; i < 3; ++i) {
            fake->media_.push_back(std::make_unique<FakeMedia>(names[i], Video(), tints[i]));
        }

        auto* built = scenes::PlayerView::Build({catalogue, thumbnails, scroll}, playerObject);
        fake->player = built->playerListenerObject->GetComponent<IPlayer>();
        scenes::DialogTemplates::BuildDialogLayer();
    }

    // 4 s at 25 frames per second, no sound.
    static std::filesystem::path Video() {
        return TestVideos::Video(VideoContainer::Mp4H264, VideoRate{25, 1}, VideoSound::None);
    }

    // Runs frames until the video given last has been prepared and has started playing.
    static bool WaitUntilPrepared() {
        const std::size_t paths = engine::Trace::Find("video", {{"op", "prepare"}}).size();
        const bool prepared = FramesUntil([&] {
            return engine::Trace::Find("video", {{"op", "prepared"}}).size() >= paths;
        });
        Frames(1);
        return prepared;
    }

    // Plays catalogue item `index` and runs frames until the player has prepared it.
    void PlayAndWaitUntilPrepared(int index) {
        playlist->OnMediaClicked(playlist->Media(index));
        ASSERT_TRUE(WaitUntilPrepared());
    }

    // Runs scenario lines in-process; fails the test with the scenario's error.
    static void Script(const std::string& text) { ASSERT_EQ(ScenarioFailure(text), ""); }

    static engine::GameObject* At(const std::string& path) { return engine::World::FindByPath(path); }

    VideoSceneUIManager* screen = nullptr;
    FakePlaylist* playlist = nullptr;
    engine::Canvas* catalogueCanvas = nullptr;
};

}  // namespace kesto::testing
