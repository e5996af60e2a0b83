#include "engine/settings/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <pwd.h>
#include <utility>
#include <unistd.h>

#include <sqlite3.h>

#include "engine/base/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// What became of one attempt to open a store file.
enum class OpenResult {
    Ok,
    // Not a database, corrupt, another program's database or contents we do
    // not know: the file is moved aside and replaced.
    Damaged,
    // Anything else (full disk, I/O error, no permission, read-only, held by
    // another program): the file is left exactly as it is.
    Unusable,
};

struct Attempt {
    sqlite3* db = nullptr;
    OpenResult result = OpenResult::Ok;
    std::string reason;
    bool adoptedEmpty = false;  // an existing file without any table, taken as a fresh store
};

OpenResult Classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return OpenResult::Damaged;
        default:
            return OpenResult::Unusable;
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

// Whether the integrity check's findings say that pages could not be read
// (an I/O error, or no memory) rather than that the file is damaged: it lists
// such a page as "failed to get page N" or "unable to get the page. error
// code=C", and the findings that follow from the missing page ("Page N is
// never used") mean nothing then. Such a file must be left as it is.
bool CheckCouldNotRead(const std::string& findings) {
    if (findings.find("failed to get page") != std::string::npos) return true;
    static constexpr std::string_view kMark = "unable to get the page. error code=";
    for (std::size_t at = findings.find(kMark); at != std::string::npos; at = findings.find(kMark, at + 1)) {
        const int code = std::atoi(findings.c_str() + at + kMark.size());
        if (Classify(code) != OpenResult::Damaged) return true;
    }
    return false;
}

Attempt Fail(Attempt attempt, OpenResult result, std::string reason) {
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
    attempt.result = result;
    attempt.reason = std::move(reason);
    return attempt;
}

Attempt Fail(Attempt attempt, int code, std::string reason) { return Fail(attempt, Classify(code), std::move(reason)); }

constexpr int kOpenBusyMilliseconds = 300;
// Closing the store at the end of the run may wait a little longer for a busy
// store to write what is kept in memory.
constexpr int kCloseBusyMilliseconds = 500;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
constexpr const char* kLoadSql = "SELECT key, value FROM settings";
constexpr const char* kSetSql =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kRemoveSql = "DELETE FROM settings WHERE key = ?1";

// Whether the file is there before the attempt, and its size.
bool Exists(const std::string& path, std::uintmax_t* size) {
    std::error_code error;
    if (!fs::exists(path, error)) return false;
    *size = fs::file_size(path, error);
    return true;
}

// The schema objects of the database besides our table ("table scores, index
// by_name"), and whether our table is there.
bool SchemaObjects(sqlite3* db, std::string* others, bool* ours, int* code, std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (type == "table" && name == "settings") {
            *ours = true;
        } else {
            if (!others->empty()) *others += ", ";
            *others += type + " " + name;
        }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) {
        *code = rc;
        *reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// Whether our table takes a row of a key and a value as the store writes it:
// columns "key" and "value", and no other column that must be given. *misfit
// is empty when it does, else what is wrong; false (with the code and the
// reason) when the table's description cannot be read.
bool TableMisfit(sqlite3* db, std::string* misfit, int* code, std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &stmt, nullptr);
    bool key = false, value = false;
    misfit->clear();
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const std::string column = name ? name : "";
        const bool notNull = sqlite3_column_int(stmt, 3) != 0;
        const bool hasDefault = sqlite3_column_type(stmt, 4) != SQLITE_NULL;
        if (column == "key") key = true;
        else if (column == "value") value = true;
        else if (notNull && !hasDefault && misfit->empty()) *misfit = "column " + column + " must be given";
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) {
        *code = rc;
        *reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return false;
    if (!key || !value) *misfit = "the table settings lacks a key or a value column";
    return true;
}

