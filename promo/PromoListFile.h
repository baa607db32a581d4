#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "promo/PromoApp.h"

namespace kesto::promo {

// The two file forms of a promo list, read from text and written to text. Plain functions of
// their input: no files, no logging, no state, any thread.
//
// The catalogue file (the server's "moreapps.json", the built-in resource "promo"):
//   {"AppsData": [{"Name": .., "ThumbnailLink": .., "ImageLink": ..,
//                  "StoreLink": {"Google": .., "Amazon": .., "Apple": ..}}, ...]}
// every value a string; a missing or mistyped key anywhere makes the whole file unreadable;
// other keys are ignored.
//
// Either reader gives the apps of the list their file stems (PromoApp::GiveUniqueFileStems).
//
// The cache file ("promo.json"), as a field-name writer writes a catalogue:
//   {"_apps": [{"name": .., "thumbnailUrl": .., "imageUrl": .., "googleUrl": .., "amazonUrl": ..,
//               "appleUrl": ..}, ...]}
// read back as a field-name reader does: a missing field keeps its default (no "_apps": no
// apps), a field of the wrong type makes the file unreadable.
class PromoListFile {
public:
    // The apps of a catalogue file in file order, each belonging to `owner` (may be null), or why
    // the text is unreadable.
    static engine::Result<PromoAppList> ReadCatalogue(std::string_view text, PromoApps* owner);
    // The apps of a cache file in file order, each belonging to `owner` (may be null), or why the
    // text is unreadable.
    static engine::Result<PromoAppList> ReadCache(std::string_view text, PromoApps* owner);
    // The cache file of a catalogue holding `apps`.
    static std::string CacheJson(const PromoAppList& apps);
};

}  // namespace kesto::promo
