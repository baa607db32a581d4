/*
 * Makes dialogs on demand, keeps them for reuse and switches from one to the next. An opening
 * closes the dialog recorded last, records the new one, shows it and then marks it open. The gated
 * openings show the parental gate in that way and store the wanted step as its action, which runs
 * once the gate is passed. The overlay and isAnyDialogOpened are shared by all dialogs, and a
 * closing dialog clears both through OnDialogClosed.
 */
#include "dialogs/Dialogs.h"

#include "config/ManagerLocator.h"
#include "config/analytics/AnalyticsConst.h"
#include "dialogs/DialogBase.h"
#include "dialogs/GenericDialog.h"
#include "dialogs/InAppReview.h"
#include "dialogs/ParentalDialog.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefabs.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace kesto::ui::dialogs {

using engine::Input;
using engine::Key;
using engine::Log;

const char* Dialogs::TypeName(DialogType type) {
    switch (type) {
        case DialogType::Settings: return "Settings";
        case DialogType::Feedback: return "Feedback";
        case DialogType::RateUs: return "RateUs";
        case DialogType::Promo: return "Promo";
    }
    return "";
}

void Dialogs::Awake() { ManagerLocator<Dialogs>::Announce(this); }

void Dialogs::Update() {
    // A grown-up typing feedback types these letters too: they are text then, not shortcuts.
    if (engine::EventSystem::Focused()) return;
    // One chain, so a frame opens at most one dialog: with S and F down together, S wins. S, F and
    // R go through the gate, O does not.
    if (Input::GetKeyDown(Key::S)) {
        ShowDialog(DialogType::Settings);
    } else if (Input::GetKeyDown(Key::F)) {
        ShowDialog(DialogType::Feedback);
    } else if (Input::GetKeyDown(Key::R)) {
        ShowDialog(DialogType::RateUs);
    } else if (Input::GetKeyDown(Key::O) && !promoShortcutHeld) {
        ShowDialogDirect(DialogType::Promo);
    }
}

template <typename T>
T* Dialogs::CreateFromTemplate(const std::string& path) {
    engine::GameObject* copy = engine::Prefabs::Instantiate(path, gameObject());
    if (!copy) return nullptr;
    T* dialog = copy->GetComponent<T>();
    // A copy without the wanted component is destroyed and null is returned. The caller's pointer
    // then stays empty, so the next request tries the template again.
    if (!dialog) {
        Log::Error("The template " + path + " holds no dialog");
        engine::GameObject::Destroy(copy);
    }
    return dialog;
}

void Dialogs::InitDialog(DialogType type) {
    switch (type) {
        case DialogType::Settings: _dialogs[Index(type)] = CreateFromTemplate<IDialog>(settingsDialogTemplate); break;
        case DialogType::Feedback: _dialogs[Index(type)] = CreateFromTemplate<IDialog>(feedbackDialogTemplate); break;
        case DialogType::Promo: _dialogs[Index(type)] = CreateFromTemplate<IDialog>(promoDialogTemplate); break;
        // Served by the in-app review instead of a dialog.
        case DialogType::RateUs: break;
    }
}

bool Dialogs::EnsureParentalDialog() {
    if (!_parentalDialog) _parentalDialog = CreateFromTemplate<ParentalDialog>(parentalDialogTemplate);
    return _parentalDialog != nullptr;
}

bool Dialogs::EnsureGenericDialog() {
    if (!_genericDialog) _genericDialog = CreateFromTemplate<GenericDialog>(genericDialogTemplate);
    return _genericDialog != nullptr;
}

void Dialogs::CloseLastDialog() {
    // The pointer outlives a close, so a dialog that is already hidden is closed a second time
    // here. After a passed gate, for example, the gate has closed itself before its action opens
    // the next dialog and reaches this line.
    if (!lastDialogOpened) return;
    // Through the virtual slot, so that a dialog with its own closing steps runs them.
    lastDialogOpened->Close();
    Log::Info("closed" + lastDialogOpened->gameObject()->name());
}

