#pragma once

#include "engine/core/Component.h"
#include "engine/media/Texture.h"

namespace kesto::engine {
class AspectRatioFitter;
class Image;
class VideoPlayer;
}  // namespace kesto::engine

namespace kesto::scenes {

// Shows the video-player component's current picture in an image and keeps the aspect fitter
// at the video's proportions once they are known. UI thread.
class VideoPicture : public engine::Component {
public:
    engine::VideoPlayer* videoPlayer = nullptr;
    engine::Image* image = nullptr;
    engine::AspectRatioFitter* fitter = nullptr;

    void LateUpdate() override;

private:
    engine::TexturePtr shown;
};

}  // namespace kesto::scenes