// Opens the file, checks that it is a sound store of ours (or an empty
// database), and sets WAL with synchronous=FULL, reading both back. Nothing
// is written before the file is known to be ours.
Attempt TryOpen(const std::string& path) {
    Attempt attempt;
    std::uintmax_t size = 0;
    const bool existed = Exists(path, &size);

    int rc = sqlite3_open_v2(path.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc);
        return Fail(attempt, rc, reason);
    }
    sqlite3_extended_result_codes(attempt.db, 1);
    // Opening comes before the first frame; a store held by another program
    // gets a moment to come free. Writes later wait for nothing (Commit).
    sqlite3_busy_timeout(attempt.db, kOpenBusyMilliseconds);
    // Until the file is known to be sound, closing must not fold a write-ahead
    // log into it or delete that log: a damaged store is kept as it was found.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int code = 0;
    std::string reason;
    std::string text;
    if (!QueryText(attempt.db, "PRAGMA integrity_check", &text, &code, &reason))
        return Fail(attempt, code, reason);
    if (text != "ok" && CheckCouldNotRead(text))
        return Fail(attempt, OpenResult::Unusable, "the integrity check could not read the file: " + text);
    if (text != "ok") return Fail(attempt, OpenResult::Damaged, "integrity check: " + text);
    // Our table is what makes the file ours: what else it holds (an index, a
    // trigger or a view on the table, a table of another tool) is no damage.
    std::string others;
    bool ours = false;
    if (!SchemaObjects(attempt.db, &others, &ours, &code, &reason)) return Fail(attempt, code, reason);
    if (!ours && !others.empty())
        return Fail(attempt, OpenResult::Damaged, "another program's database: " + others);
    if (ours) {
        std::string misfit;
        if (!TableMisfit(attempt.db, &misfit, &code, &reason)) return Fail(attempt, code, reason);
        if (!misfit.empty()) return Fail(attempt, OpenResult::Damaged, "unexpected contents: " + misfit);
        // Every statement the store uses must fit the table it found.
        for (const char* sql : {kLoadSql, kSetSql, kRemoveSql}) {
            sqlite3_stmt* stmt = nullptr;
            rc = sqlite3_prepare_v2(attempt.db, sql, -1, &stmt, nullptr);
            sqlite3_finalize(stmt);
            if ((rc & 0xff) == SQLITE_ERROR)
                return Fail(attempt, OpenResult::Damaged,
                            std::string("unexpected contents: ") + sqlite3_errmsg(attempt.db));
            if (rc != SQLITE_OK) return Fail(attempt, rc, sqlite3_errmsg(attempt.db));
        }
    } else if (existed) {
        attempt.adoptedEmpty = true;
    }
    if (sqlite3_db_readonly(attempt.db, "main") == 1)
        return Fail(attempt, OpenResult::Unusable, "the file is read-only");

    if (!QueryText(attempt.db, "PRAGMA journal_mode=WAL", &text, &code, &reason))
        return Fail(attempt, code, reason);
    if (text != "wal") DebugLog("settings: %s: journal mode is '%s', not wal", path.c_str(), text.c_str());
    if (!QueryText(attempt.db, "PRAGMA synchronous=FULL", nullptr, &code, &reason) ||
        !QueryText(attempt.db, "PRAGMA synchronous", &text, &code, &reason))
        return Fail(attempt, code, reason);
    if (text != "2") DebugLog("settings: %s: synchronous is %s, not FULL (2)", path.c_str(), text.c_str());

    if (!QueryText(attempt.db, kCreateTable, nullptr, &code, &reason)) return Fail(attempt, code, reason);
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (attempt.adoptedEmpty) {
        if (size == 0) DebugLog("settings: %s is empty (0 bytes); adopted as a fresh store", path.c_str());
        else DebugLog("settings: %s holds no tables (%ju bytes); adopted as a fresh store", path.c_str(), size);
    }
    return attempt;
}

// A "file:" URI of path with the options given ("?mode=ro").
std::string FileUri(const std::string& path, const char* options) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '.' || c == '_' || c == '-';
        if (plain) {
            uri += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + options;
}

bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// The rows of the store file at path, read through a read-only connection
// (the URI's options given): false when they cannot be read.
bool ReadRowsWith(const std::string& path, const char* options,
                  std::vector<std::pair<std::string, std::string>>* rows) {
    const std::string uri = FileUri(path, options);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto column = [stmt](int i) {
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                               size_t(sqlite3_column_bytes(stmt, i)));
        };
        rows->emplace_back(column(0), column(1));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    if (rc != SQLITE_DONE) rows->clear();
    return rc == SQLITE_DONE;
}

