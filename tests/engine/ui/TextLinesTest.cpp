/*
 * Checks how TextLines::Wrap splits a text into lines, with a measuring function of fixed
 * character width in place of a font, so that a width of 100 holds ten characters.
 */
#include "engine/ui/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kesto::engine;

namespace {

// Every character (code point) 10 px wide, so that the cases read as counts of characters.
float TenPerCharacter(std::string_view line) {
    float width = 0;
    // A UTF-8 continuation byte has the top bits 10 and adds nothing, so the two bytes of ä
    // measure 10, not 20.
    for (char c : line) width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 10;
    return width;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextLinesTest, BreaksAtLineBreaksAndBetweenWordsWithinTheWidth) {
    // Joined together, the lines give the text back without its line breaks. In "baa baa black
    // sheep" the first 13 characters would be 130 wide, so the line ends after "baa baa "; "black
    // sheep" is 110 and is split too.
    const struct Case {
        const char* what;
        std::string text;
        float width;
        Lines lines;
    } cases[] = {
        {"empty text is one empty line", "", 100, {""}},
        {"a text that fits", "baa baa", 100, {"baa baa"}},
        {"exactly the width", "baa baa ba", 100, {"baa baa ba"}},
        {"between words", "baa baa black sheep", 100, {"baa baa ", "black ", "sheep"}},
        {"spaces stay with their word and are not measured", "baa baa ba   x", 100, {"baa baa ba   ", "x"}},
        {"spaces at the start are kept", "  baa", 100, {"  baa"}},
        {"a word wider than the box", "abcdefghijklmn op", 50, {"abcde", "fghij", "klmn ", "op"}},
        {"characters are not split", "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", 20, {"\xc3\xa4\xc3\xa4", "\xc3\xa4\xc3\xa4"}},
        {"every kind of line break", "a\nb\r\nc\rd", 100, {"a", "b", "c", "d"}},
        {"empty lines between breaks", "a\n\nb", 100, {"a", "", "b"}},
        {"a final line break starts an empty line", "baa\n", 100, {"baa", ""}},
        {"a box narrower than a character still ends", "abc", 5, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextLines::Wrap(c.text, c.width, TenPerCharacter), c.lines);
    }
}
