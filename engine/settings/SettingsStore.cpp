#include "engine/settings/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <unistd.h>

#include <sqlite3.h>

#include "engine/base/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// What became of one attempt to open a store file.
enum class OpenResult {
    Ok,
    Corrupt,     // not a database, fails the integrity check, or not our table: move aside
    CannotOpen,  // the file cannot be opened at all: move aside when it exists
    Busy,        // another process holds it: leave it alone
    ReadOnly,    // a sound store we may not write: leave it alone
};

struct Attempt {
    sqlite3* db = nullptr;
    OpenResult result = OpenResult::Ok;
    std::string reason;
};

OpenResult Classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return OpenResult::Corrupt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenResult::Busy;
        case SQLITE_READONLY:
            return OpenResult::ReadOnly;
        default:
            return OpenResult::CannotOpen;
    }
}

// Runs one statement without parameters and answers the text of its first
// row's first column (empty without rows); false with the reason on error.
bool QueryText(sqlite3* db, const char* sql, std::string* text, int* code, std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(stmt, 0);
            if (text) *text = value ? reinterpret_cast<const char*>(value) : "";
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
        } else if (text) {
            text->clear();
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        *code = rc;
        *reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

Attempt Fail(Attempt attempt, int code, std::string reason) {
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
    attempt.result = Classify(code);
    attempt.reason = std::move(reason);
    return attempt;
}

// Opens the file, checks that it is a sound database, and sets WAL with
// synchronous=FULL, reading both back.
Attempt TryOpen(const std::string& path) {
    Attempt attempt;
    int rc = sqlite3_open_v2(path.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc);
        return Fail(attempt, rc, reason);
    }
    sqlite3_extended_result_codes(attempt.db, 1);
    sqlite3_busy_timeout(attempt.db, 2000);
    // Until the file is known to be sound, closing must not fold a write-ahead
    // log into it or delete that log: a damaged store is kept as it was found.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int code = 0;
    std::string reason;
    std::string text;
    if (!QueryText(attempt.db, "PRAGMA integrity_check", &text, &code, &reason))
        return Fail(attempt, code, reason);
    if (text != "ok") return Fail(attempt, SQLITE_CORRUPT, "integrity check: " + text);
    if (!QueryText(attempt.db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                   &text, &code, &reason))
        return Fail(attempt, code, reason);
    if (text != "0" && !QueryText(attempt.db, "SELECT key, value FROM settings LIMIT 0", nullptr, &code, &reason))
        return Fail(attempt, SQLITE_FORMAT, "unexpected contents: " + reason);
    if (sqlite3_db_readonly(attempt.db, "main") == 1)
        return Fail(attempt, SQLITE_READONLY, "the file is read-only");

    if (!QueryText(attempt.db, "PRAGMA journal_mode=WAL", &text, &code, &reason))
        return Fail(attempt, code, reason);
    if (text != "wal") DebugLog("settings: %s: journal mode is '%s', not wal", path.c_str(), text.c_str());
    if (!QueryText(attempt.db, "PRAGMA synchronous=FULL", nullptr, &code, &reason) ||
        !QueryText(attempt.db, "PRAGMA synchronous", &text, &code, &reason))
        return Fail(attempt, code, reason);
    if (text != "2") DebugLog("settings: %s: synchronous is %s, not FULL (2)", path.c_str(), text.c_str());

    if (!QueryText(attempt.db,
                   "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                   nullptr, &code, &reason))
        return Fail(attempt, code, reason);
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

// Renames the store and its write-ahead files to the first free
// "<path>.corrupt-N"; answers the new name, empty when that failed.
std::string MoveAside(const std::string& path) {
    std::error_code error;
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (fs::exists(target, error) || fs::exists(target + "-wal", error)) continue;
        fs::rename(path, target, error);
        if (error) {
            DebugLog("settings: cannot move %s aside to %s: %s", path.c_str(), target.c_str(),
                     error.message().c_str());
            return {};
        }
        // The write-ahead files belong to the old database; a fresh store must
        // not pick them up.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (fs::exists(path + suffix, error)) fs::rename(path + suffix, target + suffix, error);
        }
        return target;
    }
    DebugLog("settings: no free name to move %s aside", path.c_str());
    return {};
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// "true"/"false" and their usual spellings; nullopt-like answer through ok.
bool WordAsBool(std::string_view text, bool* value) {
    for (const char* word : {"true", "yes", "on"})
        if (EqualsNoCase(text, word)) return *value = true, true;
    for (const char* word : {"false", "no", "off"})
        if (EqualsNoCase(text, word)) return *value = false, true;
    return false;
}

template <typename Number>
bool ParseWhole(std::string_view text, Number* value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// A stored text as a double: a decimal number or a boolean word.
bool TextAsDouble(std::string_view text, double* value) {
    text = Trim(text);
    if (ParseWhole(text, value)) return true;
    bool flag = false;
    if (WordAsBool(text, &flag)) return *value = flag ? 1 : 0, true;
    return false;
}

template <typename Number>
std::string NumberText(Number value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::mutex gSharedMutex;
std::unique_ptr<SettingsStore> gShared;

}  // namespace

SettingsStore::SettingsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SettingsStore::~SettingsStore() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(remove_);
    sqlite3_close_v2(db_);
}

bool SettingsStore::Prepare() {
    return sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &get_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                              -1, &set_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &remove_, nullptr) == SQLITE_OK;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)", nullptr,
                          nullptr, &message);
    if (rc != SQLITE_OK) DebugLog("settings: in-memory store failed: %s", message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    std::unique_ptr<SettingsStore> store(new SettingsStore(db, {}));
    if (!store->Prepare()) DebugLog("settings: in-memory store failed: %s", sqlite3_errmsg(db));
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path) {
    std::error_code error;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);

    auto open = [&path](Attempt* attempt) -> std::unique_ptr<SettingsStore> {
        *attempt = TryOpen(path);
        if (!attempt->db) return nullptr;
        std::unique_ptr<SettingsStore> store(new SettingsStore(attempt->db, path));
        if (store->Prepare()) return store;
        attempt->result = OpenResult::Corrupt;
        attempt->reason = std::string("unexpected contents: ") + sqlite3_errmsg(attempt->db);
        return nullptr;
    };

    Attempt attempt;
    if (auto store = open(&attempt)) return store;

    bool exists = fs::exists(path, error);
    if (attempt.result == OpenResult::Busy || attempt.result == OpenResult::ReadOnly ||
        (attempt.result == OpenResult::CannotOpen && !exists)) {
        DebugLog("settings: cannot use %s (%s); settings are kept in memory for this run", path.c_str(),
                 attempt.reason.c_str());
        return OpenInMemory();
    }
    std::string aside = MoveAside(path);
    if (aside.empty()) {
        DebugLog("settings: cannot use %s (%s); settings are kept in memory for this run", path.c_str(),
                 attempt.reason.c_str());
        return OpenInMemory();
    }
    DebugLog("settings: %s is unusable (%s); moved aside to %s, starting with a fresh store", path.c_str(),
             attempt.reason.c_str(), aside.c_str());

    if (auto store = open(&attempt)) return store;
    DebugLog("settings: cannot create %s (%s); settings are kept in memory for this run", path.c_str(),
             attempt.reason.c_str());
    return OpenInMemory();
}

