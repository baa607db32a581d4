/*
 * Runs a folder of JSON files as a queue of messages. Write names a new file by time, process and
 * counter, and TakeAll lists the folder, sorts by name, turns each file into a Message through
 * Read and Parse, hands it on, journals its name and only then deletes it. The set handledIds
 * mirrors the journal in memory, so a file whose name is in it is deleted without being handed on
 * again. Files that can be neither deleted nor moved aside go into stuck, which later rounds of
 * the same object skip.
 */
#include "sdk/messaging/PushInbox.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/store/Files.h"

namespace kesto::sdk::messaging {

namespace fs = std::filesystem;
using engine::Files;
using engine::Log;
using Json = nlohmann::ordered_json;

namespace {

// Atomic, so that threads of one process that write in the same millisecond still draw different
// numbers.
std::atomic<unsigned> writeCounter{0};

// The name test also passes over the journal, and the regular-file test passes over the rejected
// folder. A file that cannot be examined counts as no message.
bool IsMessageFile(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    std::error_code error;
    return entry.is_regular_file(error) && !name.starts_with(".") && entry.path().extension() == ".json";
}

// A string field of the message, when present; false when it is there but not a string.
bool ReadString(const Json& object, const char* key, std::string& value, std::string& error) {
    const auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_string()) {
        error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    value = found->get<std::string>();
    return true;
}

// Pairs are appended as they are read, so a bad value leaves the earlier ones in `message`; Parse
// then drops the whole message.
bool ReadData(const Json& object, Message& message, std::string& error) {
    const auto found = object.find("data");
    if (found == object.end()) return true;
    if (!found->is_object()) {
        error = "\"data\" is not an object";
        return false;
    }
    for (const auto& [key, value] : found->items()) {
        if (!value.is_string()) {
            error = "the data value of \"" + key + "\" is not a string";
            return false;
        }
        message.data.emplace_back(key, value.get<std::string>());
    }
    return true;
}

// A name that sorts after the files written before it, also across processes.
std::string NewFileName() {
    // The time is padded to 16 digits so that text order is time order, and the process id keeps
    // two processes from choosing the same name in one millisecond. At 1700000000000 ms, process
    // 42 with the counter at 7 gets "0001700000000000-42-000007.json".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char name[64];
    std::snprintf(name, sizeof name, "%016lld-%d-%06u.json", static_cast<long long>(millis),
                  static_cast<int>(::getpid()), writeCounter++);
    return name;
}

}  // namespace

PushInbox::PushInbox(fs::path folder) : folder(std::move(folder)) {}

std::optional<Message> PushInbox::Parse(const std::string& text, std::string& error) {
    // Within the nesting limit of all outside JSON; a syntax error is reported without its position.
    const auto parsed = engine::BoundedJson::Parse<Json>(text);
    if (!parsed) {
        error = parsed.Error().starts_with("not JSON") ? "not JSON" : parsed.Error();
        return std::nullopt;
    }
    const Json& object = *parsed;
    if (!object.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // A misspelt field such as "titel" fails the whole file here; otherwise it would be dropped
    // without a word.
    for (const auto& [key, value] : object.items()) {
        if (key != "title" && key != "body" && key != "from" && key != "link" && key != "data") {
            error = "unknown field \"" + key + "\"";
            return std::nullopt;
        }
    }
    Message message;
    Notification notification;
    if (!ReadString(object, "title", notification.title, error) ||
        !ReadString(object, "body", notification.body, error) || !ReadString(object, "from", message.from, error) ||
        !ReadString(object, "link", message.link, error) || !ReadData(object, message, error)) {
        return std::nullopt;
    }
    // Presence of the key decides, not its text: {"title": ""} still makes a notification, while a
    // file with only "data" leaves it absent.
    if (object.contains("title") || object.contains("body")) message.notification = notification;
    return message;
}

std::optional<fs::path> PushInbox::Write(const fs::path& folder, const std::string& text, std::string& error) {
    // An empty error text means success, here and for the write below.
    error = Files::CreateDirectories(folder).Error();
    if (!error.empty()) return std::nullopt;
    const fs::path file = folder / NewFileName();
    error = Files::WriteAllText(file, text).Error();
    if (!error.empty()) return std::nullopt;
    return file;
}

void PushInbox::TakeAll(const std::function<bool(const Message&)>& handle) {
    std::error_code error;
    std::vector<fs::path> files;
    // The names are collected before any is handled, because handling deletes and moves files in
    // the folder being listed. A listing error ends the loop, and the files found so far are still
    // processed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsMessageFile(*it) && !stuck.contains(it->path())) files.push_back(it->path());
    }
    // An inbox that does not exist yet has nothing in it.
    if (files.empty()) return;
    LoadHandledIds();
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string id = file.filename().string();
        // A name already in the set was handled before its file could be deleted, so only the
        // deletion below is still owed.
        if (!handledIds.contains(id)) {
            std::string reason;
            std::optional<Message> message = Read(file, reason);
            if (!message) {
                Reject(file, reason);
                continue;
            }
            message->messageId = id;
            if (!handle(*message)) break;
            // Journalled before the file goes, so that a kill in between repeats nothing.
            JournalHandled(id);
        }
        if (const std::string failed = Files::DeleteFile(file).Error(); !failed.empty()) {
            Log::Error("[messaging] cannot take " + id + " from the inbox: " + failed);
            // The name stays in handledIds because its file still exists. This object leaves the
            // file alone from now on; after a restart the journal keeps it from being handed on
            // again and the deletion is tried once more.
            stuck.insert(file);
        }
    }
    ForgetHandledThatAreGone();
}

