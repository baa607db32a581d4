#include "engine/store/RemoteSettings.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClientPolicy.h"
#include "engine/net/HttpValidators.h"
#include "engine/store/Files.h"

namespace kesto::engine {

namespace {

constexpr const char* LOG_PREFIX = "[remote] ";
constexpr long CONNECT_TIMEOUT_SECONDS = 10;
constexpr long TOTAL_TIMEOUT_SECONDS = 30;

using Json = nlohmann::json;

// The values of this run. Only the UI thread touches them; the refresh thread writes the file.
Json& Values() {
    static Json values = Json::object();
    return values;
}

// The pointer leads into Values(), so it is good only until LoadCache, SetValuesForTest or Clear
// replaces them.
const Json* Find(const std::string& key) {
    const Json& values = Values();
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &*found;
}

// The refresh thread and its abort flag. Destroyed at exit, which cancels a refresh that nobody
// stopped instead of letting a joinable thread end the process.
struct Refresh {
    std::mutex mutex;
    std::thread thread;
    std::atomic<bool> abort{false};
    std::atomic<bool> running{false};

    // The flag must go up before the join, or the join would wait for the whole transfer, and down
    // after it, or the next refresh would abort at once. The mutex stays held throughout, so
    // StartRefresh cannot replace the handle meanwhile; the refresh thread never takes this mutex,
    // so the join cannot deadlock.
    void Stop() {
        std::lock_guard lock(mutex);
        abort = true;
        if (thread.joinable()) thread.join();
        abort = false;
    }
    ~Refresh() { Stop(); }
};

Refresh& RefreshState() {
    static Refresh refresh;
    return refresh;
}

constexpr long NOT_MODIFIED = 304;

struct Answer {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string error;
    bool tooLarge = false;
    HttpValidators validators;
};

// The ETag and Last-Modified of the body in the cache file sit beside it.
std::filesystem::path ValidatorsPath(const std::filesystem::path& cachePath) {
    return cachePath.string() + ".validators";
}

// Validators are only worth sending while the copy they describe is there to keep.
HttpValidators CachedValidators(const std::filesystem::path& cachePath) {
    if (!Files::Exists(cachePath)) return {};
    return HttpValidators::Read(ValidatorsPath(cachePath));
}

std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* target) {
    auto& answer = *static_cast<Answer*>(target);
    const std::string_view line(data, size * count);
    try {
        // Each answer of a redirect chain has its own headers; the last one's count.
        if (line.starts_with("HTTP/")) answer.validators = {};
        else answer.validators.TakeHeaderLine(line);
    } catch (const std::exception&) {
        return 0;
    }
    return size * count;
}

// A body past the size limit, or one memory cannot hold, stops the transfer: a short count makes
// libcurl fail it. No exception may cross into libcurl.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto& answer = *static_cast<Answer*>(target);
    const std::size_t bytes = size * count;
    // A body of exactly MAX_BYTES still passes. The check comes before the append, so the body
    // never grows past the limit.
    if (answer.body.size() + bytes > BoundedJson::MAX_BYTES) {
        answer.tooLarge = true;
        return 0;
    }
    try {
        answer.body.append(data, bytes);
    } catch (const std::exception&) {
        answer.tooLarge = true;
        return 0;
    }
    return bytes;
}

