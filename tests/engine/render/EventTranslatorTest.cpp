/*
 * Feeds hand-made SDL events to EventTranslator::Translate and checks the engine event that comes
 * out, or that none does where the engine has no use for the input. No window is opened; the
 * helpers zero an event and fill in only what a case needs. A translator remembers whether the
 * window is in the background, so the order of window events sent to the same one matters. The
 * last test covers key names, which must lead back to their keys.
 */
#include "engine/render/EventTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace kesto::engine;

namespace {
// Zeroing the event leaves the modifiers empty, so this is a plain key press unless the caller
// sets them.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// For a size change data1 and data2 are the width and height, for a move the new position; other
// window events leave them unused.
SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

// A dropped event becomes nullopt, so comparing the result with a kind fails cleanly instead of
// reading an empty optional.
std::optional<InputEventKind> KindOf(EventTranslator& translator, const SDL_Event& event) {
    const auto translated = translator.Translate(event);
    if (!translated) return std::nullopt;
    return translated->kind;
}
}  // namespace

TEST(EventTranslator, MapsTheKeysTheEngineKnowsAndDropsTheRest) {
    // A key paired with nullopt must give no event. Several codes may share one key: Escape and
    // the Android back button are both Back, and both Enter keys are Enter. The keypad's 1,
    // however, is not Digit1.
    const std::pair<SDL_Keycode, std::optional<Key>> cases[] = {
        {SDLK_ESCAPE, Key::Back},
        {SDLK_AC_BACK, Key::Back},
        {SDLK_a, Key::A},
        {SDLK_m, Key::M},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Digit0},
        {SDLK_9, Key::Digit9},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, std::nullopt},
        {SDLK_F1, std::nullopt},
        {SDLK_LSHIFT, std::nullopt},
        {SDLK_KP_1, std::nullopt},
    };
    EventTranslator translator;
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(SDL_GetKeyName(code));
        const auto down = translator.Translate(KeyEvent(SDL_KEYDOWN, code));
        const auto up = translator.Translate(KeyEvent(SDL_KEYUP, code));
        // Press and release must agree, or a key could go down and never come up. Stopping here
        // also protects the reads through down and up below.
        ASSERT_EQ(down.has_value(), expected.has_value());
        ASSERT_EQ(up.has_value(), expected.has_value());
        if (!expected) continue;
        EXPECT_EQ(down->kind, InputEventKind::KeyDown);
        EXPECT_EQ(down->key, *expected);
        EXPECT_FALSE(down->repeat);
        EXPECT_EQ(up->kind, InputEventKind::KeyUp);
        EXPECT_EQ(up->key, *expected);
    }
    // The translator passes a repeat on with its mark instead of dropping it;
    // WindowBackend::Deliver is what keeps it from counting as a new press.
    EXPECT_TRUE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true))->repeat);
}

TEST(EventTranslator, TheLeftMouseButtonIsTheFirstFinger) {
    EventTranslator translator;
    const auto down = translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 34));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEventKind::PointerDown);
    EXPECT_EQ(down->x, 12.0f);
    EXPECT_EQ(down->y, 34.0f);

    // The motion's own button mask stays zero, so a move has to be reported without relying on it.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 56;
    motion.motion.y = 78;
    const auto move = translator.Translate(motion);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->kind, InputEventKind::PointerMove);
    EXPECT_EQ(move->x, 56.0f);
    EXPECT_EQ(move->y, 78.0f);

    EXPECT_EQ(KindOf(translator, MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 56, 78)), InputEventKind::PointerUp);
    // The other buttons are dropped for press and release alike, so they cannot start or end a
    // touch.
    EXPECT_FALSE(translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1)));
    EXPECT_FALSE(translator.Translate(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1)));
}

TEST(EventTranslator, CarriesTextInputAndQuit) {
    EventTranslator translator;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text is UTF-8, five bytes here for three letters, and must come through byte for byte.
    // SDL's field is a fixed array, so only a short string may be copied into it.
    std::strcpy(text.text.text, "\xC3\xA9t\xC3\xA9");  // "été"
    const auto typed = translator.Translate(text);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->kind, InputEventKind::TextInput);
    EXPECT_EQ(typed->text, "\xC3\xA9t\xC3\xA9");

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(KindOf(translator, quit), InputEventKind::Quit);
}

// One translator serves the whole test because its memory is what is tested: a trip to the
// background gives one Minimized and one Restored, whichever SDL events mark its ends. A repeat of
// either, or a return without a departure, gives nothing.
TEST(EventTranslator, ReportsResizesAndTheTripToTheBackgroundAndBack) {
    EventTranslator translator;
    const auto resized = translator.Translate(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->kind, InputEventKind::Resized);
    EXPECT_EQ(resized->size, (PixelSize{800, 600}));

    // Un-maximising also says "restored"; that is no return from the background.
    EXPECT_FALSE(translator.Translate(WindowEvent(SDL_WINDOWEVENT_RESTORED)));
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_MINIMIZED)), InputEventKind::Minimized);
    EXPECT_FALSE(translator.Translate(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_RESTORED)), InputEventKind::Restored);
    EXPECT_FALSE(translator.Translate(WindowEvent(SDL_WINDOWEVENT_RESTORED)));
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_MINIMIZED)), InputEventKind::Minimized);
    // A minimised window can come back maximised without a "restored", so this too has to end the
    // trip, or the app would stay paused.
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_MAXIMIZED)), InputEventKind::Restored);

    // A window manager that hides a minimised window says so with hidden and shown.
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_HIDDEN)), InputEventKind::Minimized);
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_SHOWN)), InputEventKind::Restored);
    EXPECT_FALSE(translator.Translate(WindowEvent(SDL_WINDOWEVENT_SHOWN)));

    // When the user resizes the window SDL sends RESIZED as well as SIZE_CHANGED, so translating
    // both would report one resize twice.
    EXPECT_FALSE(translator.Translate(WindowEvent(SDL_WINDOWEVENT_MOVED, 10, 10)));
    EXPECT_FALSE(translator.Translate(WindowEvent(SDL_WINDOWEVENT_RESIZED, 800, 600)));  // SIZE_CHANGED says it
}

