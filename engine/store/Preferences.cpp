/*
 * Forwards preference calls to one process-wide store and reports each successful change as a
 * trace event. Every call goes through Store(), which creates an in-memory store if none is set,
 * so Use has to come before the first access for values to reach a file.
 */
#include "engine/store/Preferences.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

namespace kesto::engine {

namespace {

std::shared_ptr<PreferenceStore>& CurrentStore() {
    static std::shared_ptr<PreferenceStore> store;
    return store;
}

// The event takes `value` by move, so the lambda is good for a single call.
void TraceWrite(const std::string& key, Trace::Json value) {
    Trace::Emit([&] { return Trace::Json{{"ev", "pref"}, {"key", key}, {"value", std::move(value)}}; });
}

// The shortest decimal text that reads back as the same float, as a JSON number: 0.1f shows as
// 0.1, not as the 0.10000000149011612 of its double widening.
Trace::Json FloatForTrace(float value) {
    // JSON has no NaN or infinity, so these are traced as null.
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    // to_chars writes no terminating zero; `end` marks where the text stops for from_chars.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = value;
    std::from_chars(text, end, widened);
    return widened;
}

}  // namespace

// Values already written to the previous store are not carried over. Passing null makes the next
// Store() call start an empty in-memory one.
void Preferences::Use(std::shared_ptr<PreferenceStore> store) { CurrentStore() = std::move(store); }

PreferenceStore& Preferences::Store() {
    auto& store = CurrentStore();
    if (!store) store = std::make_shared<PreferenceStore>();
    return *store;
}

std::int32_t Preferences::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}

float Preferences::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}

void Preferences::SetInt(const std::string& key, std::int32_t value) {
    if (Store().SetInt(key, value)) TraceWrite(key, value);
}

void Preferences::SetFloat(const std::string& key, float value) {
    if (Store().SetFloat(key, value)) TraceWrite(key, FloatForTrace(value));
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    if (Store().SetString(key, value)) TraceWrite(key, value);
}

bool Preferences::HasKey(const std::string& key) { return Store().HasKey(key); }

void Preferences::DeleteKey(const std::string& key) {
    // Deleting an absent key succeeds too, so it is traced as well.
    if (Store().DeleteKey(key))
        Trace::Emit([&] { return Trace::Json{{"ev", "pref"}, {"key", key}, {"deleted", true}}; });
}

void Preferences::DeleteAll() {
    if (Store().DeleteAll()) Trace::Emit([&] { return Trace::Json{{"ev", "pref"}, {"all", true}, {"deleted", true}}; });
}

// Set values are already committed by now; this only moves them from the journal into the main
// file.
void Preferences::Save() { Store().Flush(); }

}  // namespace kesto::engine
