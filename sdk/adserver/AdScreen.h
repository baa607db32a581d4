#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Multicast.h"
#include "sdk/adserver/AdKind.h"

namespace kesto::sdk::adserver {

// Where the stand-ins draw their ads, kept across scene loads. A full-screen ad covers the window
// with a panel naming the network and the unit, with a close button, on a canvas above every
// screen of the app; when its request was answered by a VAST tag the panel plays that ad
// instead (sdk/vast/VastVideoPanel: the video, an "Ad" mark, skip and close, tracking). A banner
// is a strip at the top or bottom edge, sized to sit inside the player's banner border (a VAST
// tag's picture, or the network's name), on a canvas of its own below every full-screen ad (the
// house ad's too), so that no banner is ever drawn over one. UI thread only.
class AdScreen {
public:
    using PanelId = std::uint64_t;
    enum class Edge { Top, Bottom };

    static constexpr const char* OBJECT_NAME = "AdScreen";
    // Above the app's canvases (the player's is 10), below nothing.
    static constexpr int SORT_ORDER = 100;
    // Above the player and the dialogs (20), below the house ad (90) and the full-screen ads.
    static constexpr const char* BANNER_OBJECT_NAME = "AdBanners";
    static constexpr int BANNER_SORT_ORDER = 80;
    // The banner strip: inside the player's border of 728 by 90 at the bottom centre.
    static constexpr float BANNER_WIDTH = 720;
    static constexpr float BANNER_HEIGHT = 82;
    static constexpr float BANNER_MARGIN = 4;
    // The strip's two lines: "NETWORK banner" ("AdBanners/Banner/Label") and the unit ("/Unit").
    static constexpr int BANNER_TITLE_SIZE = 28;
    static constexpr int BANNER_UNIT_SIZE = 18;

    // Covers the window ("AdScreen/FullScreen"). With `closeButton` the panel has its close
    // button ("AdScreen/FullScreen/Close"); `onClose` runs on a later frame once the ad was closed
    // by that button or by Close. Traces "show", and "close" when it goes.
    static PanelId ShowFullScreen(const std::string& network, AdKind kind, const std::string& unit, bool closeButton,
                                  std::function<void()> onClose);
    // Closes a full-screen panel as its close button does; nothing when it is gone already.
    static void Close(PanelId id);
    // Closes the shown full-screen ad of that network and kind; false when none is up.
    static bool CloseFullScreen(const std::string& network, AdKind kind);
    static bool IsFullScreenShown(PanelId id);
    // A full-screen ad that plays a VAST video runs `onEnded` when the video has played to its
    // end; false (and nothing kept) for any other panel, whose SDK times its own end.
    static bool WhenVideoEnds(PanelId id, std::function<void()> onEnded);

    // Puts a banner at the edge ("AdBanners/Banner"); traces "show". HideBanner takes it away
    // and traces "hide"; nothing when it is gone already.
    static PanelId ShowBanner(const std::string& network, const std::string& unit, Edge edge);
    static void HideBanner(PanelId id);

    // true when the first banner appears, false when the last one goes.
    static engine::Multicast<bool>& BannerShown();
    static int BannerCount();
};

}  // namespace kesto::sdk::adserver