// The rows of a store file that cannot be used, read without writing to it,
// with what its write-ahead log holds (the changes since the last checkpoint
// of a run that ended without closing the store): first through the shared
// memory file such a run leaves, opened read-only (SQLite then reads the log
// itself where that memory cannot be trusted); else by a read-only
// connection, which may make the shared memory file; else "immutable", which
// reads the main file as it lies, taking no lock and making no file, so that
// neither a full disk nor a read-only file or folder stops it, but without
// the log. False when none can read it.
bool ReadRows(const std::string& path, std::vector<std::pair<std::string, std::string>>* rows) {
    // Only with frames in the log: without them a read-only shared memory
    // file can make SQLite wait seconds for a writer that never comes.
    std::error_code error;
    const bool logged = fs::file_size(path + "-wal", error) > 32 && !error;
    return (logged && ReadRowsWith(path, "?mode=ro&readonly_shm=1", rows)) || ReadRowsWith(path, "?mode=ro", rows) ||
           ReadRowsWith(path, "?mode=ro&immutable=1", rows);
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
    // What a busy store kept in memory gets one last chance at the end of the run.
    if (db_ && !queued_.empty()) {
        sqlite3_busy_timeout(db_, kCloseBusyMilliseconds);
        std::lock_guard lock(mutex_);
        groupDepth_ = 0;
        if (!CommitLocked()) DebugLog("settings: closing with changes that could not be written: %s",
                                      writeProblem_.c_str());
    }
    sqlite3_finalize(set_);
    sqlite3_finalize(remove_);
    sqlite3_close_v2(db_);
}

int SettingsStore::Prepare() {
    int rc = sqlite3_prepare_v2(db_, kSetSql, -1, &set_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kRemoveSql, -1, &remove_, nullptr);
    return rc;
}

int SettingsStore::Load() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kLoadSql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto column = [stmt](int i) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, i)));
        };
        values_[column(0)] = column(1);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) DebugLog("settings: in-memory store failed: %s", message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    std::unique_ptr<SettingsStore> store(new SettingsStore(db, {}));
    if (store->Prepare() != SQLITE_OK) DebugLog("settings: in-memory store failed: %s", sqlite3_errmsg(db));
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InPlaceOf(const std::string& path, const std::string& reason) {
    std::unique_ptr<SettingsStore> store = OpenInMemory();
    store->fileProblem_ = "cannot use " + path + " (" + reason + ")";
    std::error_code error;
    std::string read;
    std::vector<std::pair<std::string, std::string>> rows;
    if (!fs::exists(path, error)) {
        read = "there is no file to read";
    } else if (ReadRows(path, &rows)) {
        for (const auto& [key, value] : rows) store->Write(key, value);
        store->unsavedWrites_ = 0;  // filling it is no write of the game's
        read = std::to_string(rows.size()) + (rows.size() == 1 ? " value" : " values") + " read from it";
    } else {
        read = "it cannot be read either";
    }
    DebugLog("settings: %s; the file is left as it is and settings are kept in memory for this run (%s)",
             store->fileProblem_.c_str(), read.c_str());
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path) {
    std::error_code error;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, error);

    auto open = [&path](Attempt* attempt) -> std::unique_ptr<SettingsStore> {
        std::error_code ignored;
        const bool existed = fs::exists(path, ignored);
        const bool walExisted = fs::exists(path + "-wal", ignored), shmExisted = fs::exists(path + "-shm", ignored);
        *attempt = TryOpen(path);
        if (attempt->db) {
            std::unique_ptr<SettingsStore> store(new SettingsStore(attempt->db, path));
            int rc = store->Prepare();
            if (rc == SQLITE_OK) rc = store->Load();
            // From now on the main thread never waits for the store: a busy
            // store is a store that cannot be written for the moment.
            sqlite3_busy_timeout(attempt->db, 0);
            if (rc == SQLITE_OK) return store;
            attempt->result = Classify(rc);
            attempt->reason = sqlite3_errmsg(attempt->db);
            attempt->db = nullptr;  // closed with the store
            return nullptr;
        }
        // A file this attempt made and could not use (a full disk lets it be
        // created but not written) goes again, so it is not found next time.
        if (!existed && fs::exists(path, ignored) && fs::file_size(path, ignored) == 0 && fs::remove(path, ignored)) {
            if (!walExisted && fs::file_size(path + "-wal", ignored) == 0) fs::remove(path + "-wal", ignored);
            if (!shmExisted && fs::exists(path + "-shm", ignored)) fs::remove(path + "-shm", ignored);
        }
        return nullptr;
    };

    Attempt attempt;
    if (auto store = open(&attempt)) return store;
    if (attempt.result != OpenResult::Damaged) return InPlaceOf(path, attempt.reason);

    std::string aside = MoveAside(path);
    if (aside.empty()) {
        std::unique_ptr<SettingsStore> store = OpenInMemory();
        store->fileProblem_ = "cannot use " + path + " (" + attempt.reason + ") nor move it aside";
        DebugLog("settings: %s; settings are kept in memory for this run", store->fileProblem_.c_str());
        return store;
    }
    DebugLog("settings: %s is unusable (%s); moved aside to %s, starting with a fresh store", path.c_str(),
             attempt.reason.c_str(), aside.c_str());

    if (auto store = open(&attempt)) {
        store->movedAside_ = aside;
        return store;
    }
    std::unique_ptr<SettingsStore> store = OpenInMemory();
    store->movedAside_ = aside;
    store->fileProblem_ = "cannot create " + path + " (" + attempt.reason + ")";
    DebugLog("settings: %s; settings are kept in memory for this run", store->fileProblem_.c_str());
    return store;
}

