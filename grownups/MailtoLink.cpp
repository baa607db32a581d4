/*
 * Composes a mail link, bringing line breaks to one form before the subject and body are
 * percent-encoded, since afterwards they would no longer be plain characters to find.
 */
#include "grownups/MailtoLink.h"

#include "engine/net/UrlEscape.h"

namespace kesto::ui::dialogs {

using engine::UrlEscape;

std::string MailtoLink::Compose(const std::string& address, std::string_view subject, std::string_view body) {
    return "mailto:" + address + "?subject=" + UrlEscape::PercentEncode(WithCrlfLineBreaks(subject)) +
           "&body=" + UrlEscape::PercentEncode(WithCrlfLineBreaks(body));
}

std::string MailtoLink::WithCrlfLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The "\n" of a pair is skipped, so "\r\n" stays one break, while "\n\r" becomes two.
        if (c == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            result += "\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace kesto::ui::dialogs
