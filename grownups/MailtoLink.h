#pragma once

#include <string>
#include <string_view>

namespace kesto::ui::dialogs {

// A "mailto:" link (RFC 6068) that opens the mail app with a recipient, a subject and a body
// filled in. Subject and body are percent-encoded, so that "&", "#", "?", "%" or a line break
// in a parent's text stays text instead of ending the field, the link or the mail.
class MailtoLink {
public:
    static std::string Compose(const std::string& address, std::string_view subject, std::string_view body);

    // Every line break ("\r\n", "\n" or "\r") as "\r\n", the form the RFC asks for in a body.
    static std::string WithCrlfLineBreaks(std::string_view text);
};

}  // namespace kesto::ui::dialogs
