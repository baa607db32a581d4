#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/VideoPlayer.h"
#include "engine/time/Time.h"
#include "player/VideoPlayerManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestVideos.h"

namespace kesto::testing {

inline constexpr VideoRate RATE_25{25, 1};
inline constexpr VideoRate RATE_2997{30000, 1001};

// The player object of the catalogue scene on a headless engine: the video-player component and
// the wrapper wired to it, with every report of the wrapper recorded.
class PlayerFixture : public EngineFixture {
protected:
    // One time report: the fraction and the text, and the frame of the engine it came in.
    struct Report {
        float fraction = 0;
        std::string text;
        std::int64_t engineFrame = 0;
    };

    void SetUp() override {
        EngineFixture::SetUp();
        object = engine::GameObject::Create("Player");
        video = object->AddComponent<engine::VideoPlayer>();
        manager = object->AddComponent<VideoPlayerManager>();
        manager->videoPlayer = video;
        manager->SetPrepared([this] { ++prepared; });
        manager->SetMediaEndReached([this] { ++ends; });
        manager->SetSeekCompleted([this] { ++seeksCompleted; });
        manager->SetNormalizedFrameTime([this](float fraction) {
            reports.push_back({fraction, "", engine::Time::FrameCount()});
        });
        manager->SetCurrentTime([this](const std::string& text) { reports.back().text = text; });
        Frames(1);  // the wrapper starts
    }

    void PlayAndWaitUntilPrepared(const std::filesystem::path& path) {
        const int before = prepared;
        manager->SetVideoPath(path.string());
        ASSERT_TRUE(FramesUntil([&] { return prepared > before; }));
    }

    bool WaitForSeekCompleted() {
        const int before = seeksCompleted;
        return FramesUntil([&] { return seeksCompleted > before; });
    }

    engine::GameObject* object = nullptr;
    engine::VideoPlayer* video = nullptr;
    VideoPlayerManager* manager = nullptr;
    int prepared = 0;
    int ends = 0;
    int seeksCompleted = 0;
    std::vector<Report> reports;
};

}  // namespace kesto::testing
