#include "scenes/VideoPicture.h"

#include "engine/media/Sprite.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"

namespace kesto::scenes {

void VideoPicture::LateUpdate() {
    if (!videoPlayer || !image) return;
    engine::TexturePtr picture = videoPlayer->CurrentPicture();
    // The component keeps one picture per video and rewrites its pixels; only a new video
    // brings a new picture, with its own size.
    if (picture == shown) return;
    shown = picture;
    // Without a picture the image is a black screen; with one it shows it untinted.
    if (!picture || picture->Empty()) {
        image->sprite.reset();
        image->color = engine::Color::Black();
        return;
    }
    image->sprite = engine::Sprite::Whole(picture);
    image->color = engine::Color::White();
    // The shape the video is seen in: wide pixels and a phone's quarter turn change it.
    const float aspect = videoPlayer->DisplayAspect();
    if (fitter)
        fitter->aspectRatio =
            aspect > 0 ? aspect : static_cast<float>(picture->width) / static_cast<float>(picture->height);
}

}  // namespace kesto::scenes