void PushInbox::ForgetHandledThatAreGone() {
    // An id is needed only while its file exists, since only a file that is still there could be
    // handed on again.
    std::erase_if(handledIds, [this](const std::string& id) {
        std::error_code error;
        return !fs::exists(folder / id, error);
    });
    // Nothing left that a kill could repeat: the journal goes too.
    std::error_code error;
    if (handledIds.empty()) fs::remove(folder / HANDLED_FILE_NAME, error);
}

void PushInbox::LoadHandledIds() {
    if (handledIdsLoaded) return;
    // Set before the read, so that a missing or unreadable journal is not tried again on every
    // round.
    handledIdsLoaded = true;
    const fs::path journal = folder / HANDLED_FILE_NAME;
    const auto text = Files::ReadAllText(journal, MAX_JOURNAL_BYTES);
    if (!text) return;
    std::istringstream lines(*text);
    std::string id;
    std::string kept;
    // Only the ids of files still in the inbox matter; the journal shrinks back to those.
    while (std::getline(lines, id)) {
        std::error_code error;
        if (id.empty() || !fs::exists(folder / id, error)) continue;
        handledIds.insert(id);
        kept += id + "\n";
    }
    // The sizes also differ when a kill cut the last line short or lost its newline. Rewriting
    // then makes the next appended id start on a line of its own.
    if (kept.size() != text->size()) (void)Files::WriteAllText(journal, kept);
}

void PushInbox::JournalHandled(const std::string& id) {
    // Kept in memory first, so that even when the journal cannot be written this object does not
    // hand the message on twice.
    handledIds.insert(id);
    // Appended without a flush: what a killed process wrote is on the disk all the same.
    std::ofstream journal(folder / HANDLED_FILE_NAME, std::ios::app | std::ios::binary);
    journal << id << '\n';
    if (!journal.flush()) Log::Error("[messaging] cannot note " + id + " as handled: it may be handled again");
}

std::optional<Message> PushInbox::Read(const fs::path& file, std::string& error) const {
    std::error_code sizeError;
    // On failure file_size returns the largest possible value and sets sizeError. The second test
    // keeps such a file from being reported as too large, and the read below decides instead.
    if (fs::file_size(file, sizeError) > MAX_FILE_BYTES && !sizeError) {
        error = "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return std::nullopt;
    }
    const auto text = Files::ReadAllText(file);
    if (!text) {
        error = "cannot be read";
        return std::nullopt;
    }
    return Parse(*text, error);
}

void PushInbox::Reject(const fs::path& file, const std::string& reason) {
    Log::Error("[messaging] malformed message " + file.filename().string() + " (" + reason + "): moved to " +
               REJECTED_FOLDER_NAME + "/");
    const fs::path rejected = folder / REJECTED_FOLDER_NAME;
    std::error_code error;
    fs::create_directories(rejected, error);
    // The file keeps its name, so a file of that name already in the rejected folder is replaced.
    if (!error) fs::rename(file, rejected / file.filename(), error);
    if (error) {
        Log::Error("[messaging] cannot move " + file.filename().string() + " aside: " + error.message());
        // Without this the same file would be read and logged again on every round.
        stuck.insert(file);
    }
}

}  // namespace kesto::sdk::messaging
