#pragma once

#include <memory>

#include "config/MBSingleton.h"
#include "engine/core/Alive.h"
#include "engine/core/Subscription.h"
#include "engine/time/Routine.h"
#include "promo/PromoApp.h"
#include "services/IRoutineService.h"

namespace kesto {

class AnalyticsScript;
class CloudMessaging;
class IDownloadService;
class Sounds;
class UserSetting;
namespace ui::dialogs {
class Dialogs;
}
namespace promo {
class PromoApps;
}

// The master controller: one component kept alive across every scene load. On its first frame
// it runs the app's start-up, and from then on it is where every part finds the shared managers.
// It also runs stepwise routines that must survive scene loads (video downloads). UI thread.
class Master : public MBSingleton<Master>, public IRoutineService {
public:
    Master();
    ~Master() override;

    // The managers, each made by the first caller that touches it.
    AnalyticsScript* analytics();
    // Push messaging; it finds the dialog manager through this master.
    CloudMessaging* messaging();
    // A DownloadService with this master as its routine runner, so transfers survive scene loads.
    IDownloadService* downloader();
    // Absent until the catalogue scene's dialog manager has registered itself.
    ui::dialogs::Dialogs* dialogs() const;
    // The latest list of promoted apps the promo catalogue reported; empty until then.
    const promo::PromoAppList& promoApps() const { return _promoApps; }
    // The promo catalogue made during start-up.
    promo::PromoApps* promo() const { return _promo.get(); }
    Sounds* sounds();
    UserSetting* usersettings();

    // Called by the dialog manager when it is created in the catalogue scene.
    void RegisterDialogs(ui::dialogs::Dialogs* dialogs);
    // The promo catalogue's promoLoaded listener: keeps the list it reports.
    void OnPromoLoaded(const promo::PromoAppList& apps);

    // Installs the master as the provider of every manager above in ManagerLocator, so that the
    // parts below reach them without including the master. Call once before the first scene is
    // built; calling again changes nothing.
    static void HandOutManagers();

    // Routines started here run until they end or are stopped: scene loads do not end them.
    engine::RoutineHandle StartRoutine(engine::Routine routine) override;
    void StopRoutine(const engine::RoutineHandle& routine) override;

    // The start-up sequence, on the first frame after the master exists.
    void Start() override;

private:
    void InitializeManagers();
    // The main-scene hooks: sound clips and a fresh effect source, push messaging.
    void SetAudioSourcesOnSounds();
    void InitializeMessaging();
    void InitializeBackGroundMusic();
    void CreatePromoCatalogue();
    void CheckForPromoUpdate();
    // The background music follows the user's music switch: on resumes it, off pauses it.
    void ResumeOrPauseBackGroundMusic(bool isOn);
    // One second after start-up: asks the promo catalogue to refresh when the remote promo
    // version is newer than the one the user last received.
    engine::Routine LateInit();

    AnalyticsScript* _analytics = nullptr;
    std::unique_ptr<CloudMessaging> _messaging;
    std::unique_ptr<IDownloadService> _downloader;
    // The scene destroys it on the next scene load: a live reference reads absent from then on.
    engine::Alive<ui::dialogs::Dialogs> _dialogs;
    promo::PromoAppList _promoApps;
    std::unique_ptr<promo::PromoApps> _promo;
    std::unique_ptr<Sounds> _sounds;
    std::unique_ptr<UserSetting> _usersettings;
    // The master's listeners, removed when it goes: the catalogue-scene hooks outlive it in a
    // static list (a later run of the engine in the same process loads the scene again).
    engine::Subscription _audioOnMainScene;
    engine::Subscription _messagingOnMainScene;
    engine::Subscription _musicSwitched;
    engine::Subscription _promoLoaded;
};

}  // namespace kesto
