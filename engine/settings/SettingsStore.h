// The key/value settings store.
//
// Owns the game's only save file: typed values (bool, int, float, double,
// string) under plain text keys, kept in one SQLite database in the user's
// data folder. Every set is its own committed transaction, so a value is on
// disk when the setter returns. A store file that cannot be opened or is
// corrupt is moved aside (never deleted) and replaced by a fresh one; when not
// even a fresh file can be made, the process runs on an in-memory store. None
// of these cases stops the program. Calls only SQLite, the C++ standard
// library and the debug log; the rules engine and the game's data layer call
// it, most often through Shared().
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // Opens (or creates) the store file at path; never null: a corrupt file is
    // moved aside to "<path>.corrupt-N" and replaced, and when no file can be
    // used at all the answer is an in-memory store.
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path);
    static std::unique_ptr<SettingsStore> OpenInMemory();

    // The process's store, opened on first use as DataFolder()/"settings.sqlite3";
    // tests and tools replace it with SetShared.
    static SettingsStore& Shared();
    static void SetShared(std::unique_ptr<SettingsStore> store);

    // $XUEZHAN_DATA_DIR, else $XDG_DATA_HOME/xuezhan, else ~/.local/share/xuezhan;
    // created when missing.
    static std::string DataFolder();
    static constexpr const char* kFileName = "settings.sqlite3";

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Typed reads. An absent key answers the fallback; a value written by
    // another setter is converted where that makes sense ("1", "true", "yes"
    // read as true, "2.5" reads as int 2, "true" as int 1), and a value that
    // does not convert answers the fallback.
    bool GetBool(std::string_view key, bool fallback = false);
    int GetInt(std::string_view key, int fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0);
    double GetDouble(std::string_view key, double fallback = 0);
    std::string GetString(std::string_view key, std::string_view fallback = {});

    // Typed writes, each committed at once. Floats and doubles are stored in
    // their shortest exact decimal form, so they read back bit for bit.
    void SetBool(std::string_view key, bool value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetDouble(std::string_view key, double value);
    void SetString(std::string_view key, std::string_view value);

    // Every set is already durable; Flush folds the write-ahead log into the
    // main file.
    void Flush();
    bool Has(std::string_view key);
    // Removes a key (absent afterwards); no error when it was absent.
    void Remove(std::string_view key);
    // Every stored key in byte order; for checks of what the program wrote.
    std::vector<std::string> Keys();

    // The file behind the store; empty for an in-memory store.
    const std::string& Path() const { return path_; }
    bool IsInMemory() const { return path_.empty(); }

private:
    SettingsStore(sqlite3* db, std::string path);
    bool Prepare();
    bool Read(std::string_view key, std::string* value);
    void Write(std::string_view key, std::string_view value);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::string path_;
    // One connection and its statements serve every caller; the lock keeps a
    // stray second thread (a simulation tool) from interleaving two steps.
    std::mutex mutex_;
};

}  // namespace engine
