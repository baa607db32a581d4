/*
 * Keeps typed values by key in one SQLite table, reached through five statements that are prepared
 * once per connection and reused. Construction tries the file, moves a file that is not a database
 * aside and tries once more, and otherwise falls back to memory. Typed reads and writes share
 * ReadValue and WriteValue, which bind, step and reset, while the getters and setters only supply
 * the handling of the value column. The statements belong to the connection, so they are prepared
 * after the table exists and finalized before the connection closes.
 */
#include "engine/store/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace kesto::engine {

namespace {

constexpr const char* LOG_PREFIX = "[prefs] ";

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with; the type column says how it was written.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";

// Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779
// (0x30B), and 0x30B & 0xff is 11, SQLITE_CORRUPT. Without the mask such codes would match neither
// constant.
bool IsCorruption(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The explicit length keeps zero bytes inside the text, and SQLITE_TRANSIENT makes SQLite take its
// own copy, so the caller's string need not outlive the call.
int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* row, int column) {
    // The text is fetched before its size: this call may convert the value, and the byte count
    // then describes the converted UTF-8 text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const int size = sqlite3_column_bytes(row, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// "prefs.db" -> "prefs.db.corrupt.20240131-235959", with "-2", "-3" ... when that name is taken.
std::filesystem::path CorruptName(const std::filesystem::path& path) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path.string() + ".corrupt." + stamp;
    std::filesystem::path candidate = base;
    std::error_code error;
    // An error from exists also reads as "not there" and ends the loop; the rename in MoveAside
    // then decides whether the name can be used.
    for (int n = 2; std::filesystem::exists(candidate, error); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Appends to the whole name, extension included, as SQLite names its side files: "prefs.db" with
// "-wal" gives "prefs.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    return path.string() + suffix;
}

}  // namespace

void PreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

PreferenceStore::PreferenceStore(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout) {
    std::error_code error;
    // A failure here is not reported on its own: the open below then fails and leads to the
    // in-memory store. A bare file name has no parent to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);

    OpenResult result = OpenFile(path, busyTimeout);
    // There is one retry at most. If the second attempt gives NOT_A_STORE again, it counts like
    // any other result but OPENED and the store goes to memory.
    if (result == OpenResult::NOT_A_STORE) {
        result = MoveAside(path) ? OpenFile(path, busyTimeout) : OpenResult::CANNOT_OPEN;
    }
    if (result != OpenResult::OPENED) {
        Log::Error(std::string(LOG_PREFIX) + "cannot open " + path.string() +
                   "; values are kept in memory for this run only");
        OpenInMemory();
    }
}

PreferenceStore::PreferenceStore() { OpenInMemory(); }

PreferenceStore::~PreferenceStore() { Close(); }

PreferenceStore::OpenResult PreferenceStore::OpenFile(const std::filesystem::path& path,
                                                      std::chrono::milliseconds busyTimeout) {
    Close();
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open normally still hands out a connection, which holds the error message and
        // has to be closed, so logging comes before Close.
        LogFailure("open " + path.string());
        Close();
        return OpenResult::CANNOT_OPEN;
    }
    sqlite3_extended_result_codes(database, 1);
    // Another connection to the file (a tool, or an instance that got past the folder lock)
    // holds its write lock for a moment only; waiting for it beats failing the write.
    sqlite3_busy_timeout(database, static_cast<int>(busyTimeout.count()));

