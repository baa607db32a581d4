/*
 * Runs short scenario scripts against a small set of widgets and checks what they did, through the
 * trace, the widgets' own state, or the files written. The commands have to be registered before a
 * script runs, which SetUp does for each test. A script that succeeds gives an empty string, and
 * one that fails gives its message with the line it stopped at, so the tests compare that string
 * first.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

#include "engine/core/Trace.h"
#include "engine/platform/Scenario.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiScenarioCommands.h"
#include "engine/ui/UiScreenshot.h"
#include "tests/support/ScenarioText.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

// Remembers the tap count of every press it gets.
class TapRecorder : public PointerHandler {
public:
    void OnPointerDown(const PointerEvent& event) override { taps.push_back(event.tapCount); }
    std::vector<int> taps;
};

class UiScenarioTest : public kesto::testing::UiFixture {
protected:
    // The widgets are laid out without overlapping, so a press in the middle of one cannot land on
    // another.
    void SetUp() override {
        UiFixture::SetUp();
        UiScenarioCommands::Register();
        Panel(canvasObject, "Play", 100, 100, 200, 100)->AddComponent<Button>();
        recorder = Panel(canvasObject, "Pad", 400, 100, 100, 100)->AddComponent<TapRecorder>();

        GameObject* view = Panel(canvasObject, "Scroll", 0, 400, 400, 200);
        // The content is 800 px wider than its view, which leaves room for the drag and for the
        // fling after it.
        content = Box(view, "Content", 0, 0, 1200, 200)->GetComponent<RectTransform>();
        Panel(content->gameObject(), "Strip", 0, 0, 1200, 200);
        view->AddComponent<ScrollView>()->content = content;

        GameObject* answer = Panel(canvasObject, "Answer", 600, 100, 300, 60);
        field = answer->AddComponent<InputField>();
        field->textComponent = Box(answer, "Text", 0, 0, 300, 60)->AddComponent<Label>();
        // The text lies over the whole field and would otherwise take the press meant for it.
        field->textComponent->raycastTarget = false;
    }

    // The screenshot settings are static and outlive the test, so they are cleared here; otherwise
    // a later test could write into this one's folder.
    void TearDown() override {
        UiScreenshot::SetDirectory({});
        UiScreenshot::Release();
        UiFixture::TearDown();
    }

    static std::string RunText(const std::string& text) { return kesto::testing::ScenarioFailure(text); }

    TapRecorder* recorder = nullptr;
    RectTransform* content = nullptr;
    InputField* field = nullptr;
};

}  // namespace

TEST_F(UiScenarioTest, TapPressAndReleaseReachTheWidgets) {
    ASSERT_EQ(RunText("tap Canvas/Play\ntap 150 150\npress Canvas/Play\nrelease\n"), "");
    EXPECT_EQ(Trace::Find("ui", {{"op", "click"}, {"path", "Canvas/Play"}}).size(), 3u);
    EXPECT_EQ(Trace::Find("ui", {{"op", "press"}, {"path", "Canvas/Play"}}).size(), 3u);
}

TEST_F(UiScenarioTest, DoubleTapCountsTwoTaps) {
    ASSERT_EQ(RunText("doubletap Canvas/Pad\n"), "");
    EXPECT_EQ(recorder->taps, (std::vector<int>{1, 2}));
}

TEST_F(UiScenarioTest, DragScrollsAndTypeFillsTheField) {
    // The two spaces are deliberate: TEXT is put together from words, so they arrive in the field
    // as one.
    ASSERT_EQ(RunText("drag Canvas/Scroll 300 100\ntype Canvas/Answer hello  kids\n"), "");
    // From 300 to 100 moves the content to -200, and the strict comparison asks for more than
    // that, which only the fling can give.
    EXPECT_LT(content->WorldRect().x, -200) << "dragged 200 px and flung on";
    EXPECT_EQ(field->Text(), "hello kids");
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(UiScenarioTest, PathsThatMatchNoActiveWidgetFailWithTheLine) {
    // The widget still exists, so the second case shows that an inactive one is reported just like
    // a missing one.
    canvasObject->Find("Play")->SetActive(false);
    struct Case {
        const char* script;
        const char* error;
    };
    // Lines count from 1. Two arguments to tap are read as a point, so "1 y" gets the usage
    // message and not a failed path.
    const Case cases[] = {
        {"frames 1\ntap Canvas/Nope\n", "line 2: tap: no active widget at 'Canvas/Nope'"},
        {"tap Canvas/Play\n", "line 1: tap: no active widget at 'Canvas/Play'"},
        {"press Canvas/Nope\n", "line 1: press: no active widget at 'Canvas/Nope'"},
        {"drag Canvas/Nope 1 2\n", "line 1: drag: no active widget at 'Canvas/Nope'"},
        {"doubletap Canvas/Nope\n", "line 1: doubletap: no active widget at 'Canvas/Nope'"},
        {"type Canvas/Pad hi\n", "line 1: type: 'Canvas/Pad' is not an input field"},
        {"tap\n", "line 1: usage: tap PATH | tap X Y"},
        {"tap 1 y\n", "line 1: usage: tap PATH | tap X Y"},
        {"drag Canvas/Scroll 1\n", "line 1: usage: drag PATH FROM_X TO_X"},
        {"type Canvas/Answer\n", "line 1: usage: type PATH TEXT"},
        {"release now\n", "line 1: usage: release"},
        {"screenshot\n", "line 1: usage: screenshot NAME"},
    };
    for (const Case& c : cases) EXPECT_EQ(RunText(c.script), c.error) << c.script;
}

TEST_F(UiScenarioTest, ScreenshotWritesAPictureIntoTheFolder) {
    // The random suffix keeps runs at the same time out of each other's folders.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kesto-ui-shots-" + std::to_string(std::random_device{}()));
    UiScreenshot::SetDirectory(folder);
    ASSERT_EQ(RunText("screenshot first\n"), "");
    EXPECT_TRUE(std::filesystem::exists(folder / "first.png"));
    EXPECT_GT(std::filesystem::file_size(folder / "first.png"), 100u);
    std::filesystem::remove_all(folder);

    // Without a folder nothing is written and the run goes on.
    UiScreenshot::SetDirectory({});
    // The second command shows that the script gets past the skipped screenshot.
    EXPECT_EQ(RunText("screenshot second\nframes 1\n"), "");
}
