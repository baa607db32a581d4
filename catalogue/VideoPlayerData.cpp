#include "catalogue/VideoPlayerData.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"

namespace kesto {

namespace {

using Json = nlohmann::json;

// The string members of an entry, in the order their errors are reported.
constexpr std::array<std::string MediaButtonInfo::*, 9> MEMBERS = {
    &MediaButtonInfo::mediaDownloadableUrl,     &MediaButtonInfo::mediaName,
    &MediaButtonInfo::fileDownloadName,         &MediaButtonInfo::thumbnailPath,
    &MediaButtonInfo::thumbnailBGPath,          &MediaButtonInfo::downloadButtonSpritPath,
    &MediaButtonInfo::playButtonSprite,         &MediaButtonInfo::colorCodeForThumbBG,
    &MediaButtonInfo::mediaAnimationSpritesPath};
constexpr std::array<const char*, 9> MEMBER_NAMES = {
    "mediaDownloadableUrl", "mediaName",           "fileDownloadName",
    "thumbnailPath",        "thumbnailBGPath",     "downloadButtonSpritPath",
    "playButtonSprite",     "colorCodeForThumbBG", "mediaAnimationSpritesPath"};

// Reads the catalogue as the parser walks it, straight into the item data: a catalogue of tens
// of thousands of entries never exists as a document tree. It keeps the tree reading's rules: a
// member given twice counts once, the later one; the error lines come out only once the whole
// text has parsed (a text that does not parse gives the empty catalogue and one line), in the
// order the tree reading gave them.
class CatalogueSax {
public:
    // nlohmann's SAX interface.
    bool null() { return Scalar(std::nullopt); }
    bool boolean(bool value) { return Scalar(value); }
    bool number_integer(std::int64_t) { return Scalar(std::nullopt); }
    bool number_unsigned(std::uint64_t) { return Scalar(std::nullopt); }
    bool number_float(double, const std::string&) { return Scalar(std::nullopt); }
    bool binary(Json::binary_t&) { return Scalar(std::nullopt); }
    bool string(std::string& text) {
        if (skipping > 0) return true;
        if (at == At::EntryMember) {
            if (member >= 0) {
                entry.*MEMBERS[member] = text;
                wrongMembers[member] = false;
            }
            at = At::Entry;
            return true;
        }
        return Scalar(std::nullopt);
    }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& name) {
        if (skipping > 0) return true;
        if (at == At::Root) {
            rootMember = name == "shouldShowSlider"  ? RootMember::Slider
                         : name == "mediaButtonInfo" ? RootMember::Entries
                                                     : RootMember::Other;
            at = At::RootMember;
        } else if (at == At::Entry) {
            member = MemberIndex(name);
            at = At::EntryMember;
        }
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& failure) {
        // A number too large for a double fails as out of range, with no position of its own.
        syntaxError = dynamic_cast<const Json::parse_error*>(&failure)
                          ? "not JSON (at byte " + std::to_string(byte) + ")"
                          : std::string("not JSON");
        return false;
    }

    // The catalogue read; its error lines are added to `lines`.
    VideoPlayerData Finish(std::vector<std::string>& lines) {
        if (syntaxError || !rootIsObject) {
            lines.push_back("thumbnaildata: the catalogue is not a JSON object" +
                            (syntaxError ? ": " + *syntaxError : std::string()));
            return {};
        }
        if (sliderWrong) lines.emplace_back("thumbnaildata: shouldShowSlider is not a boolean");
        if (entriesWrong) lines.emplace_back("thumbnaildata: mediaButtonInfo is not an array");
        if (entriesSeen > VideoPlayerData::MAX_ENTRIES) {
            lines.push_back("thumbnaildata: " + std::to_string(entriesSeen) + " entries; only the first " +
                            std::to_string(VideoPlayerData::MAX_ENTRIES) + " are shown");
        }
        lines.insert(lines.end(), entryErrors.begin(), entryErrors.end());
        return std::move(data);
    }

    void SetSyntaxError(std::string why) { syntaxError = std::move(why); }

private:
    // Where the parser stands: before the document, in the root object, at a root member's value,
    // in the entry list, in an entry, at an entry member's value.
    enum class At { Start, Root, RootMember, Entries, Entry, EntryMember, End };
    enum class RootMember { Slider, Entries, Other };

    static int MemberIndex(const std::string& name) {
        for (std::size_t i = 0; i < MEMBER_NAMES.size(); ++i) {
            if (name == MEMBER_NAMES[i]) return static_cast<int>(i);
        }
        return -1;
    }

    // A value that is neither a string in its place nor an object or array: `flag` holds a
    // boolean's value.
    bool Scalar(std::optional<bool> flag) {
        if (skipping > 0) return true;
        switch (at) {
            case At::Start: at = At::End; break;
            case At::RootMember: RootValue(flag); break;
            case At::Entries: EntryThatIsNotAnObject(); break;
            case At::EntryMember: WrongMember(); break;
            default: break;
        }
        return true;
    }