std::string SettingsStore::DataFolder() {
    fs::path folder;
    if (const char* dir = std::getenv("XUEZHAN_DATA_DIR"); dir && *dir) {
        folder = dir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folder = fs::path(xdg) / "xuezhan";
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : ".";
        }
        folder = fs::path(home) / ".local" / "share" / "xuezhan";
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) DebugLog("settings: cannot create the data folder %s: %s", folder.c_str(), error.message().c_str());
    return folder.string();
}

SettingsStore& SettingsStore::Shared() {
    std::lock_guard lock(gSharedMutex);
    if (!gShared) gShared = OpenFile((fs::path(DataFolder()) / kFileName).string());
    return *gShared;
}

void SettingsStore::SetShared(std::unique_ptr<SettingsStore> store) {
    std::lock_guard lock(gSharedMutex);
    gShared = std::move(store);
}

bool SettingsStore::Read(std::string_view key, std::string* value) {
    std::lock_guard lock(mutex_);
    if (!get_) return false;
    sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(get_);
    bool found = rc == SQLITE_ROW;
    if (found && value) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        value->assign(text ? text : "", size_t(sqlite3_column_bytes(get_, 0)));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        DebugLog("settings: cannot read '%.*s': %s", int(key.size()), key.data(), sqlite3_errmsg(db_));
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return found;
}