    // The first statements read the header and every page of the schema: a file that is not a
    // database, or a damaged one, shows here. Synchronous FULL makes each commit reach the disk
    // before the write returns.
    int resultCode = sqlite3_exec(database, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Each step runs only if the one before succeeded, so resultCode keeps the first failure for
    // the checks below.
    if (resultCode == SQLITE_OK) {
        resultCode = sqlite3_exec(database, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    bool intact = true;
    if (resultCode == SQLITE_OK) {
        // quick_check gives the single row "ok" for a sound file and rows describing the problems
        // otherwise. The callback returns 0 because any other value would abort the query with an
        // error code of its own.
        resultCode = sqlite3_exec(
            database, "PRAGMA quick_check",
            [](void* ok, int, char** values, char**) {
                if (!values[0] || std::string(values[0]) != "ok") *static_cast<bool*>(ok) = false;
                return 0;
            },
            &intact, nullptr);
    }
    if (resultCode == SQLITE_OK && intact) {
        resultCode = sqlite3_exec(database, CREATE_TABLE, nullptr, nullptr, nullptr);
    }
    // Damage shows either as an error code or as quick_check rows under SQLITE_OK, so both are
    // tested. The connection is closed first because the constructor goes on to rename the file.
    if (IsCorruption(resultCode) || (resultCode == SQLITE_OK && !intact)) {
        Close();
        return OpenResult::NOT_A_STORE;
    }
    // SQLite may open a write-protected file read-only despite the READWRITE flag; it is turned
    // down here, since later writes would fail. CANNOT_OPEN leaves the file where it is, unlike
    // NOT_A_STORE.
    if (resultCode != SQLITE_OK || sqlite3_db_readonly(database, "main") == 1 || !Prepare()) {
        LogFailure("set up " + path.string());
        Close();
        return OpenResult::CANNOT_OPEN;
    }
    file = path;
    return OpenResult::OPENED;
}

void PreferenceStore::OpenInMemory() {
    Close();
    // An empty `file` marks the store as in-memory: File() reports none and Flush has nothing to
    // do.
    file.reset();
    if (sqlite3_open_v2(":memory:", &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(database, CREATE_TABLE, nullptr, nullptr, nullptr) != SQLITE_OK || !Prepare()) {
        // Only out of memory gets here; every call then logs and gives its default.
        LogFailure("open an in-memory store");
        // Prepare may have stopped halfway; Close clears the statements that did succeed, so the
        // null checks in the other methods hold for all of them.
        Close();
    }
}

// Compiling a statement looks up the table, so CREATE_TABLE must have run. The chain stops at the
// first failure. The upsert replaces type and value together: SetInt followed by SetString on one
// key leaves one row, tagged STRING.
bool PreferenceStore::Prepare() {
    const auto prepare = [this](Statement& statement, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int resultCode = sqlite3_prepare_v2(database, sql, -1, &raw, nullptr);
        statement.reset(raw);
        return resultCode == SQLITE_OK;
    };
    return prepare(selectValue, "SELECT type, value FROM preferences WHERE key = ?1") &&
           prepare(upsertValue,
                   "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)"
                   " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value") &&
           prepare(selectKey, "SELECT 1 FROM preferences WHERE key = ?1") &&
           prepare(deleteKey, "DELETE FROM preferences WHERE key = ?1") &&
           prepare(deleteAll, "DELETE FROM preferences");
}

// The statements go first because sqlite3_close refuses a connection that still has unfinalized
// ones. Everything ends up null, so calling it again does no harm.
void PreferenceStore::Close() {
    selectValue.reset();
    upsertValue.reset();
    selectKey.reset();
    deleteKey.reset();
    deleteAll.reset();
    if (database) sqlite3_close(database);
    database = nullptr;
}

// Keeps the damaged file for inspection instead of deleting it. Its journal goes with it: left
// in place, SQLite would try to apply it to the fresh store.
bool PreferenceStore::MoveAside(const std::filesystem::path& path) {
    const std::filesystem::path target = CorruptName(path);
    std::error_code error;
    std::filesystem::rename(path, target, error);
    if (error) {
        Log::Error(std::string(LOG_PREFIX) + path.string() + " is not a preference store and " +
                   "could not be moved to " + target.string() + ": " + error.message());
        return false;
    }
    // The journal takes the new base name plus "-wal", so SQLite still finds it when the set-aside
    // file is opened.
    if (std::filesystem::exists(WithSuffix(path, "-wal"), error)) {
        std::filesystem::rename(WithSuffix(path, "-wal"), WithSuffix(target, "-wal"), error);
    }
    // The "-shm" file is only an index into the journal, which SQLite can rebuild, so it is
    // deleted rather than kept.
    std::filesystem::remove(WithSuffix(path, "-shm"), error);
    Log::Error(std::string(LOG_PREFIX) + path.string() + " is not a preference store; moved it to " + target.string() +
               " and started a fresh store");
    return true;
}

// sqlite3_errmsg describes the connection's latest call, so this has to run before Close or any
// further call on the connection.
void PreferenceStore::LogFailure(const std::string& what) const {
    const char* reason = database ? sqlite3_errmsg(database) : "no database";
    Log::Error(std::string(LOG_PREFIX) + "cannot " + what + ": " + reason);
}

void PreferenceStore::ReadValue(const std::string& key, ValueType type,
                                const std::function<void(sqlite3_stmt* row)>& read) const {
    // Null when no database could be set up; `read` is then not run and the getter keeps its
    // default.
    if (!selectValue) return;
    sqlite3_stmt* statement = selectValue.get();
    BindText(statement, 1, key);
    // The key is the primary key, so there is one row at most and one step is enough.
    const int resultCode = sqlite3_step(statement);
    if (resultCode == SQLITE_ROW) {
        if (sqlite3_column_int(statement, 0) == static_cast<int>(type)) read(statement);
    } else if (resultCode != SQLITE_DONE) {
        LogFailure("read a value");
    }
    // Resetting ends the read, which would otherwise stay open and hold back checkpoints. Column
    // pointers end with it, so `read` must copy what it needs.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool PreferenceStore::WriteValue(const std::string& key, ValueType type,
                                 const std::function<int(sqlite3_stmt* upsert)>& bindValue) {
    if (!upsertValue) {
        LogFailure("write a value");
        return false;
    }
    sqlite3_stmt* statement = upsertValue.get();
    // Each statement runs in its own transaction, committed when the step returns.
    const bool bound = BindText(statement, 1, key) == SQLITE_OK &&
                       sqlite3_bind_int(statement, 2, static_cast<int>(type)) == SQLITE_OK &&
                       bindValue(statement) == SQLITE_OK;
    // Steps only when all three parameters are bound, as an unbound one would count as NULL. A
    // lock that outlasts the busy timeout also ends here as false.
    const bool written = bound && sqlite3_step(statement) == SQLITE_DONE;
    if (!written) LogFailure("write " + key);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return written;
}

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    std::int32_t result = defaultValue;
    ReadValue(key, ValueType::INT, [&](sqlite3_stmt* row) {
        // Read as 64 bits so that a value out of range is noticed: 2147483648 gives the default
        // instead of wrapping to a negative number.
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        if (sqlite3_column_type(row, 1) == SQLITE_INTEGER && value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            result = static_cast<std::int32_t>(value);
        }
    });
    return result;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    float result = defaultValue;
    ReadValue(key, ValueType::FLOAT, [&](sqlite3_stmt* row) {
        // SQLite stores NaN as NULL.
        if (sqlite3_column_type(row, 1) == SQLITE_NULL) {
            result = std::numeric_limits<float>::quiet_NaN();
        } else if (sqlite3_column_type(row, 1) == SQLITE_FLOAT) {
            result = static_cast<float>(sqlite3_column_double(row, 1));
        }
    });
    return result;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::string result = defaultValue;
    ReadValue(key, ValueType::STRING, [&](sqlite3_stmt* row) {
        // A stored empty string is still TEXT, so it is returned as such and does not turn into
        // the default.
        if (sqlite3_column_type(row, 1) == SQLITE_TEXT) result = ColumnText(row, 1);
    });
    return result;
}

bool PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    return WriteValue(key, ValueType::INT,
                      [value](sqlite3_stmt* upsert) { return sqlite3_bind_int64(upsert, 3, value); });
}

bool PreferenceStore::SetFloat(const std::string& key, float value) {
    return WriteValue(key, ValueType::FLOAT, [value](sqlite3_stmt* upsert) {
        // Widening a float to double is exact, so the narrowing in GetFloat gives back the same
        // number.
        return sqlite3_bind_double(upsert, 3, static_cast<double>(value));
    });
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    return WriteValue(key, ValueType::STRING, [&value](sqlite3_stmt* upsert) { return BindText(upsert, 3, value); });
}

// Looks at the key alone, whatever its type: after SetString it is true, although GetInt on that
// key gives its default. A failed lookup counts as absent.
bool PreferenceStore::HasKey(const std::string& key) const {
    if (!selectKey) return false;
    sqlite3_stmt* statement = selectKey.get();
    BindText(statement, 1, key);
    const int resultCode = sqlite3_step(statement);
    if (resultCode != SQLITE_ROW && resultCode != SQLITE_DONE) LogFailure("look up a key");
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return resultCode == SQLITE_ROW;
}

bool PreferenceStore::DeleteKey(const std::string& key) {
    if (!deleteKey) return false;
    sqlite3_stmt* statement = deleteKey.get();
    BindText(statement, 1, key);
    // Deleting a key that is not there also ends in SQLITE_DONE, so it returns true.
    const bool deleted = sqlite3_step(statement) == SQLITE_DONE;
    if (!deleted) LogFailure("delete " + key);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return deleted;
}

// Removes the rows but not the table, so the prepared statements stay usable.
bool PreferenceStore::DeleteAll() {
    if (!deleteAll) return false;
    const bool deleted = sqlite3_step(deleteAll.get()) == SQLITE_DONE;
    if (!deleted) LogFailure("delete all keys");
    sqlite3_reset(deleteAll.get());
    return deleted;
}

// TRUNCATE copies the journal into the main file and then cuts it to zero length, waiting up to
// the busy timeout for other connections. If it fails, the values stay committed in the journal.
void PreferenceStore::Flush() {
    if (!database || !file) return;
    if (sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
        LogFailure("flush " + file->string());
    }
}

}  // namespace kesto::engine
