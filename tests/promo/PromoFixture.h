#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/OperatorConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/net/WebRequestManager.h"
#include "promo/PromoApps.h"
#include "storage/UserSetting.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPictures.h"

namespace kesto::testing {

// A promo catalogue on a host object of its own, with web requests polled once a frame and a
// content server on loopback that serves the promo list at the configured URL.
class PromoFixture : public AppFixture {
protected:
    using PromoApps = promo::PromoApps;
    using PromoType = PromoApps::PromoType;
    using Json = nlohmann::json;

    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(server.Start());
        OperatorConfig config;
        config.promoCatalogueUrl = server.Url("/kesto-rhymes/moreapps.json");
        OperatorConfig::Set(config);
        BeginCatalogue();
    }

    void TearDown() override {
        engine::WebRequestManager::Shutdown();
        catalogue.reset();
        AppFixture::TearDown();
    }

    // The next start of the app over the same data folder and server.
    void RestartCatalogue() {
        engine::WebRequestManager::Shutdown();
        catalogue.reset();
        Restart();
        BeginCatalogue();
    }

    // One element of a catalogue file whose pictures the server holds at /pics/ID_t.png and
    // /pics/ID_i.png, ID made from the name so that any name gives a plain path.
    Json App(const std::string& name) const {
        const std::string id = std::to_string(std::hash<std::string>{}(name));
        return {{"Name", name},
                {"ThumbnailLink", server.Url("/pics/" + id + "_t.png")},
                {"ImageLink", server.Url("/pics/" + id + "_i.png")},
                {"StoreLink",
                 {{"Google", "market://details?id=" + name}, {"Amazon", "amzn:" + name}, {"Apple", "apple:" + name}}}};
    }

    // Serves a catalogue of `apps` and a small picture of each: thumbnails 8x8, images 16x12.
    void ServeList(const std::vector<Json>& apps) {
        for (const Json& app : apps) {
            server.AddFile(Path(app["ThumbnailLink"]), TestPictures::Png(TestPictures::Pattern(8, 8)));
            server.AddFile(Path(app["ImageLink"]), TestPictures::Png(TestPictures::Pattern(16, 12)));
        }
        server.AddFile(LIST, Json{{"AppsData", apps}}.dump());
    }

    // The path part of one of the server's URLs.
    std::string Path(const std::string& url) const { return url.substr(server.Url("").size()); }

    // Runs frames until the catalogue has raised promoLoaded `count` times in all.
    bool UntilLoaded(std::size_t count) {
        return FramesUntil([&] { return LoadedEvents().size() >= count; });
    }

    static std::vector<Json> LoadedEvents() { return engine::Trace::Find("promo", {{"op", "loaded"}}); }

    static bool Logged(const std::string& text) {
        for (const char* level : {"info", "error"}) {
            for (const auto& line : LogLines(level)) {
                if (line == text) return true;
            }
        }
        return false;
    }

    std::filesystem::path PromoFolder() const { return dataDir / "promo"; }
    std::filesystem::path CacheFile() const { return dataDir / "promo.json"; }

    static constexpr const char* LIST = "/kesto-rhymes/moreapps.json";

    TestHttpServer server;
    UserSetting usersettings;
    engine::Component* host = nullptr;
    std::unique_ptr<PromoApps> catalogue;
    // Every list the catalogue raised, in order.
    std::vector<promo::PromoAppList> raised;

private:
    void BeginCatalogue() {
        host = engine::GameObject::Create("Host")->AddComponent<engine::Component>();
        catalogue = std::make_unique<PromoApps>(*host, usersettings);
        raised.clear();
        catalogue->promoLoaded.Subscribe([this](const promo::PromoAppList& apps) { raised.push_back(apps); });
    }
};

}  // namespace kesto::testing