TEST(EventTranslator, TheWindowsShortcutsAreNotKeysOfTheApp) {
    // Only the left Alt is set, which shows that a shortcut does not need both Alt bits of the
    // modifier mask.
    const auto withAlt = [](SDL_Keycode code) {
        SDL_Event event = KeyEvent(SDL_KEYDOWN, code);
        event.key.keysym.mod = KMOD_LALT;
        return event;
    };
    EventTranslator translator;
    EXPECT_EQ(KindOf(translator, KeyEvent(SDL_KEYDOWN, SDLK_F11)), InputEventKind::ToggleFullscreen);
    // Translate gives a single event, so the Enter of this shortcut does not reach the app as a
    // key as well.
    EXPECT_EQ(KindOf(translator, withAlt(SDLK_RETURN)), InputEventKind::ToggleFullscreen);
    EXPECT_EQ(KindOf(translator, withAlt(SDLK_F4)), InputEventKind::CloseRequested);
    // Held down, a shortcut switches once; without Alt, Enter and F4 are what they are.
    EXPECT_FALSE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDLK_F11, true)));
    EXPECT_EQ(translator.Translate(KeyEvent(SDL_KEYDOWN, SDLK_RETURN))->key, Key::Enter);
    // F4 has no key in the engine, so without Alt nothing is left to report.
    EXPECT_FALSE(translator.Translate(KeyEvent(SDL_KEYDOWN, SDLK_F4)));
    // The close button: a close request, not the end of the program.
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_CLOSE)), InputEventKind::CloseRequested);
    EXPECT_EQ(KindOf(translator, WindowEvent(SDL_WINDOWEVENT_EXPOSED)), InputEventKind::Exposed);
}

// SDL counts the wheel as positive away from the user, the engine as positive towards the user, so
// the vertical value changes sign: -1 gives 1 and 2 gives -2. The horizontal value keeps its sign,
// 0.5 staying 0.5. A flipped direction means that SDL's values are already reversed, so they are
// turned once more and -1 gives -1. No movement on either axis gives no event.
TEST(EventTranslator, TheWheelTurnsOnwardsTowardsTheUserOrToTheRight) {
    const auto wheel = [](float x, float y, SDL_MouseWheelDirection direction) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        // Only the precise values are set; the whole-number ones stay zero, so a translator
        // reading those would lose the turn and fail here.
        event.wheel.preciseX = x;
        event.wheel.preciseY = y;
        event.wheel.direction = direction;
        event.wheel.mouseX = 30;
        event.wheel.mouseY = 40;
        return event;
    };
    EventTranslator translator;
    const auto down = translator.Translate(wheel(0, -1, SDL_MOUSEWHEEL_NORMAL));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEventKind::Wheel);
    EXPECT_EQ(down->wheel, 1.0f);
    EXPECT_EQ(down->x, 30.0f);
    EXPECT_EQ(down->y, 40.0f);
    EXPECT_EQ(translator.Translate(wheel(0, 2, SDL_MOUSEWHEEL_NORMAL))->wheel, -2.0f);
    EXPECT_EQ(translator.Translate(wheel(0.5f, 0, SDL_MOUSEWHEEL_NORMAL))->wheel, 0.5f);
    EXPECT_EQ(translator.Translate(wheel(0, -1, SDL_MOUSEWHEEL_FLIPPED))->wheel, -1.0f);
    EXPECT_FALSE(translator.Translate(wheel(0, 0, SDL_MOUSEWHEEL_NORMAL)));
}

TEST(KeyName, NamesRoundTripInAnyCase) {
    // The loop relies on the keys being numbered from 0 without gaps and on Right being the last;
    // a key added after it would go unchecked. The round trip also shows that no two keys share a
    // name.
    for (int i = 0; i <= static_cast<int>(Key::Right); ++i) {
        const Key key = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyName(Key::Back), "Back");
    EXPECT_EQ(KeyName(Key::Digit7), "7");
    EXPECT_EQ(KeyFromName("back"), Key::Back);
    EXPECT_EQ(KeyFromName("q"), Key::Q);
    EXPECT_EQ(KeyFromName("ENTER"), Key::Enter);
    // The Escape key is called Back in the engine, so its usual name is unknown here. An empty
    // text and the mere beginning of a name must not match either.
    EXPECT_FALSE(KeyFromName("Escape"));
    EXPECT_FALSE(KeyFromName(""));
    EXPECT_FALSE(KeyFromName("Bac"));
}
