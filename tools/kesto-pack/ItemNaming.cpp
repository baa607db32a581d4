/*
 * Turns a video's file stem into a title for people and a name for storage, and tests whether a
 * given name suits storage. The title and the test keep no state. LocalNameFor records what it
 * hands out in `given`, so one object has to serve a whole pack for its names to stay distinct.
 */
#include "tools/kesto-pack/ItemNaming.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace kesto::pack {

namespace {

constexpr std::size_t MAX_LOCAL_NAME = 64;
// Room left for a "_NN" suffix when names collide.
constexpr std::size_t MAX_LOCAL_STEM = MAX_LOCAL_NAME - 8;

bool IsSeparator(char c) { return c == '_' || c == '-' || c == '.' || c == ' ' || c == '\t'; }

bool IsJoiningWord(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::vector<std::string> words = {"a", "an", "and", "the", "of", "in", "on", "to", "or", "at"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsSafeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string ItemNaming::TitleFromFileName(const std::string& stem) {
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise stay in `word` and be lost.
    for (char c : stem + " ") {
        if (!IsSeparator(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    std::string title;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string w = words[i];
        const bool joining = i > 0 && IsJoiningWord(w);
        if (joining) {
            std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return std::tolower(c); });
        } else {
            // Only the first letter changes, so "ABC song" gives "ABC Song". Words are stored only
            // when not empty, so w[0] exists.
            w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        }
        title += (i > 0 ? " " : "") + w;
    }
    return title;
}

bool ItemNaming::IsSafeLocalName(const std::string& name) {
    return !name.empty() && name.size() <= MAX_LOCAL_NAME && name.front() != '-' &&
           std::all_of(name.begin(), name.end(), IsSafeChar);
}

std::string ItemNaming::LocalNameFor(const std::string& stem) {
    std::string name;
    for (char c : stem) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up, such as those of UTF-8 accents, count as separators, and a run of
        // separators gives a single "_".
        if (std::isalnum(u) && u < 0x80) {
            name += static_cast<char>(std::tolower(u));
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (name.size() > MAX_LOCAL_STEM) name.resize(MAX_LOCAL_STEM);
    if (name.empty()) name = "video";
    std::string unique = name;
    // Candidates are tested against all earlier names, suffixed ones included: with "clip" and
    // "clip_2" taken, the next "clip" becomes "clip_3".
    for (int n = 2; given.contains(unique); ++n) unique = name + "_" + std::to_string(n);
    given.insert(unique);
    return unique;
}

}  // namespace kesto::pack