// libcurl calls this about once a second even while nothing arrives; a non-zero answer aborts.
int CheckAbort(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

// A single write may take fewer bytes than offered, so the loop goes on from where it stopped: of
// 10 bytes with 4 taken, the next call offers the 6 from offset 4. Empty text succeeds without a
// write.
bool WriteAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        if (n < 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A temporary file in the same folder, flushed to disk and renamed over the target: a reader
// sees the old file or the new one, never a part of either.
bool ReplaceFileAtomically(const std::filesystem::path& target, const std::string& text) {
    // A bare file name has no parent path, so the current folder stands in. Sharing the target's
    // folder matters because a rename cannot cross file systems.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / (target.filename().string() + ".tmp.XXXXXX")).string();
    // mkstemp fills in the X's in place, so from here on the string holds the real name that the
    // rename and the unlink need.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return false;
    const bool written = WriteAll(descriptor, text) && ::fsync(descriptor) == 0;
    // Closed even when the writing failed, so the descriptor does not leak. Its result counts too,
    // since close can report a late write error.
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lives in the folder; syncing it keeps the new name after a power cut.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Failing to open the folder does not fail the call, as the new file is already in place.
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

Answer Fetch(const std::string& url, const HttpValidators& cached, std::atomic<bool>& abort) {
    Answer answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.code = CURLE_FAILED_INIT;
        return answer;
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : cached.ConditionalHeaders()) headers = curl_slist_append(headers, header.c_str());
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    HttpClientPolicy::Apply(curl, url);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TOTAL_TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    // A settings file is often stored pre-compressed and sent gzipped whatever was asked.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    answer.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    answer.error = errorText[0] ? errorText : curl_easy_strerror(answer.code);
    return answer;
}

void RunRefresh(const std::string& url, const std::filesystem::path& cachePath, std::atomic<bool>& abort) {
    const Answer answer = Fetch(url, CachedValidators(cachePath), abort);
    if (answer.code == CURLE_ABORTED_BY_CALLBACK) {
        Log::Info(std::string(LOG_PREFIX) + "refresh stopped before it finished; cache unchanged");
        return;
    }
    if (answer.tooLarge) {
        Log::Error(std::string(LOG_PREFIX) + "refresh failed: the answer is larger than " +
                   std::to_string(BoundedJson::MAX_BYTES) + " bytes; cache unchanged");
        return;
    }
    if (answer.code != CURLE_OK) {
        Log::Error(std::string(LOG_PREFIX) + "refresh failed: " + answer.error + "; cache unchanged");
        return;
    }
    if (answer.status == NOT_MODIFIED) {
        Log::Info(std::string(LOG_PREFIX) + "settings unchanged on the server; cache kept");
        return;
    }
    if (answer.status != 200) {
        Log::Error(std::string(LOG_PREFIX) + "refresh failed: HTTP " + std::to_string(answer.status) +
                   "; cache unchanged");
        return;
    }
    const auto parsed = BoundedJson::Parse(answer.body);
    if (!parsed || !parsed->is_object()) {
        Log::Error(std::string(LOG_PREFIX) + "refresh failed: the answer is not a JSON object" +
                   (parsed ? "" : " (" + parsed.Error() + ")") + "; cache unchanged");
        return;
    }
    if (!ReplaceFileAtomically(cachePath, answer.body)) {
        Log::Error(std::string(LOG_PREFIX) + "cannot write " + cachePath.string() + "; cache unchanged");
        return;
    }
    // Written after the cache, so validators never describe a body that is not there; a failed
    // write only costs the next refresh a whole answer.
    if (const auto kept = HttpValidators::Write(ValidatorsPath(cachePath), answer.validators); !kept) {
        Log::Error(std::string(LOG_PREFIX) + "cannot keep the answer's validators: " + kept.Error());
    }
    Log::Info(std::string(LOG_PREFIX) + "refreshed settings saved to " + cachePath.string() + " for the next run");
}

}  // namespace

void RemoteSettings::LoadCache(const std::filesystem::path& cachePath, SettingsFile whose) {
    Clear();
    std::error_code error;
    if (!std::filesystem::exists(cachePath, error)) {
        Log::Info(std::string(LOG_PREFIX) + "no cached settings at " + cachePath.string() + " yet; defaults apply");
        return;
    }
    const auto size = std::filesystem::file_size(cachePath, error);
    if (!error && size > BoundedJson::MAX_BYTES) {
        Refuse(cachePath, whose, "larger than " + std::to_string(BoundedJson::MAX_BYTES) + " bytes");
        return;
    }
    const auto text = Files::ReadAllText(cachePath);
    if (error || !text) {
        Log::Error(std::string(LOG_PREFIX) + "cannot read cached settings " + cachePath.string() + "; defaults apply");
        return;
    }
    auto parsed = BoundedJson::Parse(*text);
    if (!parsed || !parsed->is_object()) {
        Refuse(cachePath, whose, parsed ? "not a JSON object" : parsed.Error());
        return;
    }
    Values() = std::move(*parsed);
}

// A cache that can never load would fail every start the same way; moved aside, it is kept for
// a look and the next refresh writes a fresh one.
void RemoteSettings::Refuse(const std::filesystem::path& cachePath, SettingsFile whose, const std::string& reason) {
    if (whose == SettingsFile::Given) {
        Log::Error(std::string(LOG_PREFIX) + "settings " + cachePath.string() + " are " + reason + "; defaults apply");
        return;
    }
    const std::filesystem::path aside = cachePath.string() + ".broken";
    std::error_code error;
    std::filesystem::rename(cachePath, aside, error);
    Log::Error(std::string(LOG_PREFIX) + "cached settings " + cachePath.string() + " are " + reason +
               (error ? "; could not move them aside (" + error.message() + ")" : "; moved them to " + aside.string()) +
               "; defaults apply");
}

// There is no conversion: 1 or "true" gives the default.
bool RemoteSettings::GetBool(const std::string& key, bool defaultValue) {
    const Json* value = Find(key);
    return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

std::int32_t RemoteSettings::GetInt(const std::string& key, std::int32_t defaultValue) {
    const Json* value = Find(key);
    if (!value || !value->is_number_integer()) return defaultValue;
    constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
    constexpr auto MIN = std::numeric_limits<std::int32_t>::min();
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(MAX) ? static_cast<std::int32_t>(number) : defaultValue;
    }
    const auto number = value->get<std::int64_t>();
    return number >= MIN && number <= MAX ? static_cast<std::int32_t>(number) : defaultValue;
}

float RemoteSettings::GetFloat(const std::string& key, float defaultValue) {
    const Json* value = Find(key);
    if (!value || !value->is_number()) return defaultValue;
    // Read as a double first so the range can be checked: 1e39 is finite here but too large for a
    // float, so the default is returned. Integers are accepted too, so 3 gives 3.0f.
    const auto number = value->get<double>();
    // Beyond the float range the conversion is undefined; such a value is not a float setting.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        return defaultValue;
    }
    return static_cast<float>(number);
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) {
    const Json* value = Find(key);
    return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

// Also true for a JSON null or a value of another type, for which the getters still return the
// default.
bool RemoteSettings::HasKey(const std::string& key) { return Find(key) != nullptr; }

void RemoteSettings::StartRefresh(const std::string& url, const std::filesystem::path& cachePath) {
    if (url.empty()) {
        Log::Info(std::string(LOG_PREFIX) + "no refresh address configured; cache kept as it is");
        return;
    }
    // The line also brings the log up before the refresh state, so the log outlives the thread
    // at exit.
    Log::Info(std::string(LOG_PREFIX) + "refreshing settings in the background");
    HttpClientPolicy::InitialiseLibrary();

    Refresh& refresh = RefreshState();
    std::lock_guard lock(refresh.mutex);
    if (refresh.running) {
        Log::Info(std::string(LOG_PREFIX) + "a refresh is already running; not starting another");
        return;
    }
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // ends the process. The wait is short, because clearing `running` is the last thing the thread
    // does.
    if (refresh.thread.joinable()) refresh.thread.join();
    // Set before the thread starts, so IsRefreshing is already true when this method returns.
    refresh.running = true;
    // The URL and path are copied because the thread outlives this call. The state can be captured
    // by reference, since its destructor joins the thread.
    refresh.thread = std::thread([url, cachePath, &refresh] {
        RunRefresh(url, cachePath, refresh.abort);
        refresh.running = false;
    });
}

void RemoteSettings::StopRefresh() { RefreshState().Stop(); }

// Reads the atomic without the mutex, so it does not block while Stop waits for the thread.
bool RemoteSettings::IsRefreshing() { return RefreshState().running; }

void RemoteSettings::SetValuesForTest(const nlohmann::json& values) {
    Values() = values.is_object() ? values : Json::object();
}

void RemoteSettings::Clear() { Values() = Json::object(); }

}  // namespace kesto::engine
