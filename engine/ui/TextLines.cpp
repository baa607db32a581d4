/*
 * Breaks text into lines to fit a width, as judged by the caller's measuring function. Wrap cuts
 * the text into paragraphs and those into words, then feeds each paragraph to its own LineBuilder,
 * which fills lines greedily and appends them to one shared list. Empty text gives one empty line.
 */
#include "engine/ui/TextLines.h"

namespace kesto::engine {

namespace {
// In UTF-8, the bytes after a character's first have the form 10xxxxxx. AddByCharacters uses this
// to keep a character's bytes together.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view WithoutTrailingSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// LF, CR and the pair CR LF each count as one break, and a break at the end leaves an empty last
// paragraph. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

// Each word with the spaces that follow it; spaces at the start are a word of their own.
std::vector<std::string_view> Words(std::string_view paragraph) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < paragraph.size()) {
        std::size_t end = start;
        while (end < paragraph.size() && paragraph[end] != ' ') ++end;
        while (end < paragraph.size() && paragraph[end] == ' ') ++end;
        words.push_back(paragraph.substr(start, end - start));
        start = end;
    }
    return words;
}

// Keeps references to the measuring function and the list, so both must outlive it. Finish has to
// follow the last word, or the line still being built is lost.
class LineBuilder {
public:
    LineBuilder(float width, const TextLines::MeasureLine& measure, std::vector<std::string>& lines)
        : width_(width), measure_(measure), lines_(lines) {}

    void Add(std::string_view word) {
        if (Fits(line_ + std::string(word))) {
            line_ += word;
            return;
        }
        if (!line_.empty()) EndLine();
        if (Fits(std::string(word))) {
            line_ = word;
            return;
        }
        AddByCharacters(word);
    }

    // Pushes an empty line too, so a blank paragraph keeps its place.
    void Finish() { lines_.push_back(line_); }

private:
    // Trailing spaces stay in the line but are not measured: at one unit a character and a width
    // of 5, "ab cd " fits.
    bool Fits(const std::string& line) const { return measure_(WithoutTrailingSpaces(line)) <= width_; }

    void EndLine() {
        lines_.push_back(line_);
        line_.clear();
    }

    // A word too wide for a line of its own: as many characters as fit on each line, at least
    // one, so that a box narrower than one character still ends.
    void AddByCharacters(std::string_view word) {
        std::size_t i = 0;
        while (i < word.size()) {
            std::size_t next = i + 1;
            while (next < word.size() && IsContinuationByte(word[next])) ++next;
            const std::string_view character = word.substr(i, next - i);
            // At a width of 3, "abcdefg" gives "abc" and "def" and leaves "g" open, so the next
            // word may join it.
            if (!line_.empty() && !Fits(line_ + std::string(character))) EndLine();
            line_ += character;
            i = next;
        }
    }

    float width_;
    const TextLines::MeasureLine& measure_;
    std::vector<std::string>& lines_;
    std::string line_;
};
}  // namespace

std::vector<std::string> TextLines::Wrap(std::string_view text, float width, const MeasureLine& measure) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : Paragraphs(text)) {
        LineBuilder builder(width, measure, lines);
        for (std::string_view word : Words(paragraph)) builder.Add(word);
        builder.Finish();
    }
    return lines;
}

}  // namespace kesto::engine
