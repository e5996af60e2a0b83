// The key/value settings store.
//
// Owns the game's only save file: typed values (bool, int, float, double,
// string) under plain text keys, kept in one SQLite database in the user's
// data folder. A set is its own committed transaction, so a value is on disk
// when the setter returns, and the setter says whether it is; changes that
// belong together (a hand's result, a first start) are made inside a Group
// and committed as one transaction, all of them or none. Writes never wait
// for a store that another program holds: such a store is busy, its changes
// are kept in memory and written at the next chance. Only a file that is not
// a database, fails the integrity check or lacks our table as the store
// writes it is moved aside (never deleted) and replaced by a fresh one; what
// else a sound store holds (an index, a trigger, a view, a table of another
// tool) is left alone. Reads are answered from memory (every value is
// read at open), so they cannot fail. A sound file that cannot be used this time (full
// disk, I/O error, no permission, read-only, held by another program) is left
// exactly as it is: the process runs on an in-memory store filled with what
// could be read from it, and SavingWorks() answers false, so that the screens
// can tell the player that progress is not being saved. None of these cases
// stops the program. Calls only SQLite, the C++ standard library and the
// debug log; the rules engine and the game's data layer call it, most often
// through Shared().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // Opens (or creates) the store file at path; never null. A damaged file is
    // moved aside to "<path>.corrupt-N" and replaced. When the file cannot be
    // used for any other reason, or no fresh file can be made, the answer is
    // an in-memory store holding what could be read from the file, with
    // SavingWorks() false; the file itself is not touched.
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path);
    // A store that lives only in memory, by choice (tests, tools, exhibitions):
    // its writes succeed and SavingWorks() answers true.
    static std::unique_ptr<SettingsStore> OpenInMemory();

    // The process's store, opened on first use as DataFolder()/"settings.sqlite3";
    // tests and tools replace it with SetShared.
    static SettingsStore& Shared();
    static void SetShared(std::unique_ptr<SettingsStore> store);

    // Every row of the store file at path, read without making, moving or
    // changing any file: a consistent snapshot, also while a game writes to
    // it. nullopt with the reason when it cannot be read or is damaged (the
    // game would move such a file aside; this leaves it as it is). A missing
    // file reads as no rows.
    static std::optional<std::map<std::string, std::string>> ReadSnapshot(const std::string& path,
                                                                         std::string* problem);

    // $XUEZHAN_DATA_DIR, else $XDG_DATA_HOME/xuezhan, else ~/.local/share/xuezhan;
    // created when missing.
    static std::string DataFolder();
    static constexpr const char* kFileName = "settings.sqlite3";

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Typed reads, from memory: what was read at open or written since (a
    // write that failed leaves the old value). An absent key answers the
    // fallback; a value written by another setter is converted where that
    // makes sense ("1", "true", "yes" read as true, "2.5" reads as int 2,
    // "true" as int 1), and a value that does not convert answers the fallback.
    bool GetBool(std::string_view key, bool fallback = false);
    int GetInt(std::string_view key, int fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0);
    double GetDouble(std::string_view key, double fallback = 0);
    std::string GetString(std::string_view key, std::string_view fallback = {});

    // Typed writes, each committed at once. Floats and doubles are stored in
    // their shortest exact decimal form, so they read back bit for bit. Each
    // answers SavingWorks() after the write: true when the value is saved.
    // False when the write failed (the old value stays, a log line says why)
    // or when the store runs in memory in place of its file (the value is
    // kept for this run only).
    bool SetBool(std::string_view key, bool value);
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetDouble(std::string_view key, double value);
    bool SetString(std::string_view key, std::string_view value);

    // A group of changes committed as one transaction. While a group is open
    // every set and removal is made in memory at once (reads answer it) and
    // answers true; Commit (or the end of the group's life) writes them all
    // in one transaction. When that fails every value reads back as before
    // the group and nothing of it is on disk; when the store is busy (held
    // by another program) the group is kept in memory whole and written with
    // the next commit, Flush or RetryPending. A group opened inside another
    // joins it: only the outermost commits.
    class Group {
    public:
        explicit Group(SettingsStore& store);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        // Answers SavingWorks() after the commit (true: the group is saved);
        // an inner group answers true. Once only; later calls answer the same.
        bool Commit();

    private:
        SettingsStore& store_;
        std::optional<bool> committed_;
    };
    // Tries again to write the changes kept in memory while the store was
    // busy; answers whether nothing is left to write. Cheap when nothing waits.
    bool RetryPending();
    // Changes kept in memory while the store was busy, still to be written.
    bool HasPending() const;

    // Every set is already durable; Flush folds the write-ahead log into the
    // main file. False when that failed (what was set stays saved in the log).
    bool Flush();
    bool Has(std::string_view key);
    // Removes a key (absent afterwards); no error when it was absent. Answers
    // like the setters.
    bool Remove(std::string_view key);
    // Every stored key in byte order; for checks of what the program wrote.
    std::vector<std::string> Keys();

    // Whether what is set now outlives the run: false while the store runs in
    // memory in place of a file it could not use, and after a failed write
    // until a write succeeds again. The screens ask it so as to tell the
    // player "进度无法保存" instead of pretending.
    bool SavingWorks() const;
    // Why saving does not work, as the log line said; empty while it works.
    std::string SavingProblem() const;
    // How many writes and removals so far were not saved (failed, or kept in
    // memory only); a caller compares two readings to learn whether every
    // change of one step reached the file.
    std::uint64_t UnsavedWrites() const;
    // Once per store (so once per run for the shared one): the first call
    // made while saving does not work answers why, so that the screens tell
    // the player once that progress is not being saved; every other call
    // answers "". Polled, never pushed: the screens ask at a moment of their
    // own choosing, not from inside a setter.
    std::string TakeSavingNotice();

    // Once per store: the name a damaged file was moved aside to when this
    // store was opened, so that the player is told where it went; "" when
    // nothing was moved or it was asked already.
    std::string TakeMovedAsideNotice();

    // The file behind the store; empty for an in-memory store.
    const std::string& Path() const { return path_; }
    bool IsInMemory() const { return path_.empty(); }

private:
    SettingsStore(sqlite3* db, std::string path);
    int Prepare();
    void BeginGroup();
    // Ends a group level; the outermost one commits. Answers SavingWorks().
    bool EndGroup();
    // One change: in memory at once, written now or with the open group.
    bool Change(std::string_view key, std::optional<std::string_view> value);
    // Writes what is queued and what the group staged in one transaction;
    // the caller holds mutex_.
    bool CommitLocked();
    // Reads every row into values_.
    int Load();
    bool Read(std::string_view key, std::string* value);
    bool Write(std::string_view key, std::string_view value);
    // An in-memory store in place of the file at path, which could not be
    // used for the reason given; filled with what can be read from the file.
    static std::unique_ptr<SettingsStore> InPlaceOf(const std::string& path, const std::string& reason);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::string path_;
    // Every stored value, read once at open and changed after each saved
    // write: reads never touch the disk, so a failing disk cannot make a
    // read answer anything but what was last saved (or kept in memory).
    std::map<std::string, std::string, std::less<>> values_;
    // Why the store runs in memory in place of its file (for the whole run),
    // and why the latest write failed; both empty while saving works.
    std::string fileProblem_;
    std::string writeProblem_;
    std::uint64_t unsavedWrites_ = 0;
    bool noticeTaken_ = false;
    // The file a damaged store was moved aside to at open; told once.
    std::string movedAside_;
    // The open group: its depth, its changes (nullopt: removed) and the
    // values its keys had before it (nullopt: absent), for a failed commit.
    int groupDepth_ = 0;
    std::map<std::string, std::optional<std::string>, std::less<>> staged_;
    std::map<std::string, std::optional<std::string>, std::less<>> before_;
    // Whole groups kept in memory while the store was busy, written first
    // with the next commit.
    std::map<std::string, std::optional<std::string>, std::less<>> queued_;
    bool busy_ = false;
    // One connection and its statements serve every caller; the lock keeps a
    // stray second thread (a simulation tool) from interleaving two steps.
    mutable std::mutex mutex_;
};

}  // namespace engine
