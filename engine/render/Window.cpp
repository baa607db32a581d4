#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Display.h"
#include "engine/render/WindowSystem.h"

namespace kesto::engine {

namespace {
void LogRenderer(SDL_Renderer* target, const char* why = "") {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(target, &info) != 0) return;
    Log::Info(std::string("Window renderer: ") + info.name +
              ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : " without vsync") + why);
}

// The GL driver's own name when the renderer draws through GL; empty otherwise.
std::string GlDriverName(SDL_Renderer* target) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(target, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return {};
    // The renderer made its context current; glGetString is the one GL call needed here.
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's rasterisers that run on the CPU: what a machine without a graphics card (or a virtual
// X server) draws GL with.
bool IsSoftwareGl(const std::string& driver) {
    std::string lower = driver;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

// SDL's software renderer drawing straight into the window's own pixels (shared memory with the
// X server), not into a texture that GL would draw again.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The best renderer the machine has, from accelerated with vsync down to software. GL that runs
// on the CPU is set aside for SDL's software renderer, which draws the same frame for a fraction
// of its CPU (no window-sized texture passes through a rasteriser): unless the user chose a
// driver (SDL_RENDER_DRIVER), which SDL then uses.
SDL_Renderer* CreateBestRenderer(SDL_Window* window) {
    const bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    constexpr Uint32 ATTEMPTS[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED};
    for (const Uint32 flags : ATTEMPTS) {
        SDL_Renderer* target = SDL_CreateRenderer(window, -1, flags);
        if (!target) {
            Log::Info(std::string("Window renderer not available: ") + SDL_GetError());
            continue;
        }
        const std::string driver = GlDriverName(target);
        if (driverChosen || !IsSoftwareGl(driver)) {
            LogRenderer(target);
            return target;
        }
        SDL_DestroyRenderer(target);
        if (SDL_Renderer* software = CreateSoftwareRenderer(window)) {
            LogRenderer(software, (" (GL draws on the CPU here: " + driver + ")").c_str());
            return software;
        }
        Log::Info(std::string("Window renderer not available: software: ") + SDL_GetError());
        // Drawing through the CPU's GL is still drawing.
        if ((target = SDL_CreateRenderer(window, -1, flags))) {
            LogRenderer(target);
            return target;
        }
    }
    SDL_Renderer* software = CreateSoftwareRenderer(window);
    if (software) LogRenderer(software);
    return software;
}
}  // namespace

PixelSize Window::SizeToFit(PixelSize wanted, PixelSize usable) {
    if (wanted.width <= 0 || wanted.height <= 0) return wanted;
    const int roomHeight = usable.height - DECORATION_ALLOWANCE;
    if (usable.width <= 0 || roomHeight <= 0) return wanted;
    const double scale = std::min(
        {1.0, static_cast<double>(usable.width) / wanted.width, static_cast<double>(roomHeight) / wanted.height});
    return {static_cast<int>(wanted.width * scale), static_cast<int>(wanted.height * scale)};
}

namespace {
// The part of the first display that panels and docks leave free; absent when SDL cannot tell.
std::optional<PixelSize> UsableScreen() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return std::nullopt;
    return PixelSize{bounds.w, bounds.h};
}
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, PixelSize size, std::shared_ptr<Fonts> fonts,
                                     ScreenMode mode) {
    if (!Display::CanOpen()) {
        Log::Error("Window: no display to open a window on");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: video could not start: ") + SDL_GetError());
        return nullptr;
    }
    // Closing the window is a request the app answers (it may ask a grown-up first), not the
    // end of the program; SDL_QUIT is left to signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (const auto usable = UsableScreen()) size = SizeToFit(size, *usable);
    // Fullscreen is asked for once the window exists, when it can be told whether anybody will
    // honour the request.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("Window could not be made: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* target = CreateBestRenderer(window);
    if (!target) {
        Log::Error(std::string("Window: no renderer at all: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, MINIMUM_SIZE.width, MINIMUM_SIZE.height);
    std::unique_ptr<Window> opened(new Window(window, target, std::move(fonts)));
    if (mode == ScreenMode::Fullscreen) opened->SetScreenMode(mode);
    return opened;
}

Window::Window(SDL_Window* window, SDL_Renderer* target, std::shared_ptr<Fonts> fonts)
    : window_(window), target_(target), renderer_(std::make_unique<Renderer>(target, std::move(fonts))) {}

Window::~Window() {
    // The renderer's uploads belong to the SDL renderer and go first.
    renderer_.reset();
    // The SDL renderer draws into the window, so it goes before the window, and video stops last.
    SDL_DestroyRenderer(target_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<InputEvent> Window::PollEvents() {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Events for which the translator returns nothing are taken off the queue and dropped.
        if (auto translated = translator_.Translate(event)) events.push_back(std::move(*translated));
    }
    return events;
}

void Window::WaitForEvent(std::chrono::milliseconds timeout) {
    // With a null event pointer SDL leaves the event in its queue, where the next PollEvents finds
    // it.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout.count()));
}

void Window::Minimize() { SDL_MinimizeWindow(window_); }
void Window::Restore() {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::SetScreenMode(ScreenMode mode) {
    // Without a window manager nobody answers a fullscreen request: SDL would report the
    // screen's size for a window that kept its own, and the layout would be made for a screen the
    // window does not show (its corners, with the settings and quit buttons, off the window).
    if (coveredFrom_ || !WindowSystem::HasWindowManager(window_)) {
        if (mode == ScreenMode::Fullscreen) {
            CoverScreen();
        } else {
            UncoverScreen();
        }
        return;
    }
    const Uint32 flags = mode == ScreenMode::Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (SDL_SetWindowFullscreen(window_, flags) != 0) {
        Log::Error(std::string("Window: fullscreen could not be switched: ") + SDL_GetError());
    }
}

void Window::CoverScreen() {
    if (coveredFrom_) return;
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) {
        Log::Error(std::string("Window: the screen's size is unknown, so it stays windowed: ") + SDL_GetError());
        return;
    }
    SDL_Rect before;
    SDL_GetWindowPosition(window_, &before.x, &before.y);
    SDL_GetWindowSize(window_, &before.w, &before.h);
    coveredFrom_ = before;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SettleSize({screen.w, screen.h});
}

void Window::UncoverScreen() {
    if (!coveredFrom_) return;
    const SDL_Rect before = *coveredFrom_;
    coveredFrom_.reset();
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, before.w, before.h);
    SDL_SetWindowPosition(window_, before.x, before.y);
    SettleSize({before.w, before.h});
}

void Window::SettleSize(PixelSize wanted) {
    // Without a window manager the server applies a request at once, but SDL learns of it only
    // from the events that follow, and events of an earlier request still on their way can undo
    // the size just asked for. So the size counts as settled only when the server and SDL still
    // agree on it after a short pause (this runs only when fullscreen is switched by hand, without a
    // window manager); until then it is asked again.
    for (int round = 0; round < SETTLE_ROUNDS; ++round) {
        SDL_PumpEvents();
        if (RealSize() == wanted && Size() == wanted) {
            SDL_Delay(SETTLE_QUIET_MS);
            SDL_PumpEvents();
            if (RealSize() == wanted && Size() == wanted) return;
        }
        SDL_SetWindowSize(window_, wanted.width, wanted.height);
    }
    Log::Error("Window: the size " + std::to_string(wanted.width) + "x" + std::to_string(wanted.height) +
               " did not settle");
}

void Window::GrabKeyboard(bool grabbed) { SDL_SetWindowKeyboardGrab(window_, grabbed ? SDL_TRUE : SDL_FALSE); }

ScreenMode Window::GetScreenMode() const {
    if (coveredFrom_) return ScreenMode::Fullscreen;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) ? ScreenMode::Fullscreen : ScreenMode::Windowed;
}

void Window::SetIcon(const Texture& picture) {
    if (picture.Empty()) return;
    // The surface only borrows the pixels; SDL copies them into the window system's icon.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.pixels.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("Window: the icon could not be set: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void Window::AllowScreenSaver(bool allowed) {
    if (allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

PixelSize Window::Size() const {
    PixelSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

PixelSize Window::RealSize() const { return WindowSystem::RealSize(window_).value_or(Size()); }

}  // namespace kesto::engine
