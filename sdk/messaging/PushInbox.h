#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "sdk/messaging/Message.h"

namespace kesto::sdk::messaging {

// A folder that stands for the push channel on a desktop: every "*.json" file in it is one
// message. A file is a JSON object with the optional string fields "title", "body", "from" and
// "link" and an optional "data" object whose values are strings, its pairs in file order:
//
//   {"title": "Hello", "data": {"promo": "https://kesto.example/new", "update": "1.5.0"}}
//
// Writers put a file in place atomically (Write); names that start with "." are files still
// being written and are left alone. Reading is for one thread at a time.
class PushInbox {
public:
    static constexpr const char* FOLDER_NAME = "push-inbox";
    // Where malformed files go, inside the inbox.
    static constexpr const char* REJECTED_FOLDER_NAME = "rejected";
    // Larger files are not read: a push message is a few kilobytes at most.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64 * 1024;
    // The journal of handled ids holds only those whose files a kill left behind: a few lines.
    static constexpr std::uintmax_t MAX_JOURNAL_BYTES = 1u << 20;

    explicit PushInbox(std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder; }

    // Hands each waiting message to `handle`, oldest file name first, and removes its file only
    // once `handle` says the message was handled (true): a kill loses none, at the cost of a
    // message handled again when the kill came between the two. A message whose id was already
    // handled (the id is the file's name, journalled before the file is removed) is removed
    // without being handed on. `handle` false stops the round: that file and the later ones wait
    // for the next. A malformed file is logged and moved to the rejected folder; it never stops
    // the others.
    void TakeAll(const std::function<bool(const Message&)>& handle);
    // The journal of handled message ids, inside the inbox.
    static constexpr const char* HANDLED_FILE_NAME = ".handled";

    // Checks `text` as a message file; the message, or absent with the reason in `error`.
    static std::optional<Message> Parse(const std::string& text, std::string& error);
    // Puts `text` into the inbox at `folder` as a new message file, atomically, under a name that
    // sorts after the files already there. Returns the file written, or absent with `error`.
    static std::optional<std::filesystem::path> Write(const std::filesystem::path& folder, const std::string& text,
                                                      std::string& error);

private:
    // Reads and checks one file; absent (with the reason) when it is malformed.
    std::optional<Message> Read(const std::filesystem::path& file, std::string& error) const;
    void Reject(const std::filesystem::path& file, const std::string& reason);
    // The ids handled whose files may still be there: read once, and kept to the files present.
    void LoadHandledIds();
    void JournalHandled(const std::string& id);
    void ForgetHandledThatAreGone();

    std::filesystem::path folder;
    // Files that could neither be taken nor moved aside: reported once, then left alone.
    std::set<std::filesystem::path> stuck;
    std::set<std::string> handledIds;
    bool handledIdsLoaded = false;
};

}  // namespace kesto::sdk::messaging