std::optional<std::map<std::string, std::string>> SettingsStore::ReadSnapshot(const std::string& path,
                                                                             std::string* problem) {
    std::map<std::string, std::string> rows;
    std::error_code error;
    if (!fs::exists(path, error)) return rows;
    // Without a write-ahead log no game has the file open (the last to close
    // it folds the log in and removes it): the file is read as it lies,
    // taking no lock and making no file. With one, a game may be writing:
    // a read-only connection reads a consistent snapshot through the game's
    // own shared-memory index.
    const bool logged = fs::exists(path + "-wal", error) && fs::exists(path + "-shm", error);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(FileUri(path, logged ? "?mode=ro" : "?mode=ro&immutable=1").c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    auto fail = [&](std::string why) -> std::optional<std::map<std::string, std::string>> {
        if (problem) *problem = std::move(why);
        sqlite3_close_v2(db);
        return std::nullopt;
    };
    if (rc != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, kOpenBusyMilliseconds);
    int code = 0;
    std::string reason, text;
    if (!QueryText(db, "PRAGMA integrity_check", &text, &code, &reason))
        return fail(Classify(code) == OpenResult::Damaged ? "damaged (" + reason + ")" : reason);
    if (text != "ok") return fail("damaged (integrity check: " + text + ")");
    std::string others;
    bool ours = false;
    if (!SchemaObjects(db, &others, &ours, &code, &reason)) return fail(reason);
    if (!ours) {
        if (!others.empty()) return fail("damaged (another program's database: " + others + ")");
        sqlite3_close_v2(db);
        return rows;
    }
    std::string misfit;
    if (!TableMisfit(db, &misfit, &code, &reason)) return fail(reason);
    if (!misfit.empty()) return fail("damaged (unexpected contents: " + misfit + ")");
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, kLoadSql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto column = [stmt](int i) {
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return std::string(value ? value : "", size_t(sqlite3_column_bytes(stmt, i)));
        };
        rows[column(0)] = column(1);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return rows;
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
    auto found = values_.find(key);
    if (found == values_.end()) return false;
    if (value) *value = found->second;
    return true;
}

bool SettingsStore::Write(std::string_view key, std::string_view value) { return Change(key, value); }

bool SettingsStore::Change(std::string_view key, std::optional<std::string_view> value) {
    std::lock_guard lock(mutex_);
    std::string name(key);
    if (!before_.count(name)) {
        auto found = values_.find(key);
        before_[name] = found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    if (value) {
        values_.insert_or_assign(name, std::string(*value));
        staged_[name] = std::string(*value);
    } else {
        if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
        staged_[name] = std::nullopt;
    }
    if (groupDepth_ > 0) return true;
    return CommitLocked();
}

bool SettingsStore::CommitLocked() {
    if (staged_.empty() && queued_.empty()) {
        before_.clear();
        return fileProblem_.empty() && writeProblem_.empty();
    }
    // Groups kept back while the store was busy go first, in the same transaction.
    std::map<std::string, std::optional<std::string>, std::less<>> changes = queued_;
    for (const auto& [key, value] : staged_) changes[key] = value;

    auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    int rc = set_ && remove_ ? exec("BEGIN IMMEDIATE") : SQLITE_MISUSE;
    for (auto change = changes.begin(); rc == SQLITE_OK && change != changes.end(); ++change) {
        const auto& [key, value] = *change;
        sqlite3_stmt* stmt = value ? set_ : remove_;
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (value) sqlite3_bind_text(stmt, 2, value->data(), int(value->size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    const std::string error = rc == SQLITE_OK ? "" : db_ ? sqlite3_errmsg(db_) : "no store";
    if (rc != SQLITE_OK && db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");

    if (rc == SQLITE_OK) {
        if (busy_) DebugLog("settings: the store is free again; what was kept in memory is written");
        busy_ = false;
        queued_.clear();
        staged_.clear();
        before_.clear();
        writeProblem_.clear();
        const bool saved = fileProblem_.empty();
        if (!saved) ++unsavedWrites_;
        return saved;
    }

    // Names the changes for the log line: "store 'a'", "remove 'a'", "store 'a' and 3 more".
    const auto& named = staged_.empty() ? changes : staged_;
    std::string what = std::string(named.begin()->second ? "store '" : "remove '") + named.begin()->first + "'";
    if (named.size() > 1) what += " and " + std::to_string(named.size() - 1) + " more";
    ++unsavedWrites_;
    if (IsBusy(rc)) {
        // Another program holds the store: nothing waits for it. The changes
        // stay in memory, whole, and go with the next commit.
        queued_ = std::move(changes);
        staged_.clear();
        before_.clear();
        writeProblem_ = "cannot " + what + " for now: " + error + " (kept in memory until the store is free)";
        if (!busy_) DebugLog("settings: %s", writeProblem_.c_str());
        busy_ = true;
        return false;
    }
    // Nothing of the group is on disk: nothing of it stays in memory either.
    for (const auto& [key, value] : before_) {
        if (value) values_.insert_or_assign(key, *value);
        else if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
    }
    staged_.clear();
    before_.clear();
    writeProblem_ = "cannot " + what + ": " + error;
    DebugLog("settings: %s", writeProblem_.c_str());
    return false;
}

void SettingsStore::BeginGroup() {
    std::lock_guard lock(mutex_);
    ++groupDepth_;
}

bool SettingsStore::EndGroup() {
    std::lock_guard lock(mutex_);
    if (groupDepth_ > 0 && --groupDepth_ > 0) return true;
    return CommitLocked();
}

SettingsStore::Group::Group(SettingsStore& store) : store_(store) { store_.BeginGroup(); }
SettingsStore::Group::~Group() { Commit(); }
bool SettingsStore::Group::Commit() {
    if (!committed_) committed_ = store_.EndGroup();
    return *committed_;
}

bool SettingsStore::RetryPending() {
    std::lock_guard lock(mutex_);
    if (queued_.empty()) return true;
    if (groupDepth_ == 0) CommitLocked();
    return queued_.empty();
}

bool SettingsStore::HasPending() const {
    std::lock_guard lock(mutex_);
    return !queued_.empty();
}

std::string SettingsStore::TakeMovedAsideNotice() {
    std::lock_guard lock(mutex_);
    return std::exchange(movedAside_, std::string());
}

std::uint64_t SettingsStore::UnsavedWrites() const {
    std::lock_guard lock(mutex_);
    return unsavedWrites_;
}

bool SettingsStore::SavingWorks() const {
    std::lock_guard lock(mutex_);
    return fileProblem_.empty() && writeProblem_.empty();
}

std::string SettingsStore::SavingProblem() const {
    std::lock_guard lock(mutex_);
    return !fileProblem_.empty() ? fileProblem_ : writeProblem_;
}

std::string SettingsStore::TakeSavingNotice() {
    std::lock_guard lock(mutex_);
    if (noticeTaken_ || (fileProblem_.empty() && writeProblem_.empty())) return {};
    noticeTaken_ = true;
    return !fileProblem_.empty() ? fileProblem_ : writeProblem_;
}

bool SettingsStore::Has(std::string_view key) { return Read(key, nullptr); }

bool SettingsStore::Remove(std::string_view key) { return Change(key, std::nullopt); }

std::vector<std::string> SettingsStore::Keys() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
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

bool SettingsStore::SetBool(std::string_view key, bool value) { return Write(key, value ? "true" : "false"); }
bool SettingsStore::SetInt(std::string_view key, int value) { return Write(key, NumberText(value)); }
bool SettingsStore::SetFloat(std::string_view key, float value) { return Write(key, NumberText(value)); }
bool SettingsStore::SetDouble(std::string_view key, double value) { return Write(key, NumberText(value)); }
bool SettingsStore::SetString(std::string_view key, std::string_view value) { return Write(key, value); }

bool SettingsStore::Flush() {
    std::lock_guard lock(mutex_);
    if (!queued_.empty() && groupDepth_ == 0) CommitLocked();
    if (!db_ || path_.empty()) return true;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) DebugLog("settings: checkpoint of %s failed: %s", path_.c_str(), sqlite3_errmsg(db_));
    return rc == SQLITE_OK;
}

}  // namespace engine
