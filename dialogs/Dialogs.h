#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/LabelledAction.h"
#include "engine/core/Component.h"
#include "sdk/review/ReviewClient.h"

namespace kesto::engine {
class Image;
}  // namespace kesto::engine

namespace kesto::ui::dialogs {

class DialogBase;
class GenericDialog;
class IDialog;
class ParentalDialog;

// The dialog manager of the catalogue scene. It makes each dialog from its template the first
// time it is needed, shows at most one at a time with the overlay behind it, and opens dialogs
// either directly or behind the parental gate. There is no stack: opening a dialog closes the
// one before. UI thread.
class Dialogs : public engine::Component {
public:
    // The catalogue scene makes it and takes it away again.
    static constexpr bool COMES_AND_GOES = true;

    enum class DialogType { Settings, Feedback, RateUs, Promo };
    static constexpr std::size_t DIALOG_TYPE_COUNT = 4;

    // Set in the scene: the overlay image and the template (prefab path) of every dialog.
    engine::Image* overlay = nullptr;
    std::string feedbackDialogTemplate;
    std::string settingsDialogTemplate;
    std::string parentalDialogTemplate;
    // Never copied: the rate-us request is served by the in-app review.
    std::string rateUsDialogTemplate;
    std::string promoDialogTemplate;
    std::string genericDialogTemplate;

    // The dialog shown most recently; not cleared when it closes.
    DialogBase* lastDialogOpened = nullptr;
    // True while a dialog (or the gate) is open.
    bool isAnyDialogOpened = false;
    // Set while a screen a child must not leave is up (the rest screen of screen time): the O
    // key then shows nothing, since the promo dialog opens store links without the gate.
    bool promoShortcutHeld = false;
    // The in-app review client of the latest rate-us request; absent until the first.
    std::shared_ptr<sdk::review::ReviewClient> reviewManager;

    // Announces this manager to the master controller, which hands it out from then on.
    void Awake() override;
    // The keyboard shortcuts S, F, R and O; none while a text field is being typed into.
    void Update() override;

    // The gate first; once it is passed, the dialog of `type`.
    void ShowDialog(DialogType type);
    // The dialog of `type` at once.
    void ShowDialogDirect(DialogType type);
    // The gate first; once it is passed, the generic dialog with these contents. The arguments
    // are kept as they are now. `onParentalClosed` is accepted and never run.
    void ShowGenericDialog(const std::string& head, const std::string& content,
                           const std::vector<misc::LabelledAction>& actions, bool showClose,
                           std::function<void()> onParentalClosed = {});
    // The gate first; once it is passed, `action` (which opens no dialog of its own, say).
    void ShowGateThen(std::function<void()> action);
    // The generic dialog at once.
    void ShowGenericDialogDirect(const std::string& head, const std::string& content,
                                 const std::vector<misc::LabelledAction>& actions, bool showClose);

    // Called by every dialog that closes: the overlay goes and no dialog counts as open.
    void OnDialogClosed();

    bool OverlayStatus() const;
    void SetOverlayStatus(bool visible);

    // Makes the dialog of `type` from its template when the type has one (not RateUs).
    void InitDialog(DialogType type);

    // The dialogs made so far; absent until first use.
    IDialog* DialogOf(DialogType type) const { return _dialogs[Index(type)]; }
    GenericDialog* genericDialog() const { return _genericDialog; }
    ParentalDialog* parentalDialog() const { return _parentalDialog; }

    static const char* TypeName(DialogType type);

private:
    static std::size_t Index(DialogType type) { return static_cast<std::size_t>(type); }
    // A copy of the template at `path` under this object, or absent (after a log line) when
    // there is no such template or it carries no dialog of that kind.
    template <typename T>
    T* CreateFromTemplate(const std::string& path);
    bool EnsureParentalDialog();
    bool EnsureGenericDialog();
    void CloseLastDialog();
    // The dialog is on screen: the overlay goes behind it.
    void MarkOpened();
    void StartInAppReview();
    void LogRateUs();

    std::array<IDialog*, DIALOG_TYPE_COUNT> _dialogs{};
    GenericDialog* _genericDialog = nullptr;
    ParentalDialog* _parentalDialog = nullptr;
};

}  // namespace kesto::ui::dialogs
