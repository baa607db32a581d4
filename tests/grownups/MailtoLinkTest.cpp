/*
 * Checks that free text put into a mailto link cannot change the link's structure. Each text of a
 * table goes once into the body and once into the subject, with a single letter in the other
 * field, so both are held to the same encoding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "grownups/MailtoLink.h"

namespace kesto::ui::dialogs {
namespace {

// The characters that would end a field, start another, cut the link at a fragment or break the
// mail's lines stay text.
TEST(MailtoLinkTest, AwkwardTextsArePercentEncodedWithLineBreaksAsCrLf) {
    struct Case {
        const char* name;
        std::string text;
        std::string encoded;
    };
    // CR LF together must count as one break, so "one\r\ntwo" yields a single %0D%0A, while
    // "a\n\nb" yields two. UTF-8 is encoded byte by byte: C3 BC becomes %C3%BC. The literal is
    // split before "e" because \x9F would otherwise take the e as another hex digit.
    const Case cases[] = {
        {"plain", "Thanks", "Thanks"},
        {"space", "Thank you", "Thank%20you"},
        {"ampersand starts another field", "Tom & Jerry", "Tom%20%26%20Jerry"},
        {"hash starts a fragment", "#1 fan", "%231%20fan"},
        {"question mark starts the fields", "why?", "why%3F"},
        {"equals and percent", "a=b 100%", "a%3Db%20100%25"},
        {"plus is not a space", "1+1", "1%2B1"},
        {"slash, colon and at", "a/b:c@d", "a%2Fb%3Ac%40d"},
        {"line feed", "one\ntwo", "one%0D%0Atwo"},
        {"carriage return and line feed", "one\r\ntwo", "one%0D%0Atwo"},
        {"lone carriage return", "one\rtwo", "one%0D%0Atwo"},
        {"two line feeds", "a\n\nb", "a%0D%0A%0D%0Ab"},
        {"UTF-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr%C3%BC%C3%9Fe"},
        {"unreserved stay", "a-b.c_d~e", "a-b.c_d~e"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailtoLink::Compose("help@kesto.example", "S", c.text),
                  "mailto:help@kesto.example?subject=S&body=" + c.encoded);
        EXPECT_EQ(MailtoLink::Compose("help@kesto.example", c.text, "B"),
                  "mailto:help@kesto.example?subject=" + c.encoded + "&body=B");
    }
}

TEST(MailtoLinkTest, ALinkHoldsExactlyTwoFieldsWhateverTheTextsHold) {
    const std::string link = MailtoLink::Compose("help@kesto.example", "Rhymes Ver: 1.0 (Google)", "a&body=x#y?z\n");
    EXPECT_EQ(link.find('#'), std::string::npos);
    // This is the link's own & between subject and body; the one in the text has become %26.
    EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1);
    EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 1);
    EXPECT_EQ(link.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kesto::ui::dialogs
