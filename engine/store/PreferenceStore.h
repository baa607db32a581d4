#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kesto::engine {

// Persistent typed values by key in one SQLite file (WAL journal). Each value remembers the type
// it was written with; reading it as another type gives the caller's default. Every write is
// committed before the call returns, so a value survives the process being killed right after.
// Failures never throw: they log a line and the read gives its default.
// One thread at a time (the UI thread in the app).
class PreferenceStore {
public:
    // Opens or creates the store at `file`. A file that is not a database is moved aside and a
    // fresh store started; when the file cannot be opened at all the store lives in memory.
    // A write that finds the file locked by another connection waits up to `busyTimeout` for it.
    explicit PreferenceStore(const std::filesystem::path& file,
                             std::chrono::milliseconds busyTimeout = DEFAULT_BUSY_TIMEOUT);
    static constexpr std::chrono::milliseconds DEFAULT_BUSY_TIMEOUT{5000};
    // A store that lives in memory only (tests, tools, the fallback).
    PreferenceStore();
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

    // Writes and deletions: true once committed; false after an error line.
    bool SetInt(const std::string& key, std::int32_t value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    // Moves everything from the journal into the main file, so the file alone holds every value.
    void Flush();

    // The file in use; empty when the store lives in memory.
    std::optional<std::filesystem::path> File() const { return file; }

private:
    // The type tag stored next to each value.
    enum class ValueType : int { INT = 1, FLOAT = 2, STRING = 3 };
    enum class OpenResult { OPENED, NOT_A_STORE, CANNOT_OPEN };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    OpenResult OpenFile(const std::filesystem::path& path, std::chrono::milliseconds busyTimeout);
    void OpenInMemory();
    bool Prepare();
    void Close();
    bool MoveAside(const std::filesystem::path& path);
    // Runs `read` on the row of `key` when it holds a value of `type`.
    void ReadValue(const std::string& key, ValueType type, const std::function<void(sqlite3_stmt* row)>& read) const;
    // `bindValue` binds the value as parameter 3 of the upsert.
    bool WriteValue(const std::string& key, ValueType type, const std::function<int(sqlite3_stmt* upsert)>& bindValue);
    void LogFailure(const std::string& what) const;

    sqlite3* database = nullptr;
    std::optional<std::filesystem::path> file;
    Statement selectValue;
    Statement upsertValue;
    Statement selectKey;
    Statement deleteKey;
    Statement deleteAll;
};

}  // namespace kesto::engine
