#include "engine/ui/UiScreenshot.h"

#include <memory>

#include "engine/platform/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiRenderer.h"

namespace kesto::engine {

namespace {
struct ScreenshotState {
    std::filesystem::path directory;
    // Kept between pictures: opening the fonts costs more than drawing a frame.
    std::shared_ptr<Fonts> fonts;
    std::unique_ptr<Renderer> renderer;
};

ScreenshotState& ScreenshotSettings() {
    static ScreenshotState state;
    return state;
}

Renderer* RendererOfScreenSize() {
    auto& s = ScreenshotSettings();
    const PixelSize size{Application::ScreenWidth(), Application::ScreenHeight()};
    if (s.renderer && s.renderer->OutputSize() == size) return s.renderer.get();
    if (!s.fonts) s.fonts = std::make_shared<Fonts>();
    s.renderer = Renderer::CreateSoftware(size, s.fonts);
    return s.renderer.get();
}
}  // namespace

std::optional<Texture> UiScreenshot::Capture() {
    Renderer* renderer = RendererOfScreenSize();
    if (!renderer) {
        Log::Error("Screenshot: no software renderer");
        return std::nullopt;
    }
    renderer->BeginFrame(Color::Black());
    UiRenderer::Draw(*renderer);
    renderer->EndFrame();
    return renderer->ReadPixels();
}

void UiScreenshot::SetDirectory(std::filesystem::path directory) { ScreenshotSettings().directory = std::move(directory); }
const std::filesystem::path& UiScreenshot::Directory() { return ScreenshotSettings().directory; }

bool UiScreenshot::Save(const std::string& name) {
    if (ScreenshotSettings().directory.empty()) {
        Log::Info("Screenshot '" + name + "' not written: no screenshot folder was given");
        return false;
    }
    auto picture = Capture();
    if (!picture) return false;
    std::error_code error;
    std::filesystem::create_directories(ScreenshotSettings().directory, error);
    const auto file = ScreenshotSettings().directory / (name + ".png");
    if (!Screenshot::SavePng(*picture, file)) return false;
    Log::Info("Screenshot written: " + file.string());
    return true;
}

void UiScreenshot::Release() {
    ScreenshotSettings().renderer.reset();
    ScreenshotSettings().fonts.reset();
}

}  // namespace kesto::engine