    bool Open(bool object) {
        // Only nesting this deep keeps the rule for every outside document; nothing here recurses.
        if (++depth > engine::BoundedJson::MAX_DEPTH) {
            syntaxError = "nested deeper than " + std::to_string(engine::BoundedJson::MAX_DEPTH) + " levels";
            return false;
        }
        if (skipping > 0) {
            ++skipping;
            return true;
        }
        switch (at) {
            case At::Start:
                rootIsObject = object;
                at = object ? At::Root : At::End;
                if (!object) skipping = 1;
                break;
            case At::RootMember:
                if (rootMember == RootMember::Entries && !object) {
                    StartEntries();
                } else {
                    RootValue(std::nullopt);
                    skipping = 1;
                }
                break;
            case At::Entries:
                if (object && !Full()) {
                    ++entriesSeen;
                    StartEntry();
                } else {
                    EntryThatIsNotAnObject();
                    skipping = 1;
                }
                break;
            case At::EntryMember:
                WrongMember();
                skipping = 1;
                break;
            default: skipping = 1; break;
        }
        return true;
    }

    bool Close() {
        --depth;
        if (skipping > 0) {
            --skipping;
            return true;
        }
        switch (at) {
            case At::Root: at = At::End; break;
            case At::Entries: at = At::Root; break;
            case At::Entry: EndEntry(); break;
            default: break;
        }
        return true;
    }

    // A root member's value other than the entry list: only shouldShowSlider is read.
    void RootValue(std::optional<bool> flag) {
        if (rootMember == RootMember::Slider) {
            data.shouldShowSlider = flag.value_or(false);
            sliderWrong = !flag;
        } else if (rootMember == RootMember::Entries) {
            data.mediaButtonInfo.clear();
            entryErrors.clear();
            entriesSeen = 0;
            entriesWrong = true;
        }
        at = At::Root;
    }

    void StartEntries() {
        data.mediaButtonInfo.clear();
        entryErrors.clear();
        entriesSeen = 0;
        entriesWrong = false;
        at = At::Entries;
    }

    // Every entry counts; once the list is full the rest are left out unread.
    bool Full() const { return data.mediaButtonInfo.size() == VideoPlayerData::MAX_ENTRIES; }
    void EntryThatIsNotAnObject() {
        ++entriesSeen;
        if (!Full()) entryErrors.push_back("thumbnaildata: an entry of mediaButtonInfo is not an object");
    }

    void StartEntry() {
        entry = {};
        wrongMembers.fill(false);
        at = At::Entry;
    }

    void WrongMember() {
        if (member >= 0) {
            (entry.*MEMBERS[member]).clear();
            wrongMembers[member] = true;
        }
        at = At::Entry;
    }

    void EndEntry() {
        for (std::size_t i = 0; i < MEMBERS.size(); ++i) {
            if (wrongMembers[i]) {
                entryErrors.push_back(std::string("thumbnaildata: member ") + MEMBER_NAMES[i] + " is not a string");
            }
        }
        data.mediaButtonInfo.push_back(std::move(entry));
        at = At::Entries;
    }

    VideoPlayerData data;
    At at = At::Start;
    // Nesting depth of the document, and of a value being passed over.
    int depth = 0;
    int skipping = 0;
    RootMember rootMember = RootMember::Other;
    bool rootIsObject = false;
    bool sliderWrong = false;
    bool entriesWrong = false;
    std::size_t entriesSeen = 0;
    MediaButtonInfo entry;
    int member = -1;
    std::array<bool, 9> wrongMembers{};
    std::vector<std::string> entryErrors;
    std::optional<std::string> syntaxError;
};

// Parses `input` (the text, or a stream over the file) once the size is known to keep to the limit.
template <typename Input>
VideoPlayerData Read(Input&& input, std::uintmax_t size, std::vector<std::string>& lines) {
    CatalogueSax reader;
    if (size > VideoPlayerData::MAX_BYTES) {
        reader.SetSyntaxError("larger than " + std::to_string(VideoPlayerData::MAX_BYTES) + " bytes");
    } else {
        try {
            Json::sax_parse(std::forward<Input>(input), &reader);
        } catch (const std::exception&) {
            reader.SetSyntaxError("not JSON");
        }
    }
    return reader.Finish(lines);
}

void WriteLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) engine::Log::Error(line);
}

}  // namespace

VideoPlayerData VideoPlayerData::FromJson(const std::string& text) {
    std::vector<std::string> lines;
    VideoPlayerData data = Read(text, text.size(), lines);
    WriteLines(lines);
    return data;
}

std::optional<VideoPlayerData> VideoPlayerData::FromFile(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    auto data = ReadFile(file, lines);
    WriteLines(lines);
    return data;
}

std::optional<VideoPlayerData> VideoPlayerData::ReadFile(const std::filesystem::path& file,
                                                         std::vector<std::string>& errorLines) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || !in) {
        errorLines.push_back("thumbnaildata: " + file.string() + " could not be read");
        return std::nullopt;
    }
    return Read(in, size, errorLines);
}

}  // namespace kesto
