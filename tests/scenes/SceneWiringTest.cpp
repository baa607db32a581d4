/*
 * Starts the app through the shared fixture and checks that the objects built for its scenes point
 * at each other. Templates have to be registered before the dialog manager can make dialogs from
 * them, and the playlist, the player screen, the seek bar and the key handlers have to hold the
 * same player and scene objects. The checks find an object by its scene path and compare pointers
 * read from its components. The last two tests load the main scene again, because a reload
 * replaces the dialog manager and the listeners that the rest of the app reaches. The link test
 * then counts toasts in the recorded trace.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/Master.h"
#include "catalogue/IDownloadService.h"
#include "catalogue/Playlist.h"
#include "config/ManagerLocator.h"
#include "config/SceneDelegates.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "dialogs/IDialog.h"
#include "dialogs/MainSceneUserInput.h"
#include "dialogs/ParentalDialog.h"
#include "dialogs/Toast.h"
#include "engagement/AnalyticsScript.h"
#include "engagement/Sounds.h"
#include "engine/core/Prefabs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Slider.h"
#include "player/PlayerSceneUserInput.h"
#include "player/SeekBarController.h"
#include "player/VideoPlayerManager.h"
#include "player/VideoSceneUIManager.h"
#include "scenes/CatalogueView.h"
#include "scenes/DialogTemplates.h"
#include "scenes/SceneRegistry.h"
#include "storage/UserSetting.h"
#include "tests/support/StartedAppFixture.h"

namespace kesto {
namespace {

using engine::Prefabs;
using engine::World;
using ui::dialogs::Dialogs;

class SceneWiringTest : public testing::StartedAppFixture {
protected:
    // Looks the object up by path on each call, so the result belongs to the scene loaded at that
    // moment. Null means that either the object or its component is absent, and a caller has to
    // assert on it before reading fields.
    static Playlist* ThePlaylist() {
        auto* object = World::FindByPath("Playlist");
        return object ? object->GetComponent<Playlist>() : nullptr;
    }
};

TEST_F(SceneWiringTest, EveryTemplateTheScenesNameIsRegistered) {
    EXPECT_TRUE(Prefabs::Exists(scenes::MEDIA_ITEM_TEMPLATE));
    for (const char* path :
         {scenes::DialogTemplates::PARENTAL_DIALOG, scenes::DialogTemplates::GENERIC_DIALOG,
          scenes::DialogTemplates::OVERLAY, scenes::DialogTemplates::TOAST, scenes::DialogTemplates::POP_IN}) {
        EXPECT_TRUE(Prefabs::Exists(path)) << path;
    }
}

TEST_F(SceneWiringTest, EachDialogTypeWithATemplateGetsItsDialogAndTheRestAreTheScreensStillToCome) {
    Dialogs* dialogs = ManagerLocator<Dialogs>::Find();
    ASSERT_NE(dialogs, nullptr);
    EXPECT_TRUE(Prefabs::Exists(dialogs->parentalDialogTemplate));
    EXPECT_TRUE(Prefabs::Exists(dialogs->genericDialogTemplate));

    // Every dialog type has its template but rate-us, whose request never copies one.
    const std::set<std::string> stillToCome = {};
    // The paths are read from the manager's own fields, so this tests what the scene gave it and
    // not just the constants.
    const std::pair<Dialogs::DialogType, std::string> types[] = {
        {Dialogs::DialogType::Settings, dialogs->settingsDialogTemplate},
        {Dialogs::DialogType::Feedback, dialogs->feedbackDialogTemplate},
        {Dialogs::DialogType::Promo, dialogs->promoDialogTemplate},
    };
    std::set<std::string> missing;
    for (const auto& [type, path] : types) {
        const std::string name = Dialogs::TypeName(type);
        // A type without a template is collected by name, and the loop moves on before InitDialog
        // would need that template. The comparison after the loop then reports all the missing
        // names in one failure.
        if (!Prefabs::Exists(path)) {
            missing.insert(name);
            continue;
        }
        dialogs->InitDialog(type);
        EXPECT_NE(dialogs->DialogOf(type), nullptr) << name << ": the template " << path << " holds no dialog";
    }
    EXPECT_EQ(missing, stillToCome);
}

TEST_F(SceneWiringTest, ThePlaylistThePlayerScreenAndTheBackKeyHandlersKnowEachOther) {
    Playlist* playlist = ThePlaylist();
    ASSERT_NE(playlist, nullptr);
    VideoSceneUIManager* screen = playlist->videoSceneUiManager;
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(playlist->toastMessenger, nullptr);
    EXPECT_EQ(playlist->toastMessenger->gameObject()->name(), "Toast");
    ASSERT_NE(playlist->player, nullptr);
    // The playlist keeps both the player's object and its component. Both have to lead to the same
    // player, or calls and listener lookups would reach different ones.
    EXPECT_EQ(playlist->playerReference->GetComponent<VideoPlayerManager>(), playlist->player);

    EXPECT_EQ(screen->playlistObject, playlist->gameObject());
    EXPECT_EQ(screen->playerListenerObject, playlist->playerReference);
    EXPECT_EQ(screen->mainPanelScrollRect, playlist->bigThumbnailParent);

    // Only the catalogue's handler listens while the player is closed.
    ASSERT_NE(screen->mainSceneUserInput, nullptr);
    ASSERT_NE(screen->userInput, nullptr);
    EXPECT_TRUE(screen->mainSceneUserInput->IsActiveAndEnabled());
    EXPECT_FALSE(screen->userInput->IsActiveAndEnabled());
    // The player's handler is inactive here but already holds its screen, so enabling it needs no
    // further wiring.
    EXPECT_EQ(screen->userInput->videoSceneUIManager, screen);

    // The controller sits on the slider's own object, so it is reached through the slider and not
    // by a path.
    auto* seekBar = screen->seekBarSlider->gameObject()->GetComponent<SeekBarController>();
    ASSERT_NE(seekBar, nullptr);
    EXPECT_EQ(seekBar->playerListenerObject, playlist->playerReference);
    EXPECT_EQ(seekBar->seekbarListenerObject, playlist->playerReference);
    EXPECT_NE(seekBar->videoPlayerUIManager, nullptr);
}

TEST_F(SceneWiringTest, TheMasterHandsOutItsOwnManagersAndTheDialogManagerOfTheScene) {
    Master* master = Master::instance();
    // Get returns a reference, so taking its address compares identity: an equal but separate
    // instance would fail.
    EXPECT_EQ(&ManagerLocator<UserSetting>::Get(), master->usersettings());
    EXPECT_EQ(&ManagerLocator<Sounds>::Get(), master->sounds());
    EXPECT_EQ(&ManagerLocator<AnalyticsScript>::Get(), master->analytics());
    EXPECT_EQ(&ManagerLocator<IDownloadService>::Get(), master->downloader());
    auto* layer = World::FindByPath("DialogCanvas/Dialogs");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(master->dialogs(), layer->GetComponent<Dialogs>());

    // A new catalogue scene brings a new dialog manager, which the master hands out from then on.
    engine::SceneManager::LoadScene(SceneDelegates::MAIN_SCENE);
    // The load is given two frames to take effect. The layer is then looked up again, because the
    // earlier pointer belongs to the scene that was replaced.
    Frames(2);
    layer = World::FindByPath("DialogCanvas/Dialogs");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(ManagerLocator<Dialogs>::Find(), layer->GetComponent<Dialogs>());
}

// A link that cannot be opened is told to the user with the toast, once for each tap, whether
// the platform could not open it or the link policy refused it before it got there; only the
// scene now loaded answers, however often the scene was loaded.
TEST_F(SceneWiringTest, ALinkThatCannotBeOpenedShowsOneToastPerTap) {
    // This is a second load on top of the fixture's start. If the first scene's listener still
    // answered, one tap would record two toasts and the count of one below would fail.
    engine::SceneManager::LoadSceneNow(SceneDelegates::MAIN_SCENE);
    Frames(2);
    const struct Case {
        const char* what;
        std::function<void()> tap;
    } cases[] = {
        {"no handler on the desktop",
         [] { engine::Application::ReportLinkNotOpened("market://details?id=com.kesto.abc"); }},
        {"refused by the link policy", [] { engine::Application::OpenURL("file:///etc/passwd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty record, so its counts are 1 and then 2. Without this the
        // second case would begin with the two toasts of the first.
        engine::Trace::ClearRecorded();
        c.tap();
        auto toasts = engine::Trace::Find("toast");
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]["text"], "This link cannot be opened here");
        c.tap();
        // The record was not cleared between the taps, so two in total means that the repeated tap
        // added exactly one.
        EXPECT_EQ(engine::Trace::Find("toast").size(), 2u);
    }
}

}  // namespace
}  // namespace kesto
