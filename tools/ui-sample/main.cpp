// Builds a small scene of every widget and either writes it as a PNG (software renderer, no
// display needed) or shows it in the window for a while, printing the trace to standard output:
// a quick way to look at the widgets and to try them by hand.
// Usage: ui-sample OUT.png | ui-sample --window SECONDS
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/platform/WindowBackend.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiScreenshot.h"

using namespace kesto::engine;

namespace {

// Text that doesn't parse gives white instead of an empty result, so a mistyped colour shows up in
// the picture and doesn't stop the sample.
Color Hex(const char* text) { return Color::Parse(text).value_or(Color::White()); }

// Adds a label stretched over its parent. It is not a raycast target, so presses on the text go to
// the widget beneath. The label is returned for further styling, as the Play button does with its
// weight.
Label* Caption(GameObject* parent, const std::string& text, int size, Color color = Color::White()) {
    auto* object = GameObject::Create("Caption", parent);
    object->AddComponent<RectTransform>()->SetStretched();
    auto* label = object->AddComponent<Label>(text, size);
    label->color = color;
    label->raycastTarget = false;
    return label;
}

// Needs a started engine with the UI installed; both callers see to that first. The pointers are
// used only while wiring the widgets together and none is kept afterwards.
void BuildScene() {
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>();
    UiBox::Panel(canvasObject, "Background", 0, 0, 1280, 720, Hex("#FFF4D6"))
        ->GetComponent<RectTransform>()
        ->SetStretched();

    auto* title =
        UiBox::TopLeft(canvasObject, "Title", 40, 24, 1200, 60)->AddComponent<Label>("Kesto Rhymes: widget sample", 40);
    title->weight = FontWeight::Bold;
    title->horizontal = HorizontalAlign::Left;
    title->color = Hex("#5A3E9B");

    // The catalogue strip: a horizontal scroll view of thumbnails.
    GameObject* scroll = UiBox::Panel(canvasObject, "Catalogue", 40, 110, 1200, 300, Hex("#FFE2A8"));
    // Eight steps of 290 (a 270 item and a 20 gap) plus the leading margin make 2340. The last
    // item runs from 2050 to 2320, leaving the same 20 at the right. That is 1140 wider than the
    // strip, which gives it something to scroll. The 8 here, the colour array and the loop bound
    // must change together.
    GameObject* content = UiBox::TopLeft(scroll, "Content", 0, 0, 8 * 290 + 20, 300);
    const char* colours[] = {"#F26B6B", "#F2A93B", "#7BC96F", "#4FB3D9", "#9B7BD9", "#F27BB5", "#5BC2A8", "#D9A05B"};
    for (int i = 0; i < 8; ++i) {
        GameObject* item = UiBox::Panel(content, "Item", 20 + 290.0f * i, 20, 270, 260, Hex(colours[i]));
        item->AddComponent<Button>();
        Caption(item, "Rhyme " + std::to_string(i + 1), 30);
        if (i == 0) {
            auto* animator = item->AddComponent<Animator>();
            // The last key repeats the first scale and falls exactly on the clip's 1.2 second
            // length, so the loop restarts without a jump.
            animator->AddClip(AnimationClip("Idle", 1.2f, ClipWrap::Loop)
                                  .Scale({{0, {1, 1}}, {0.6f, {1.04f, 1.04f}}, {1.2f, {1, 1}}}));
        }
    }
    scroll->AddComponent<ScrollView>()->content = content->GetComponent<RectTransform>();

    // A button, a switch, a slider and an input field along the bottom.
    GameObject* play = UiBox::Panel(canvasObject, "Play", 40, 450, 220, 90, Hex("#5A3E9B"));
    play->AddComponent<Button>();
    Caption(play, "Play", 36)->weight = FontWeight::Bold;

    GameObject* music = UiBox::Panel(canvasObject, "Music", 300, 465, 120, 60, Hex("#C9C2B0"));
    // Covers the right half of the 120-wide switch.
    GameObject* knob = UiBox::Panel(music, "On", 60, 0, 60, 60, Hex("#7BC96F"));
    auto* toggle = music->AddComponent<Toggle>();
    // Set before SetIsOn, so the toggle already has its graphic when the state changes.
    toggle->checkmark = knob->GetComponent<Image>();
    toggle->SetIsOn(true, ChangeNotice::Silent);
    auto* musicLabel = UiBox::TopLeft(canvasObject, "MusicLabel", 300, 530, 120, 30)->AddComponent<Label>("Music", 22);
    musicLabel->color = Hex("#5A3E9B");

    GameObject* seek = UiBox::Panel(canvasObject, "Seek", 460, 485, 400, 20, Hex("#C9C2B0"));
    GameObject* fill = UiBox::Panel(seek, "Fill", 0, 0, 0, 0, Hex("#F26B6B"));
    auto* fillRect = fill->GetComponent<RectTransform>();
    // Both anchors sit on the left edge and span the full height. With a zero size the fill has no
    // width of its own; that is left to the slider, which must hold the rectangle before SetValue
    // runs.
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {0, 1};
    auto* slider = seek->AddComponent<Slider>();
    slider->fillRect = fillRect;
    slider->SetValue(0.4f, ChangeNotice::Silent);

    GameObject* answer = UiBox::Panel(canvasObject, "Answer", 900, 465, 340, 60, Hex("#FFFFFF"));
    auto* field = answer->AddComponent<InputField>();
    // A width of 316 leaves 12 on either side of the 340-wide field.
    GameObject* text = UiBox::TopLeft(answer, "Text", 12, 0, 316, 60);
    // The field needs its label before SetText, which has the text to show. The label ignores
    // raycasts so that a press reaches the field itself.
    field->textComponent = text->AddComponent<Label>("", 28);
    field->textComponent->horizontal = HorizontalAlign::Left;
    field->textComponent->raycastTarget = false;
    field->SetText("7 + 5 = 12", ChangeNotice::Silent);

    // Wrapped text and a ring, to see alignment and filled images.
    auto* note =
        UiBox::TopLeft(canvasObject, "Note", 40, 580, 700, 120)
            ->AddComponent<Label>(
                "Tap a rhyme to download it; tap it again to watch. Long lines wrap inside their rectangle.", 24);
    note->horizontal = HorizontalAlign::Left;
    note->vertical = VerticalAlign::Top;
    note->color = Hex("#333333");
    auto* ring = UiBox::Panel(canvasObject, "Progress", 1140, 580, 100, 100, Hex("#4FB3D9"))->GetComponent<Image>();
    ring->type = ImageType::Filled;
    ring->fillMethod = FillMethod::Radial360;
    // On a radial fill, 0.65 sweeps 234 of the 360 degrees.
    ring->fillAmount = 0.65f;
}

// Runs a single frame so the new scene has been processed before it is captured. The capture
// happens while the engine is up, and UiScreenshot is released only after shutdown.
int WritePicture(const std::string& file) {
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
    Ui::Install();
    BuildScene();
    Engine::RunFrame();
    auto picture = UiScreenshot::Capture();
    // Folds a failed capture and a failed save into one result, so both take the same path through
    // shutdown and are reported once at the end.
    const Result<> written = picture ? Screenshot::SavePng(*picture, file) : Failure{picture.Error()};
    Engine::Shutdown();
    UiScreenshot::Release();
    if (!written) std::cerr << "ui-sample: " << written.Error() << "\n";
    return written ? 0 : 1;
}

int ShowWindow(double seconds) {
    auto backend = WindowBackend::Open();
    // Nothing has been started yet, so there is nothing to shut down.
    if (!backend) return 1;
    (void)Trace::OpenFile("-");  // standard output is always there
    Engine::Start(std::move(backend));
    Ui::Install();
    BuildScene();
    // The duration becomes a whole number of frames, with the fraction dropped: at a target rate
    // of 60, 2.5 seconds would be 150 frames.
    Engine::Run(static_cast<long long>(seconds * Application::TargetFrameRate()));
    Engine::Shutdown();
    // Closed after shutdown, so the trace is still open for anything written while the engine
    // stops.
    Trace::CloseFile();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--window" && argc == 3) return ShowWindow(std::atof(argv[2]));
    // The rfind from position 0 tests for a leading "--". A bare "--window" or a mistyped option
    // therefore gets the usage text and not a picture file of that name.
    if (argc == 2 && first.rfind("--", 0) != 0) return WritePicture(first);
    std::fprintf(stderr, "usage: ui-sample OUT.png | ui-sample --window SECONDS\n");
    return 2;
}
