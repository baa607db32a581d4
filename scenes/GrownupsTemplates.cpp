/*
 * Builds the settings, feedback and rate-us dialogs as object trees, together with the main
 * screen's buttons and promotion card. Register hands the engine's prefabs three builder
 * functions, so a dialog's widgets come into being when its builder runs with a parent. A builder
 * makes the card first, takes the dialog component from it, then stores the new widgets in that
 * component's fields and subscribes its methods to their events. Where a builder calls the dialog
 * itself (ShowSettings, ShowCharactersLeft), the fields must be filled first. The main screen's
 * controls are not a prefab: they are built at once on the canvas passed in.
 */
#include "scenes/GrownupsTemplates.h"

#include <string>

#include "config/OperatorConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBox.h"
#include "grownups/FeedbackDialog.h"
#include "grownups/MainInteractables.h"
#include "grownups/RateUsDialog.h"
#include "grownups/ScreenTimePanel.h"
#include "grownups/SettingsDialog.h"
#include "scenes/DialogCard.h"
#include "scenes/DialogTemplates.h"
#include "scenes/SceneKit.h"
#include "screentime/ScreenTimeSettings.h"

namespace kesto::scenes {

using engine::AnimationClip;
using engine::Animator;
using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Label;
using engine::UiBox;
using ui::dialogs::FeedbackDialog;
using ui::dialogs::RateUsDialog;
using ui::dialogs::ScreenTimePanel;
using ui::dialogs::SettingsDialog;

namespace {

using Card = DialogCard;
constexpr auto Hex = SceneKit::Hex;

// A coloured button with a bold white caption.
Button* CaptionButton(GameObject* parent, const std::string& name, float x, float y, float width, float height,
                      const std::string& caption, const char* color, int size = 34) {
    GameObject* object = UiBox::Panel(parent, name, x, y, width, height, Hex(color));
    Card::Caption(object, caption, size, "#FFFFFF");
    // The button sits on the same object as the coloured panel, and is returned so that callers
    // can chain their click subscription onto the call.
    return object->AddComponent<Button>();
}

// One tab: its background and caption, which the dialog colours when the tab is selected.
Button* Tab(GameObject* card, const char* name, float x, const std::string& caption, Image*& background,
            Label*& label) {
    // Tabs share y, width and height; callers pass x in steps of 320, which leaves a gap of 20
    // between them. At 40, 360 and 680 the last tab ends at 980 of the card's 1100.
    GameObject* tab = UiBox::Panel(card, name, x, 30, 300, 84, Hex(Card::CREAM));
    // The two reference parameters are the dialog's own fields, so the dialog can recolour this
    // tab once the function returns.
    background = tab->GetComponent<Image>();
    label = Card::Caption(tab, caption, 38, Card::PURPLE);
    return tab->AddComponent<Button>();
}

// A switch row: its caption on the left, the track with its knob on the right. The knob is
// anchored across the whole track, so its horizontal pivot is where along the track it sits.
engine::Toggle* SwitchRow(GameObject* panel, const char* name, float y, const std::string& caption, Image*& track,
                          Image*& knob) {
    // The row is 80 high and the track 70, hence the offset of 5 that centres the track against
    // its caption. The caption ends at 440, 30 short of the track at 470.
    constexpr float TRACK_WIDTH = 150, TRACK_HEIGHT = 70, KNOB = 58;
    Card::Text(panel, std::string(name) + "Label", 20, y, 420, 80, caption, 36, Card::INK)->horizontal =
        engine::HorizontalAlign::Left;
    GameObject* trackObject = UiBox::Panel(panel, name, 470, y + 5, TRACK_WIDTH, TRACK_HEIGHT, Hex("#C9C2B0"));
    track = trackObject->GetComponent<Image>();
    GameObject* knobObject = GameObject::Create("Knob", trackObject);
    auto* rect = SceneKit::Rect(knobObject);
    rect->anchorMin = {0, 0.5f};
    rect->anchorMax = {1, 0.5f};
    // Between stretched anchors the size is a difference from the track's width: 58 - 150 = -92,
    // which leaves a knob 58 wide. A pivot x of 0 puts it at 0 to 58 and a pivot x of 1 at 92 to
    // 150. Vertically the anchors meet, so 58 is the height itself.
    rect->sizeDelta = {KNOB - TRACK_WIDTH, KNOB};
    knob = knobObject->AddComponent<Image>(engine::Color::White());
    // The knob lets touches through to the track below it, which carries the toggle; a tap on the
    // knob thus counts as a tap on the switch.
    knob->raycastTarget = false;
    auto* toggle = trackObject->AddComponent<engine::Toggle>();
    toggle->targetGraphic = track;
    return toggle;
}

// Fills the first tab's panel. The switches keep the toggle's initial value here: no saved setting
// is read while building. Each field is assigned before its handler is subscribed, so a handler
// never meets an unset toggle of its own row.
void BuildSettingsPanel(GameObject* card, SettingsDialog* dialog) {
    // The three tabs' panels share this rectangle, 680x460 at (40, 140), so two active at once
    // would overlap. The other two builders end by switching their panel off; this one stays on.
    GameObject* panel = UiBox::TopLeft(card, "SettingsPanel", 40, 140, 680, 460);
    dialog->settings_panel = panel;
    dialog->t_bgmusic = SwitchRow(panel, "Music", 10, "Music", dialog->t_bgmusic_bg, dialog->t_bgmusic_c);
    dialog->t_bgmusic->onValueChanged.Subscribe(dialog, &SettingsDialog::ToggleBackgroundMusic);
    // Mind the field names: t_music belongs to the row captioned "Sound effects", while t_bgmusic
    // belongs to the one captioned "Music". The toggle, its track and its knob must come from the
    // same family of fields, or one switch would move another's knob.
    dialog->t_music = SwitchRow(panel, "Sounds", 110, "Sound effects", dialog->t_music_bg, dialog->t_music_c);
    dialog->t_music->onValueChanged.Subscribe(dialog, &SettingsDialog::ToggleMusic);
    dialog->t_autoplay =
        SwitchRow(panel, "Autoplay", 210, "Play the next rhyme", dialog->t_autoplay_bg, dialog->t_autoplay_c);
    dialog->t_autoplay->onValueChanged.Subscribe(dialog, &SettingsDialog::ToggleAutoplay);
    CaptionButton(panel, "DeleteAll", 20, 330, 600, 90, "Delete all videos", Card::CORAL)
        ->onClick.Subscribe(dialog, &SettingsDialog::ClickDeleteAllVideos);
}

// Fills the second tab's panel with four buttons, 84 high and 100 apart, the last ending at 394 of
// the panel's 460.
void BuildOthersPanel(GameObject* card, SettingsDialog* dialog) {
    GameObject* panel = UiBox::TopLeft(card, "OthersPanel", 40, 140, 680, 460);
    dialog->others_panel = panel;
    CaptionButton(panel, "Feedback", 20, 10, 600, 84, "Write to us", Card::SKY)
        ->onClick.Subscribe(dialog, &SettingsDialog::AskForFeedback);
    CaptionButton(panel, "Rate", 20, 110, 600, 84, "Rate us", Card::TANGERINE)
        ->onClick.Subscribe(dialog, &SettingsDialog::ClickRateUs);
    CaptionButton(panel, "StorePage", 20, 210, 600, 84, "Our store page", Card::LEAF)
        ->onClick.Subscribe(dialog, &SettingsDialog::RateUs);
    // The policy's address is bound to the button when the template is built.
    const std::string privacyUrl = OperatorConfig::Current().privacyUrl;
    // The lambda keeps its own copy of the address, because the local string ends with this
    // function. A built dialog therefore goes on using this address even if the configuration
    // changes later.
    CaptionButton(panel, "Privacy", 20, 310, 600, 84, "Privacy policy", Card::PURPLE)
        ->onClick.Subscribe([dialog, privacyUrl] { dialog->ClickUrl(privacyUrl); });
    panel->SetActive(false);
}

// One bedtime row: its caption, the earlier and later buttons around the time they move.
engine::Label* TimeRow(GameObject* times, const std::string& name, float y, const std::string& caption,
                       ScreenTimePanel* panel, void (ScreenTimePanel::*step)(int)) {
    // The caption takes 20 to 180, the earlier button 200 to 290, the time 300 to 480 and the
    // later button 490 to 580, so the time has a gap of 10 on both sides.
    Card::Text(times, name + "Label", 20, y, 160, 80, caption, 36, Card::INK)->horizontal =
        engine::HorizontalAlign::Left;
    // The member function pointer lets one builder serve both rows: the caller passes StepFrom or
    // StepTo, and the buttons call it with -1 or +1. How much time a step is worth is left to the
    // panel. Both values are captured by copy, since the parameters are gone when a tap comes.
    CaptionButton(times, name + "Earlier", 200, y + 5, 90, 70, "-", Card::SKY, 44)->onClick.Subscribe([panel, step] {
        (panel->*step)(-1);
    });
    // The text starts empty; the returned label is stored by the caller so that the panel can
    // write the time into it.
    engine::Label* time = Card::Text(times, name + "Time", 300, y, 180, 80, "", 40, Card::PURPLE);
    time->weight = engine::FontWeight::Bold;
    CaptionButton(times, name + "Later", 490, y + 5, 90, 70, "+", Card::SKY, 44)->onClick.Subscribe([panel, step] {
        (panel->*step)(1);
    });
    return time;
}

// The screen-time tab: the daily limit as a row of choices, bedtime as a switch with its hours.
void BuildScreenTimePanel(GameObject* card, SettingsDialog* dialog) {
    GameObject* object = UiBox::TopLeft(card, "ScreenTimePanel", 40, 140, 680, 460);
    dialog->screen_time_panel = object;
    auto* panel = object->AddComponent<ScreenTimePanel>();
    dialog->screenTimePanel = panel;
    // The panel and the dialog point at each other: the dialog holds the panel's component and
    // object, the panel its dialog.
    panel->dialog = dialog;
    // Both colours must be set before the loop below, which paints the choices with
    // unchosen_color.
    panel->chosen_color = Hex(Card::LEAF);
    panel->unchosen_color = Hex("#EDE3FF");

    Card::Text(object, "LimitLabel", 20, 0, 640, 60, "Daily limit", 36, Card::INK)->horizontal =
        engine::HorizontalAlign::Left;
    GameObject* limits = UiBox::TopLeft(object, "Limits", 20, 64, 664, 76);
    // A row of n choices takes 96n - 8 units. The 664 of the row fit exactly seven (7 * 88 + 6 * 8
    // = 664), so a longer LIMIT_CHOICES needs a narrower choice or gap.
    constexpr float CHOICE = 88, GAP = 8;
    float x = 0;
    for (const int minutes : screentime::ScreenTimeSettings::LIMIT_CHOICES) {
        // Zero stands for no daily limit and reads "Off"; other values show their minutes as a
        // number. The caption also serves as the object's name.
        const std::string caption = minutes == 0 ? "Off" : std::to_string(minutes);
        GameObject* choice = UiBox::Panel(limits, caption, x, 0, CHOICE, 76, panel->unchosen_color);
        Card::Caption(choice, caption, 32, Card::INK);
        // Capturing minutes by value gives each button its own limit; a reference would outlive
        // the loop variable.
        choice->AddComponent<Button>()->onClick.Subscribe([panel, minutes] { panel->ChooseLimit(minutes); });
        // The image is kept beside its minutes, so the panel can find which choice to paint as
        // chosen. At this point they all have the unchosen colour.
        panel->limitChoices.emplace_back(minutes, choice->GetComponent<Image>());
        x += CHOICE + GAP;
    }

    panel->t_bedtime = SwitchRow(object, "Bedtime", 170, "Bedtime", panel->t_bedtime_bg, panel->t_bedtime_c);
    panel->t_bedtime->onValueChanged.Subscribe(panel, &ScreenTimePanel::ToggleBedtime);
    GameObject* times = UiBox::TopLeft(object, "Times", 0, 270, 680, 190);
    // One group over both time rows lets the panel treat the captions, times and step buttons as a
    // unit. The rows' area runs from 270 to 460, the bottom of the panel.
    panel->times_group = times->AddComponent<engine::CanvasGroup>();
    panel->from_label = TimeRow(times, "From", 0, "From", panel, &ScreenTimePanel::StepFrom);
    panel->to_label = TimeRow(times, "To", 95, "To", panel, &ScreenTimePanel::StepTo);
    object->SetActive(false);
}

// The promotion area: a thumbnail that pops each time the next app shows, and opens its store
// page on a tap.
void BuildSettingsPromo(GameObject* card, SettingsDialog* dialog) {
    Card::Text(card, "PromoTitle", 760, 150, 300, 50, "More from us", 32, Card::PURPLE)->weight =
        engine::FontWeight::Bold;
    GameObject* area = UiBox::TopLeft(card, "Promo", 760, 210, 300, 225);
    // The image has to take taps, because the button added to this same object below is what opens
    // the store page.
    dialog->promo = SceneKit::AddImage(area, Taps::Taken);
    dialog->promo->color = Hex("#FFE8B0");
    dialog->promo->aspect = engine::AspectHandling::Preserve;
    area->AddComponent<Button>()->onClick.Subscribe(dialog, &SettingsDialog::ClickPromo);
    auto* animator = area->AddComponent<Animator>();
    animator->AddClip(AnimationClip("Idle", 0));
    // The thumbnail starts at 85% of its size, overshoots to 106% at 0.2 s and settles at 100% at
    // 0.35 s, so it ends at the scale it rests in.
    animator->AddClip(
        AnimationClip("open", 0.35f).Scale({{0, {0.85f, 0.85f}}, {0.2f, {1.06f, 1.06f}}, {0.35f, {1, 1}}}));
    // The parameter that starts the pop has the same name as the clip, "open". Leaving from any
    // state lets it start whatever the animator is playing.
    animator->AddTransition({Animator::ANY_STATE, "open", {{"open"}}});
    // This transition has no condition, so waiting for the end is what lets the whole 0.35 s play
    // before the animator returns to Idle.
    animator->AddTransition({"open", "Idle", {}, engine::ExitTime::WaitForEnd});
}

GameObject* BuildSettingsDialog(GameObject* parent) {
    constexpr float WIDTH = 1100, HEIGHT = 640;
    auto* dialog = Card::Build<SettingsDialog>(parent, "SettingsDialog", WIDTH, HEIGHT, Card::LEAF);
    GameObject* card = dialog->gameObject();
    // A selected tab is white on purple, the others purple on pale lilac; the check colours are
    // for the switches. They are set before ShowSettings is called below.
    dialog->label_active_color = engine::Color::White();
    dialog->label_inactive_color = Hex(Card::PURPLE);
    dialog->label_active_bg_color = Hex(Card::PURPLE);
    dialog->label_inactive_bg_color = Hex("#EDE3FF");
    dialog->check_color = Hex(Card::LEAF);
    dialog->uncheck_color = Hex("#C9C2B0");

    Tab(card, "SettingsTab", 40, "Settings", dialog->settings_bg, dialog->settings_label)
        ->onClick.Subscribe(dialog, &SettingsDialog::ShowSettings);
    Tab(card, "OthersTab", 360, "Others", dialog->others_bg, dialog->others_label)
        ->onClick.Subscribe(dialog, &SettingsDialog::ShowOthers);
    Tab(card, "ScreenTimeTab", 680, "Screen time", dialog->screen_time_bg, dialog->screen_time_label)
        ->onClick.Subscribe(dialog, &SettingsDialog::ShowScreenTime);
    BuildSettingsPanel(card, dialog);
    BuildOthersPanel(card, dialog);
    BuildScreenTimePanel(card, dialog);
    BuildSettingsPromo(card, dialog);
    dialog->version_label = Card::Text(card, "Version", 760, 560, 300, 50, "", 28, Card::INK);
    Card::CloseButton(card, WIDTH, dialog);
    // Called once the tabs, panels and colours are all in place, so the dialog starts on its first
    // tab.
    dialog->ShowSettings();
    return card;
}

// The message box: white, with the typed text inset from its edges. The text wraps and keeps
// its newest line in view, so however long the message it stays inside the box.
engine::InputField* MessageBox(GameObject* card, float x, float y, float width, float height) {
    // The inset counts twice in each direction: the feedback dialog's box of 820x276 leaves a text
    // area of 788x252.
    constexpr float INSET_X = 16, INSET_Y = 12;
    GameObject* box = UiBox::Panel(card, "Content", x, y, width, height, engine::Color::White());
    auto* field = box->AddComponent<engine::InputField>();
    field->lineType = engine::LineType::MultiLine;
    field->characterLimit = FeedbackDialog::CHARACTER_LIMIT;
    auto textArea = [&](const char* name) {
        return UiBox::TopLeft(box, name, INSET_X, INSET_Y, width - 2 * INSET_X, height - 2 * INSET_Y);
    };
    // The typed text and the placeholder get identical areas, font size and alignment, so the
    // first letter appears where the placeholder began.
    Label* text = SceneKit::AddLabel(textArea("Text"), "", 30, {Hex(Card::INK)});
    text->horizontal = engine::HorizontalAlign::Left;
    text->vertical = engine::VerticalAlign::Top;
    text->overflow = engine::TextOverflow::ScrollToEnd;
    field->textComponent = text;
    Label* placeholder = SceneKit::AddLabel(textArea("Placeholder"), "Type here", 30, {Hex("#9A93A6")});
    placeholder->horizontal = engine::HorizontalAlign::Left;
    placeholder->vertical = engine::VerticalAlign::Top;
    field->placeholder = placeholder;
    return field;
}

GameObject* BuildFeedbackDialog(GameObject* parent) {
    // INNER is 940 - 2 * 60 = 820. Downwards, the title takes 34 to 104, the hint 104 to 176, the
    // box 184 to 460, the counter 464 to 500 and the button 506 to 586 of the card's 600.
    constexpr float WIDTH = 940, HEIGHT = 600, MARGIN = 60, INNER = WIDTH - 2 * MARGIN;
    auto* dialog = Card::Build<FeedbackDialog>(parent, "FeedbackDialog", WIDTH, HEIGHT, Card::SKY);
    GameObject* card = dialog->gameObject();
    // Centred on the card, as every dialog's title is.
    constexpr float TITLE_WIDTH = 720;
    Card::Text(card, "Title", (WIDTH - TITLE_WIDTH) / 2, 34, TITLE_WIDTH, 70, "Write to us", 48, Card::PURPLE)->weight =
        engine::FontWeight::Bold;
    Card::Text(card, "Hint", MARGIN, 104, INNER, 72, "Tell us what you think. Your mail app opens with your message.",
               28, Card::INK);
    dialog->content = MessageBox(card, MARGIN, 184, INNER, 276);
    Label* left = Card::Text(card, "CharactersLeft", MARGIN, 464, INNER, 36, "", 24, "#6B6478");
    left->horizontal = engine::HorizontalAlign::Right;
    dialog->charactersLeft = left;
    dialog->content->onValueChanged.Subscribe(dialog, &FeedbackDialog::OnTextChanged);
    // The counter's label was created empty, and OnTextChanged waits for a change of the text, so
    // this call gives it a first value. It comes after content and charactersLeft are both set.
    dialog->ShowCharactersLeft();
    CaptionButton(card, "Send", (WIDTH - 320) / 2, 506, 320, 80, "Send", Card::LEAF, 40)
        ->onClick.Subscribe(dialog, &FeedbackDialog::Submit);
    Card::CloseButton(card, WIDTH, dialog);
    return card;
}

GameObject* BuildRateUsDialog(GameObject* parent) {
    constexpr float WIDTH = 840, HEIGHT = 480;
    auto* dialog = Card::Build<RateUsDialog>(parent, "RateUsDialog", WIDTH, HEIGHT, Card::TANGERINE);
    GameObject* card = dialog->gameObject();
    Card::Text(card, "Title", 110, 40, 620, 80, "Do you like the rhymes?", 46, Card::PURPLE)->weight =
        engine::FontWeight::Bold;
    Card::Text(card, "Content", 60, 140, 720, 120, "A few stars on the store help other families find us.", 34,
               Card::INK);
    CaptionButton(card, "Rate", 70, 320, 320, 104, "Rate", Card::LEAF, 40)
        ->onClick.Subscribe(dialog, &RateUsDialog::RateUs);
    // Mirrors the Rate button: 840 - 70 - 320 = 450, which leaves margins of 70 at both sides and
    // 60 between the two buttons.
    CaptionButton(card, "Feedback", WIDTH - 70 - 320, 320, 320, 104, "Write to us", Card::SKY, 40)
        ->onClick.Subscribe(dialog, &RateUsDialog::Feedback);
    Card::CloseButton(card, WIDTH, dialog);
    return card;
}

// A round picture button of the main screen.
Button* IconButton(GameObject* canvas, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                   const char* picture) {
    constexpr float SIZE = 104;
    GameObject* object = SceneKit::Widget(canvas, name, anchor, {SIZE, SIZE}, position);
    auto* image = SceneKit::AddImage(object, Taps::Taken);
    image->sprite = SceneKit::Picture(picture);
    // If the picture yields no sprite, the button becomes a plain purple square, so it can still
    // be seen and tapped.
    if (!image->sprite) image->color = Hex(Card::PURPLE);
    return object->AddComponent<Button>();
}

// The promotion area sits on the hills, hidden until there is an app to show: a small card of
// the catalogue's kind (the card picture of its rhymes, in the yellow of the rate-us button,
// which no promoted app's icon wears) with the promoted app's icon and a caption, in the
// dialogs' purple, that says what a tap brings.
void BuildPromotionCard(GameObject* controls, ui::MainInteractables* main) {
    // Below the row of rhymes, which scrolls sideways under it.
    constexpr float WIDTH = 190, HEIGHT = 150, ICON = 88, MARGIN_RIGHT = 28, MARGIN_BOTTOM = 10;
    // The position is that of the card's centre, measured from the bottom right corner: -28 - 95 =
    // -123 across and -10 - 75 = -85 down.
    GameObject* area = SceneKit::Widget(controls, "Promo", {1, 1}, {WIDTH, HEIGHT},
                                        {-MARGIN_RIGHT - WIDTH / 2, -MARGIN_BOTTOM - HEIGHT / 2});
    auto* card = SceneKit::AddImage(area, Taps::Taken);
    card->sprite = SceneKit::Picture("thumbnailbg/Card");
    card->color = Hex(Card::SUNNY);
    // The centre lies 10 + 44 = 54 below the card's top, so the icon spans 10 to 98. The caption
    // below it spans 107 to 137 of the card's 150.
    GameObject* thumbnail = SceneKit::Widget(area, "Thumbnail", {0.5f, 0}, {ICON, ICON}, {0, 10 + ICON / 2});
    main->promoImage = SceneKit::AddImage(thumbnail, Taps::Taken);
    main->promoImage->aspect = engine::AspectHandling::Preserve;
    GameObject* caption = SceneKit::Widget(area, "Caption", {0.5f, 1}, {WIDTH - 12, 30}, {0, -28});
    SceneKit::AddLabel(caption, "More apps", 22, {Hex(Card::PURPLE), engine::FontWeight::Bold});
    auto* button = area->AddComponent<Button>();
    button->targetGraphic = card;
    button->onClick.Subscribe(main, &ui::MainInteractables::ClickPromo);
    area->SetActive(false);
}

}  // namespace

// Passes the builders themselves, so no widget is created by this call. It has to run before a
// dialog is asked for by one of these paths.
void GrownupsTemplates::Register() {
    engine::Prefabs::Register(DialogTemplates::SETTINGS_DIALOG, BuildSettingsDialog);
    engine::Prefabs::Register(DialogTemplates::FEEDBACK_DIALOG, BuildFeedbackDialog);
    engine::Prefabs::Register(DialogTemplates::RATE_US_DIALOG, BuildRateUsDialog);
}

// One stretched child of the canvas holds all the controls and the MainInteractables component
// that receives their clicks.
void GrownupsTemplates::BuildMainScreenControls(GameObject* canvas) {
    auto* controls = GameObject::Create("MainControls", canvas);
    SceneKit::Rect(controls)->SetStretched();
    auto* main = controls->AddComponent<ui::MainInteractables>();
    // Positions are centres of buttons 104 wide: this one spans 28 to 132 and its neighbour at 200
    // spans 148 to 252, a gap of 16. Quit mirrors the margin of 28 at the right edge.
    IconButton(controls, "Settings", {0, 0}, {80, 80}, "icons/Settings")
        ->onClick.Subscribe(main, &ui::MainInteractables::ClickSettings);
    IconButton(controls, "RateUs", {0, 0}, {200, 80}, "icons/RateUs")
        ->onClick.Subscribe(main, &ui::MainInteractables::ClickRateUs);
    IconButton(controls, "Quit", {1, 0}, {-80, 80}, "icons/Quit")
        ->onClick.Subscribe(main, &ui::MainInteractables::ClickQuit);

    BuildPromotionCard(controls, main);
}

}  // namespace kesto::scenes