void Dialogs::MarkOpened() {
    // Must follow CloseLastDialog: the old dialog's Close calls OnDialogClosed, which would hide
    // the overlay and clear the flag again.
    SetOverlayStatus(true);
    isAnyDialogOpened = true;
}

void Dialogs::ShowDialogDirect(DialogType type) {
    // For RateUs the slot stays empty, so InitDialog runs on each request and makes nothing.
    if (!_dialogs[Index(type)]) InitDialog(type);
    CloseLastDialog();
    IDialog* dialog = _dialogs[Index(type)];
    // IDialog has no Close, hence the cast. A null dialog gives null, and the next CloseLastDialog
    // then does nothing.
    lastDialogOpened = dynamic_cast<DialogBase*>(dialog);
    // Handled before the null check below, because RateUs has no dialog and would otherwise end as
    // an error.
    if (type == DialogType::RateUs) {
        LogRateUs();
        StartInAppReview();
        SetOverlayStatus(false);
        isAnyDialogOpened = false;
        return;
    }
    if (!dialog) {
        Log::Error(std::string("No dialog for ") + TypeName(type) + ": nothing is shown");
        return;
    }
    dialog->Show();
    MarkOpened();
}

void Dialogs::ShowDialog(DialogType type) {
    // Checked before anything closes, so a failed gate template leaves the current dialog open.
    if (!EnsureParentalDialog()) return;
    CloseLastDialog();
    lastDialogOpened = _parentalDialog;
    // The target exists from now on, whether or not the gate is passed.
    if (!_dialogs[Index(type)]) InitDialog(type);
    // Replaces the action of any earlier request, since the one gate serves them all. It stays
    // stored after the gate closes, until the next gated request overwrites it.
    _parentalDialog->_requestedAction = [this, type] { ShowDialogDirect(type); };
    _parentalDialog->Show();
    MarkOpened();
}

void Dialogs::ShowGenericDialogDirect(const std::string& head, const std::string& content,
                                      const std::vector<misc::LabelledAction>& actions, bool showClose) {
    if (!EnsureGenericDialog()) return;
    CloseLastDialog();
    lastDialogOpened = _genericDialog;
    _genericDialog->SetContent(head, content, actions, showClose);
    _genericDialog->Show();
    MarkOpened();
}

void Dialogs::ShowGenericDialog(const std::string& head, const std::string& content,
                                const std::vector<misc::LabelledAction>& actions, bool showClose,
                                std::function<void()> /*onParentalClosed*/) {
    if (!EnsureParentalDialog()) return;
    CloseLastDialog();
    lastDialogOpened = _parentalDialog;
    // Captured by value: the gate is passed long after this call returns, when the caller's
    // strings and list may be gone.
    _parentalDialog->_requestedAction = [this, head, content, actions, showClose] {
        ShowGenericDialogDirect(head, content, actions, showClose);
    };
    _parentalDialog->Show();
    MarkOpened();
}

void Dialogs::ShowGateThen(std::function<void()> action) {
    if (!EnsureParentalDialog()) return;
    CloseLastDialog();
    lastDialogOpened = _parentalDialog;
    // The gate closes itself before it runs this action, so no dialog is marked open when the
    // action starts.
    _parentalDialog->_requestedAction = std::move(action);
    _parentalDialog->Show();
    MarkOpened();
}

void Dialogs::OnDialogClosed() {
    SetOverlayStatus(false);
    isAnyDialogOpened = false;
}

bool Dialogs::OverlayStatus() const { return overlay->gameObject()->activeSelf(); }

void Dialogs::SetOverlayStatus(bool visible) { overlay->gameObject()->SetActive(visible); }

void Dialogs::LogRateUs() {
    ManagerLocator<AnalyticsScript>::Get().LogEvent(analytics::AnalyticsConst::RATE_US, "1", "");
}

// The manager stays active while the scene lives, so its copy of the routine always completes.
void Dialogs::StartInAppReview() { StartRoutine(InAppReview::ShowInAppRatus(reviewManager)); }

}  // namespace kesto::ui::dialogs
