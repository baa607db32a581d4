/*
 * Builds the common parts of a dialog out of SceneKit and UiBox pieces. The card comes first and
 * is switched off at once, the dialog component is added to it next, and the frame and face
 * follow, so widgets added later lie on the face.
 */
#include "scenes/DialogCard.h"

#include "dialogs/DialogBase.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBox.h"
#include "scenes/SceneKit.h"

namespace kesto::scenes {

using engine::GameObject;
using engine::UiBox;

GameObject* DialogCard::HiddenCard(GameObject* parent, const std::string& name, float width, float height) {
    GameObject* card = SceneKit::Widget(parent, name, {0.5f, 0.5f}, {width, height});
    // Switched off before Build adds the dialog component, so that component joins an inactive
    // card.
    card->SetActive(false);
    return card;
}

void DialogCard::AddFrameAndFace(GameObject* card, const char* frame) {
    card->AddComponent<engine::Image>(SceneKit::Hex(frame));
    // The inset of 10 leaves the frame colour visible as a border around the face.
    GameObject* face = SceneKit::Stretched(card, "Face", 10);
    face->AddComponent<engine::Image>(SceneKit::Hex(CREAM));
}

engine::Label* DialogCard::Text(GameObject* card, const std::string& name, float x, float y, float width, float height,
                                const std::string& text, int size, const char* color) {
    return SceneKit::AddLabel(UiBox::TopLeft(card, name, x, y, width, height), text, size, {SceneKit::Hex(color)});
}

engine::Label* DialogCard::Caption(GameObject* button, const std::string& text, int size, const char* color) {
    return SceneKit::AddLabel(SceneKit::Stretched(button, "Label"), text, size,
                              {SceneKit::Hex(color), engine::FontWeight::Bold});
}

GameObject* DialogCard::CloseButton(GameObject* card, float width, ui::dialogs::DialogBase* dialog) {
    constexpr float SIZE = 80;
    // Measured from the left, so the card's width is needed: at 840 wide, x is 742 and 18 remain
    // on the right.
    GameObject* close = UiBox::Panel(card, "Close", width - SIZE - 18, 18, SIZE, SIZE, SceneKit::Hex(CORAL));
    close->AddComponent<engine::Button>()->onClick.Subscribe(dialog, &ui::dialogs::DialogBase::Close);
    Caption(close, "X", 44, CREAM);
    return close;
}

}  // namespace kesto::scenes
