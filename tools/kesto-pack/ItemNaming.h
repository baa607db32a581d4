#pragma once

#include <set>
#include <string>

namespace kesto::pack {

// The names of a catalogue item taken from its video's file name. No state but the names given
// out so far.
class ItemNaming {
public:
    // "twinkle-twinkle_little star" gives "Twinkle Twinkle Little Star": separators become
    // spaces and words start with a capital, short joining words after the first excepted
    // ("Jack and Jill").
    static std::string TitleFromFileName(const std::string& stem);

    // Whether `name` is safe as the stored video's folder and file name on any device: 1 to 64
    // of A-Z a-z 0-9 _ - and no leading "-", so nothing can climb out of the storage folder,
    // hide, or be read as an option.
    static bool IsSafeLocalName(const std::string& name);

    // A safe local name from the file name (lower case letters, digits and "_"), made unique
    // among the names this object gave out before by a "_2", "_3"... suffix.
    std::string LocalNameFor(const std::string& stem);

private:
    std::set<std::string> given;
};

}  // namespace kesto::pack
