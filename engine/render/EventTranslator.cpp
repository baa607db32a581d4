#include "engine/render/EventTranslator.h"

#include <SDL.h>

namespace kesto::engine {

namespace {
std::optional<Key> KeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        default: return std::nullopt;
    }
}

InputEvent Pointer(InputEventKind kind, int x, int y) {
    InputEvent event{.kind = kind};
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    return event;
}
}  // namespace

std::optional<InputEvent> EventTranslator::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = KeyOf(event.key.keysym.sym);
            if (!key) return std::nullopt;
            InputEvent result{.kind = event.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp,
                              .key = *key};
            result.repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
            return result;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button stands for the finger; the others have no meaning on a phone.
            if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            return Pointer(event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp,
                           event.button.x, event.button.y);
        case SDL_MOUSEMOTION: return Pointer(InputEventKind::PointerMove, event.motion.x, event.motion.y);
        case SDL_TEXTINPUT: {
            InputEvent result{.kind = InputEventKind::TextInput};
            result.text = event.text.text;
            return result;
        }
        case SDL_QUIT: return InputEvent{.kind = InputEventKind::Quit};
        case SDL_WINDOWEVENT: break;
        default: return std::nullopt;
    }

    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            InputEvent result{.kind = InputEventKind::Resized};
            result.size = {event.window.data1, event.window.data2};
            return result;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            if (minimized_) return std::nullopt;
            minimized_ = true;
            return InputEvent{.kind = InputEventKind::Minimized};
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // SDL also reports "restored" when a maximised window goes back to its size; only
            // the way back from the background matters here.
            if (!minimized_) return std::nullopt;
            minimized_ = false;
            return InputEvent{.kind = InputEventKind::Restored};
        default: return std::nullopt;
    }
}

}  // namespace kesto::engine
