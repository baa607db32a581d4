#include "scenes/VideoPicture.h"

#include "engine/Sprite.h"
#include "engine/VideoPlayer.h"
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
    if (!picture || picture->Empty()) {
        image->sprite.reset();
        return;
    }
    image->sprite = engine::Sprite::Whole(picture);
    if (fitter) fitter->aspectRatio = static_cast<float>(picture->width) / static_cast<float>(picture->height);
}

}  // namespace kesto::scenes
