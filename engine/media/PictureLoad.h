#pragma once

#include <string>

#include "engine/media/Texture.h"
#include "engine/time/AsyncOperation.h"

namespace kesto::engine {

// An asynchronous load of a built-in picture (Resources::LoadPictureAsync). It is done once the
// main-thread queue has delivered the result; the picture is null when there was none to load.
// UI thread.
class PictureLoad final : public AsyncOperation {
public:
    explicit PictureLoad(std::string path) : path_(std::move(path)) {}

    bool IsDone() const override { return done_; }
    TexturePtr Picture() const { return picture_; }
    const std::string& Path() const { return path_; }

    // Resources, on the UI thread through the main-thread queue.
    void Complete(TexturePtr picture) {
        picture_ = std::move(picture);
        done_ = true;
    }

private:
    std::string path_;
    TexturePtr picture_;
    bool done_ = false;
};

}  // namespace kesto::engine
