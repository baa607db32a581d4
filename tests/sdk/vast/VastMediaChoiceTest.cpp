/*
 * Checks which media file of an ad is taken for a given window. Playable rules out files by
 * delivery, type, codec and framework, and Choose compares sizes among those that remain. The
 * order matters: a file that cannot be played must not win because it fits well. The files exist
 * only as descriptions, with the URL serving as a name, so nothing is downloaded.
 */
#include "sdk/vast/VastMediaChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kesto::testing {
namespace {

using sdk::vast::VastMediaChoice;
using sdk::vast::VastMediaFile;

VastMediaFile File(const std::string& url, int width, int height, int bitrate = 1000,
                   const std::string& type = "video/mp4", const std::string& codec = "") {
    // Describes a progressive file, so that a row states only what it is about. An empty codec
    // means that the tag names none, which does not rule the file out.
    VastMediaFile file;
    file.url = url;
    file.delivery = "progressive";
    file.type = type;
    file.codec = codec;
    file.width = width;
    file.height = height;
    file.bitrate = bitrate;
    return file;
}

TEST(VastMediaChoiceTest, TheLargestFileThatFitsTheWindowIsChosen) {
    const std::vector<VastMediaFile> files = {File("hd", 1280, 720, 2000), File("sd", 854, 480, 1000),
                                              File("sd-lean", 854, 480, 600), File("small", 640, 360, 600)};
    // A file as large as the window still fits: 1280x720 takes "hd". At 1000x600 that file is too
    // wide, which leaves the two at 854x480, and 600 beats 1000 as the bitrate.
    const struct {
        int width, height;
        const char* chosen;
    } cases[] = {
        {1920, 1080, "hd"},
        {1280, 720, "hd"},
        // Of two of the same size, the smaller bitrate.
        {1000, 600, "sd-lean"},
        {640, 360, "small"},
        // Nothing fits: the smallest, scaled down.
        {320, 180, "small"},
    };
    for (const auto& c : cases) {
        const auto chosen = VastMediaChoice::Choose(files, c.width, c.height);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->url, c.chosen) << c.width << "x" << c.height;
    }
}

TEST(VastMediaChoiceTest, OnlyFilesTheAppPlaysAreCandidates) {
    auto streaming = File("streaming", 640, 360);
    streaming.delivery = "streaming";
    auto vpaid = File("vpaid", 640, 360, 1000, "application/javascript");
    vpaid.apiFramework = "VPAID";
    auto interactive = File("interactive", 640, 360);
    interactive.interactive = true;
    // Leaving out the delivery is accepted, unlike naming one that is not progressive.
    auto noDelivery = File("no-delivery", 320, 180);
    noDelivery.delivery.clear();
    // The type and the codec must both be right: HEVC in MP4 and AV1 in WebM are refused although
    // their containers are fine. Upper and lower case make no difference, and a codec of "0" does
    // not rule a file out.
    const struct {
        VastMediaFile file;
        bool playable;
    } cases[] = {
        {File("mp4", 640, 360, 1000, "video/mp4", "H.264"), true},
        {File("mp4-avc1", 640, 360, 1000, "video/mp4", "avc1.42E01E"), true},
        {File("mp4-zero", 640, 360, 1000, "video/mp4", "0"), true},
        {File("webm-vp9", 640, 360, 1000, "video/webm", "vp9"), true},
        {File("webm-vp8", 640, 360, 1000, "VIDEO/WEBM", "VP8"), true},
        {File("mp4-hevc", 640, 360, 1000, "video/mp4", "hvc1.1.6.L93"), false},
        {File("webm-av1", 640, 360, 1000, "video/webm", "av01.0.05M.08"), false},
        {File("ogg", 640, 360, 1000, "video/ogg"), false},
        {File("hls", 640, 360, 1000, "application/x-mpegURL"), false},
        {streaming, false},
        {vpaid, false},
        {interactive, false},
        {noDelivery, true},
    };
    for (const auto& c : cases) EXPECT_EQ(VastMediaChoice::Playable(c.file), c.playable) << c.file.url;
    // With no playable file left, the result is empty instead of a last resort.
    EXPECT_FALSE(VastMediaChoice::Choose({streaming, vpaid, interactive}, 1280, 720));
    // The VPAID file would fit the window and "plain" at 1920x1080 does not, yet "plain" is chosen
    // because it is the only candidate.
    EXPECT_EQ(VastMediaChoice::Choose({vpaid, File("plain", 1920, 1080)}, 1280, 720)->url, "plain");
}

}  // namespace
}  // namespace kesto::testing