void SettingsStore::Write(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!set_) {
        DebugLog("settings: cannot store '%.*s': no store", int(key.size()), key.data());
        return;
    }
    sqlite3_bind_text(set_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set_, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(set_) != SQLITE_DONE)
        DebugLog("settings: cannot store '%.*s': %s", int(key.size()), key.data(), sqlite3_errmsg(db_));
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
}

bool SettingsStore::Has(std::string_view key) { return Read(key, nullptr); }

void SettingsStore::Remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!remove_) return;
    sqlite3_bind_text(remove_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(remove_) != SQLITE_DONE)
        DebugLog("settings: cannot remove '%.*s': %s", int(key.size()), key.data(), sqlite3_errmsg(db_));
    sqlite3_reset(remove_);
    sqlite3_clear_bindings(remove_);
}

std::vector<std::string> SettingsStore::Keys() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM settings ORDER BY key", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                              size_t(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return keys;
}

bool SettingsStore::GetBool(std::string_view key, bool fallback) {
    std::string text;
    if (!Read(key, &text)) return fallback;
    std::string_view trimmed = Trim(text);
    bool value = false;
    if (WordAsBool(trimmed, &value)) return value;
    double number = 0;
    if (ParseWhole(trimmed, &number) && !std::isnan(number)) return number != 0;
    return fallback;
}

int SettingsStore::GetInt(std::string_view key, int fallback) {
    std::string text;
    if (!Read(key, &text)) return fallback;
    long long whole = 0;
    if (ParseWhole(Trim(text), &whole)) {
        if (whole > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (whole < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return int(whole);
    }
    double number = 0;
    if (!TextAsDouble(text, &number) || std::isnan(number)) return fallback;
    if (number >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (number <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(number);
}

float SettingsStore::GetFloat(std::string_view key, float fallback) {
    std::string text;
    if (!Read(key, &text)) return fallback;
    float value = 0;
    if (ParseWhole(Trim(text), &value)) return value;
    double number = 0;
    return TextAsDouble(text, &number) ? float(number) : fallback;
}

double SettingsStore::GetDouble(std::string_view key, double fallback) {
    std::string text;
    if (!Read(key, &text)) return fallback;
    double value = 0;
    return TextAsDouble(text, &value) ? value : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) {
    std::string text;
    if (!Read(key, &text)) return std::string(fallback);
    return text;
}

void SettingsStore::SetBool(std::string_view key, bool value) { Write(key, value ? "true" : "false"); }
void SettingsStore::SetInt(std::string_view key, int value) { Write(key, NumberText(value)); }
void SettingsStore::SetFloat(std::string_view key, float value) { Write(key, NumberText(value)); }
void SettingsStore::SetDouble(std::string_view key, double value) { Write(key, NumberText(value)); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Write(key, value); }

void SettingsStore::Flush() {
    std::lock_guard lock(mutex_);
    if (!db_ || path_.empty()) return;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) DebugLog("settings: checkpoint of %s failed: %s", path_.c_str(), sqlite3_errmsg(db_));
}

}  // namespace engine
