/*
 * Sends pointer, wheel, key and text input to buttons, toggles, sliders, input fields and labels,
 * and checks their values, events and trace lines. Input is queued first and takes effect when
 * Frames runs, so a test that looks at a state between press and release needs a frame between
 * them. Handlers subscribed in the tests count or collect the events. The scrolling tests also
 * take a screenshot before they read the lines of a label, because those describe the last time it
 * was laid out.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiScreenshot.h"
#include "tests/support/UiFixture.h"

using namespace kesto::engine;

namespace {

class UiControlsTest : public kesto::testing::UiFixture {
protected:
    // A button at (100, 100) of 200x100, counting its events.
    Button* MakeButton(GameObject* parent, const std::string& name) {
        GameObject* object = Panel(parent, name, 100, 100, 200, 100);
        auto* button = object->AddComponent<Button>();
        // Both handlers write to the fixture's counters, so buttons made in the same test share
        // them.
        button->onPress.Subscribe([this] { ++presses; });
        button->onClick.Subscribe([this] { ++clicks; });
        return button;
    }

    int presses = 0;
    int clicks = 0;
};

}  // namespace

TEST_F(UiControlsTest, ButtonPressesOnTouchDownAndClicksOnReleaseInside) {
    Button* button = MakeButton(canvasObject, "Play");
    Input::QueuePointerDown(150, 150);
    Frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->IsPressed());
    // The tint is compared while the pointer is still down; after the release it has to be white
    // again.
    EXPECT_EQ(button->targetGraphic->StateTint(), button->pressedTint);

    // Not the point of the press, but still inside the button, which reaches from 100 to 300
    // across and from 100 to 200 down.
    Input::QueuePointerUp(160, 140);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->targetGraphic->StateTint(), Color::White());
    EXPECT_EQ(Trace::Find("ui", {{"op", "click"}, {"path", "Canvas/Play"}}).size(), 1u);
}

TEST_F(UiControlsTest, ReleaseOutsideGivesNoClick) {
    MakeButton(canvasObject, "Play");
    Input::QueuePointerDown(150, 150);
    Frames(1);
    // x = 500 is well to the right of the button's edge at 300.
    Input::QueuePointerMove(500, 150);
    Frames(1);
    Input::QueuePointerUp(500, 150);
    Frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0);

    // Moving out and back in before the release still clicks: the release is over the button.
    Input::QueuePointerDown(150, 150);
    Frames(1);
    Input::QueuePointerMove(500, 150);
    Frames(1);
    // Both events fall in one frame. They have to be handled in order, so that the pointer is back
    // over the button when the release comes.
    Input::QueuePointerMove(150, 150);
    Input::QueuePointerUp(150, 150);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiControlsTest, ButtonsThatCannotRespondTakeNoEvents) {
    struct Case {
        const char* what;
        // Puts the button into a state in which it should not react.
        std::function<void(Button*)> spoil;
    };
    const Case cases[] = {
        {"not interactable", [](Button* b) { b->SetInteractable(false); }},
        {"switched off", [](Button* b) { b->SetEnabled(false); }},
        {"hidden", [](Button* b) { b->gameObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        // The counters are shared by the buttons of all rounds, so they start from 0 in each.
        presses = clicks = 0;
        Button* button = MakeButton(canvasObject, c.what);
        c.spoil(button);
        Tap(150, 150);
        EXPECT_EQ(presses + clicks, 0) << c.what;
        // The next button goes to the same place; if this one stayed, two would lie on top of each
        // other at the tapped point.
        GameObject::Destroy(button->gameObject());
        Frames(1);
    }
}

TEST_F(UiControlsTest, TapOnALabelInsideAButtonClicksTheButton) {
    Button* button = MakeButton(canvasObject, "Play");
    // As large as the button, so that no point of the button is left uncovered.
    GameObject* caption = Box(button->gameObject(), "Caption", 0, 0, 200, 100);
    caption->AddComponent<Label>("Play");
    // Makes sure that the label really is what the pointer hits; otherwise the tap would prove
    // nothing about passing the click to the parent.
    ASSERT_EQ(EventSystem::Raycast(150, 150)->graphic->gameObject(), caption);
    Tap(150, 150);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiControlsTest, AButtonDestroyedWhilePressedGetsNothingMore) {
    Button* button = MakeButton(canvasObject, "Play");
    Input::QueuePointerDown(150, 150);
    Frames(1);
    // The press has been delivered and the release has not, so the button goes away in the middle
    // of a click.
    GameObject::Destroy(button->gameObject());
    Frames(1);
    Input::QueuePointerUp(150, 150);
    Frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiControlsTest, ToggleFlipsOnClickAndReportsItself) {
    GameObject* object = Panel(canvasObject, "Music", 0, 0, 100, 50);
    GameObject* mark = Panel(object, "Mark", 10, 10, 30, 30);
    auto* toggle = object->AddComponent<Toggle>();
    toggle->checkmark = mark->GetComponent<Image>();
    std::vector<std::pair<Toggle*, bool>> seen;
    // Keeps the address with the value, which shows that the handler gets the toggle itself and
    // not a copy.
    toggle->onValueChanged.Subscribe([&](Toggle& t) { seen.emplace_back(&t, t.IsOn()); });

    // The handler is already subscribed, yet only the two taps are counted below: this call
    // reports nothing.
    toggle->SetIsOn(false);
    EXPECT_FALSE(mark->GetComponent<Image>()->enabled());
    Tap(50, 25);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->GetComponent<Image>()->enabled());
    Tap(50, 25);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(toggle, true));
    EXPECT_EQ(seen[1], std::make_pair(toggle, false));

    // Changes the value without calling the handler, so the list keeps its two entries.
    toggle->SetIsOn(true, ChangeNotice::Silent);
    EXPECT_EQ(seen.size(), 2u);
    toggle->SetInteractable(false);
    Tap(50, 25);
    // The tap would have switched it off if it had been taken.
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(UiControlsTest, SliderFollowsTheDragAlongItsWidth) {
    // 400 px wide from x = 100: x = 100 + 400 * value.
    GameObject* object = Panel(canvasObject, "Seek", 100, 300, 400, 20);
    GameObject* fill = Panel(object, "Fill", 0, 0, 0, 20);
    auto* fillRect = fill->GetComponent<RectTransform>();
    // The fill is sized by its anchors alone: the left one stays at 0, the slider moves the right
    // one to its value, and a sizeDelta of 0 adds nothing. At 0.25 the fill is 100 px wide.
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {0, 1};
    fillRect->sizeDelta = {0, 0};
    auto* slider = object->AddComponent<Slider>();
    slider->fillRect = fillRect;
    int downs = 0, ups = 0;
    std::vector<float> values;
    slider->onPointerDown.Subscribe([&] { ++downs; });
    slider->onPointerUp.Subscribe([&] { ++ups; });
    slider->onValueChanged.Subscribe([&](float v) { values.push_back(v); });

    struct Case {
        float fromX, toX, afterPress, afterDrag;
    };
    // A press already sets the value: at x = 200 it is (200 - 100) / 400 = 0.25, and a drag to 400
    // makes it 0.75.
    const Case cases[] = {
        {200, 400, 0.25f, 0.75f},
        {300, 700, 0.5f, 1.0f},     // past the right end: held at 1
        {450, 0, 0.875f, 0.0f},     // past the left end: held at 0
        {104, 106, 0.01f, 0.015f},  // a small move still moves the slider
    };
    for (const Case& c : cases) {
        downs = ups = 0;
        Input::QueuePointerDown(c.fromX, 310);
        Frames(1);
        EXPECT_FLOAT_EQ(slider->Value(), c.afterPress) << "press at " << c.fromX;
        EXPECT_EQ(downs, 1);
        for (int step = 1; step <= 4; ++step) {
            // Goes to the target in four equal parts with a frame after each, so the slider sees a
            // drag and not a single jump.
            Input::QueuePointerMove(c.fromX + (c.toX - c.fromX) * static_cast<float>(step) / 4, 310);
            Frames(1);
        }
        EXPECT_EQ(ups, 0);
        Input::QueuePointerUp(c.toX, 310);
        Frames(1);
        EXPECT_FLOAT_EQ(slider->Value(), c.afterDrag) << "drag to " << c.toX;
        // The right anchor of the fill holds the same number as the slider's value.
        EXPECT_FLOAT_EQ(fillRect->anchorMax.x, c.afterDrag);
        EXPECT_EQ(ups, 1);
    }
    EXPECT_FLOAT_EQ(values.back(), 0.015f);
    auto released = Trace::Find("ui", {{"op", "slider"}});
    // One line for each of the four drags, although the value changed several times during most of
    // them: it is written once per drag, not per change.
    ASSERT_EQ(released.size(), 4u);
    EXPECT_NEAR(released[0]["value"].get<double>(), 0.75, 1e-6);
}

TEST_F(UiControlsTest, InputFieldTakesTypedTextWhileFocused) {
    GameObject* object = Panel(canvasObject, "Answer", 0, 0, 300, 60);
    auto* text = Box(object, "Text", 0, 0, 300, 60)->AddComponent<Label>();
    // The label covers the whole field. Without this it, and not the field's own panel, would be
    // what the pointer hits.
    text->raycastTarget = false;
    auto* field = object->AddComponent<InputField>();
    field->textComponent = text;
    field->characterLimit = 6;
    std::vector<std::string> ended;
    field->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });

    // Text that arrives without focus is lost, not kept: it does not appear after the tap either.
    Input::QueueText("ignored");
    Frames(1);
    EXPECT_EQ(field->Text(), "") << "not focused yet";

    Tap(150, 30);
    ASSERT_TRUE(field->IsFocused());
    Input::QueueText("ab\ncä");  // the line break is dropped; ä is two bytes
    Frames(1);
    EXPECT_EQ(field->Text(), "abcä");
    EXPECT_EQ(text->text, "abcä");
    Input::QueueKeyDown(Key::Backspace);
    Input::QueueKeyUp(Key::Backspace);
    Frames(2);
    EXPECT_EQ(field->Text(), "abc") << "backspace removes the whole last character";
    // Three characters are there and the limit is 6, so d, e and f go in and g and h are dropped.
    Input::QueueText("defgh");
    Frames(1);
    EXPECT_EQ(field->Text(), "abcdef") << "held at the limit of 6";

    Input::QueueKeyDown(Key::Enter);
    Input::QueueKeyUp(Key::Enter);
    Frames(2);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"abcdef"});

    // A press elsewhere also ends the edit.
    Tap(150, 30);
    ASSERT_TRUE(field->IsFocused());
    // Far outside the field, which is 300 x 60 from the corner.
    Tap(900, 500);
    EXPECT_FALSE(field->IsFocused());
    // The second tap began a new edit, so its end is reported again although nothing was typed.
    EXPECT_EQ(ended.size(), 2u);
}

// A multi-line field keeps its line breaks, however they were typed, and Enter starts a new line
// instead of ending the edit; a line break is one character of the limit.
TEST_F(UiControlsTest, MultiLineInputFieldKeepsLineBreaksAndCountsWhatIsLeft) {
    GameObject* object = Panel(canvasObject, "Message", 0, 0, 300, 120);
    auto* text = Box(object, "Text", 0, 0, 300, 120)->AddComponent<Label>();
    text->raycastTarget = false;
    auto* field = object->AddComponent<InputField>();
    field->textComponent = text;
    field->lineType = LineType::MultiLine;
    field->characterLimit = 8;
    EXPECT_EQ(field->CharactersLeft(), 8u);

    Tap(150, 60);
    ASSERT_TRUE(field->IsFocused());
    Input::QueueText("a\r\nb\rc\td");  // the tab is a control character, dropped
    Frames(1);
    // A carriage return with a line feed makes one break, and a carriage return alone makes one as
    // well. That leaves 6 characters, two of them breaks.
    EXPECT_EQ(field->Text(), "a\nb\ncd");
    Input::QueueKeyDown(Key::Enter);
    Input::QueueKeyUp(Key::Enter);
    Frames(2);
    EXPECT_TRUE(field->IsFocused()) << "Enter is a new line here";
    EXPECT_EQ(field->Text(), "a\nb\ncd\n");
    // The new line is the seventh of 8 characters.
    EXPECT_EQ(field->CharactersLeft(), 1u);
    // One place is left, so only the e goes in.
    Input::QueueText("efg");
    Frames(1);
    EXPECT_EQ(field->Text(), "a\nb\ncd\ne");
    EXPECT_EQ(field->CharactersLeft(), 0u);
    Input::QueueKeyDown(Key::Enter);
    Input::QueueKeyUp(Key::Enter);
    Frames(2);
    EXPECT_EQ(field->Text(), "a\nb\ncd\ne") << "no line break past the limit either";

    // This field has no characterLimit set, so there is no remaining number to give.
    InputField unlimited;
    EXPECT_FALSE(unlimited.CharactersLeft());
}

// A label that scrolls to its end shows whole lines inside its rectangle, the last ones, with
// the caret after the last character; as the text grows the first lines scroll out.
TEST_F(UiControlsTest, ALabelScrolledToItsEndKeepsTheCaretLineInItsRectangle) {
    const Rect box{100, 100, 300, 100};
    auto* label = Box(canvasObject, "Text", box.x, box.y, box.width, box.height)->AddComponent<Label>("", 24);
    label->horizontal = HorizontalAlign::Left;
    label->overflow = TextOverflow::ScrollToEnd;
    label->SetCaretVisible(true);
    // The label works out its lines when it is drawn, so a capture has to come before the read.
    // The result is returned by value, so what a caller holds does not change with the next
    // capture.
    auto laidOut = [&] {
        EXPECT_TRUE(UiScreenshot::Capture());
        return label->LastScrolledLines();
    };

    EXPECT_EQ(laidOut().lines, std::vector<std::string>{""});
    ASSERT_TRUE(laidOut().caret);
    EXPECT_EQ(laidOut().caret->x, box.x + 1) << "an empty box has its caret at the start";

    std::size_t firstBefore = 0;
    std::string text;
    for (int word = 0; word < 60; ++word) {
        text += "twinkle ";
        // A break after each seventh word mixes typed line breaks with those made by wrapping.
        if (word % 7 == 6) text += "\n";
        label->text = text;
        const auto& lines = laidOut();
        SCOPED_TRACE(text);
        ASSERT_GE(lines.shown, 1u);
        // first is the index of the topmost line in view and shown the number in view, so together
        // they reach exactly to the end.
        EXPECT_EQ(lines.first + lines.shown, lines.lines.size()) << "the last line is shown";
        EXPECT_GE(lines.first, firstBefore) << "lines scroll out only at the top";
        // Carried to the next word: the text only grows, so the first line in view may stay or
        // move on but not go back.
        firstBefore = lines.first;
        ASSERT_TRUE(lines.caret);
        EXPECT_GE(lines.caret->y, box.y);
        EXPECT_LE(lines.caret->Bottom(), box.Bottom()) << "the caret's line is whole in the box";
        EXPECT_GE(lines.caret->x, box.x);
        EXPECT_LE(lines.caret->Right(), box.Right());
    }
    EXPECT_GT(firstBefore, 10u) << "the text grew far past the box";
    EXPECT_EQ(label->LastScrolledLines().shown, 3u) << "three lines of 24 px text fit in 100 px";
}

// The earlier lines of a long text can be read again: the wheel and a drag scroll the box back
// (never past the first line, nor past the end), and the next typed character brings the
// newest line back.
TEST_F(UiControlsTest, AMultiLineFieldScrollsBackWithTheWheelAndADragUntilTheNextTyping) {
    GameObject* object = Panel(canvasObject, "Message", 100, 100, 300, 100);
    auto* text = Box(object, "Text", 0, 0, 300, 100)->AddComponent<Label>("", 24);
    text->overflow = TextOverflow::ScrollToEnd;
    auto* field = object->AddComponent<InputField>();
    field->textComponent = text;
    field->lineType = LineType::MultiLine;
    Tap(250, 150);
    ASSERT_TRUE(field->IsFocused());
    // Ten short lines, none of which needs wrapping, so the line with the text n has the index n -
    // 1.
    Input::QueueText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    Frames(1);
    auto laidOut = [&] {
        EXPECT_TRUE(UiScreenshot::Capture());
        return text->LastScrolledLines();
    };
    ASSERT_EQ(laidOut().shown, 3u);
    // Ten lines with three in view leave 7 as the index of the first.
    EXPECT_EQ(laidOut().first, 7u) << "the end: 8, 9, 10";

    Input::QueueWheel(250, 150, -1);  // away from the user: back
    Frames(1);
    // One step of the wheel moves three lines: 7 - 3 = 4.
    EXPECT_EQ(laidOut().first, 4u);
    EXPECT_FALSE(laidOut().caret) << "the caret's line is out of view";
    // Five steps would be 15 lines back, but only four are left above.
    Input::QueueWheel(250, 150, -5);
    Frames(1);
    EXPECT_EQ(laidOut().first, 0u) << "held at the first line";
    // Thirty lines on, held at 7 so that the last three lines fill the box.
    Input::QueueWheel(250, 150, 10);
    Frames(1);
    EXPECT_EQ(laidOut().first, 7u) << "held at the end";

    // The text follows the finger: two line heights down, two lines back.
    const float lineHeight = laidOut().lineHeight;
    Input::QueuePointerDown(250, 110);
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
        // Half a line height per step, so the four steps add up to two lines and the first line in
        // view goes from 7 to 5.
        Input::QueuePointerMove(250, 110 + lineHeight * static_cast<float>(step) / 2);
        Frames(1);
    }
    Input::QueuePointerUp(250, 110 + 2 * lineHeight);
    Frames(1);
    EXPECT_EQ(laidOut().first, 5u);
    EXPECT_TRUE(field->IsFocused()) << "the drag took nothing from the edit";

    // Goes behind the 10 in the last line, which is out of view at this moment, so the box has to
    // return to its end to show it.
    Input::QueueText("!");
    Frames(1);
    EXPECT_EQ(laidOut().first, 7u) << "typing shows the newest line";
    // The caret is back because its line is in view again.
    EXPECT_TRUE(laidOut().caret);
}
