#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/media/StreamFacts.h"
#include "engine/store/Files.h"
#include "engine/store/Resources.h"
#include "tests/support/ConformanceSet.h"
#include "tests/support/TempFolder.h"
#include "tools/kesto-pack/Packer.h"
#include "tools/kesto-pack/ProgressDisplay.h"
#include "tools/kesto-pack/SourceVideo.h"

using kesto::engine::VideoOrientation;
using kesto::pack::Packer;
using kesto::pack::PackOptions;
using kesto::pack::ProgressDisplay;
using kesto::pack::SourceVideo;
using kesto::testing::ConformanceSet;
namespace fs = std::filesystem;

namespace {

// One audio frame of the delivery encoders (1024 samples of AAC at 48 kHz; Opus takes 960).
constexpr double ONE_AUDIO_FRAME = 1024.0 / 48000.0;

// What a file is as seen: its picture at one second, turned and shaped as it would be shown,
// and its length.
struct Seen {
    kesto::pack::VideoFacts facts;
    kesto::engine::Texture picture;
};

Seen Look(const fs::path& file) {
    SourceVideo video;
    std::string error;
    Seen seen;
    EXPECT_TRUE(video.Open(file, error)) << file << ": " << error;
    seen.facts = video.Facts();
    auto picture = video.PictureAt(1.0, error);
    EXPECT_TRUE(picture) << file << ": " << error;
    if (picture) seen.picture = std::move(*picture);
    return seen;
}

std::optional<double> AvOffset(const fs::path& file) {
    const auto beep = ConformanceSet::BeepSeconds(file);
    const auto picture = ConformanceSet::PictureSeconds(file, ConformanceSet::BEEP_FRAME);
    if (!beep || !picture) return std::nullopt;
    return *beep - *picture;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    return fs::file_size(a) == fs::file_size(b) &&
           kesto::engine::Files::ReadAllBytes(a).ValueOr({}) == kesto::engine::Files::ReadAllBytes(b).ValueOr({});
}

}  // namespace

// Every kind of the set packs, and each delivered file is seen as its source is: upright where
// the source's display matrix turns it (a transcoded file turned in its pixels with no matrix
// left, a copied one with its matrix), at the source's shape, as long as the pictures the source
// holds, with the sound where it was against the picture, and a 10-bit full-range white still
// white.
TEST(PackConformance, EveryKindIsDeliveredAsItIsSeen) {
    const fs::path first = ConformanceSet::File("plain.mp4");
    kesto::testing::TempFolder temp;
    PackOptions options;
    options.source = first.parent_path();
    options.output = temp / "packed";
    options.baseAssets = kesto::engine::Resources::Root();
    options.webm = true;
    options.frames = 3;
    std::ostringstream lines, problems;
    ProgressDisplay display(lines, problems, ProgressDisplay::Style::Lines);
    Packer packer(options, display);
    const int packed = packer.Run();
    EXPECT_TRUE(packer.Problems().empty()) << problems.str();

    int checked = 0;
    for (const auto& entry : fs::directory_iterator(options.source)) {
        const fs::path source = entry.path();
        std::string name = source.stem().string();
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        SCOPED_TRACE(source.filename().string());
        const Seen original = Look(source);
        const auto originalOffset = AvOffset(source);
        for (const char* extension : {".mp4", ".webm"}) {
            const fs::path delivered = options.output / "content" / "videos" / name / (name + extension);
            if (!fs::exists(delivered)) continue;  // another source of the same stem took the name
            SCOPED_TRACE(extension);
            ++checked;
            const Seen seen = Look(delivered);
            if (!SameBytes(source, delivered)) {
                EXPECT_TRUE(seen.facts.orientation.IsUpright()) << "a turn left in a transcoded file";
            }
            ASSERT_FALSE(seen.picture.Empty());
            // The 10-bit file is white all over: it has no square to find.
            if (name != "full_range_10bit") {
                EXPECT_TRUE(ConformanceSet::SquareWhereTurnPutsIt(seen.picture.pixels, seen.picture.width,
                                                                  seen.picture.height, original.facts.orientation));
            }
            EXPECT_NEAR(static_cast<double>(seen.picture.width) / seen.picture.height,
                        static_cast<double>(original.picture.width) / original.picture.height, 0.02);
            EXPECT_NEAR(seen.facts.seconds, original.facts.seconds, 0.05);
            if (originalOffset) {
                const auto offset = AvOffset(delivered);
                ASSERT_TRUE(offset.has_value());
                EXPECT_NEAR(*offset, *originalOffset, ONE_AUDIO_FRAME);
            }
            if (name == "full_range_10bit") {
                EXPECT_GE(seen.picture.pixels[0], 254);
            }
        }
    }
    EXPECT_EQ(packed, checked / 2);
}
