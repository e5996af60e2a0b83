// xuezhan-cli save: the save store as one JSON object, and values written into
// it, for players, bug reports and tests that prepare a store.
//
// Every stored key is printed with its value typed as the settings-key table
// declares it (Classes/Data/SettingsKeys): bools as true/false, ints as
// numbers, strings as strings; the achievement flags, whose names come from
// "cj.xml", are bools. A stored value that does not read as its declared type,
// and a key the table does not know, are printed as the stored text, with one
// line on standard error. `--set KEY=VALUE` values are all checked before the
// first is written: an unknown key or a value of the wrong type refuses the
// whole command (exit 2) and nothing is written.
//
// Printing only reads a snapshot of the file: it never makes, moves or
// changes a file, also not a damaged one (that is reported, exit 1), and it
// can run beside a game. Writing refuses while a game runs on the folder
// (FolderLock), and writes all the values as one transaction.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/DataTypes.h"
#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/settings/FolderLock.h"
#include "engine/settings/SettingsStore.h"
#include "tools/cli/Commands.h"

namespace {

namespace fs = std::filesystem;
namespace keys = settings_keys;
using Json = nlohmann::ordered_json;

constexpr const char* kUsage =
    "usage: xuezhan-cli save [--data-dir DIR] [--set KEY=VALUE]...\n"
    "  Prints every key of the save store (DIR/settings.sqlite3; by default the game's own data\n"
    "  folder) with its value as one JSON object, typed as the game declares its keys.\n"
    "  --set KEY=VALUE   writes a value first (repeatable): true/false for a flag, a whole number\n"
    "                    for a number, any text for a text. An unknown key or a value of the wrong\n"
    "                    type refuses the command and nothing is written.\n"
    "  Without --set nothing is made or changed, and a game may be running. With --set the command\n"
    "  refuses while a game runs on the folder.\n"
    "  Exit status: 0 done, 1 the store could not be read or written, 2 bad arguments or values.\n";

std::string Quoted(std::string_view text) { return engine::QuoteForLine(text); }

int Fail(const std::string& message) {
    std::fprintf(stderr, "xuezhan-cli save: %s\n", message.c_str());
    return 2;
}

const char* TypeName(keys::KeyType type) {
    switch (type) {
    case keys::KeyType::Bool: return "a flag (true or false)";
    case keys::KeyType::Int: return "a whole number";
    case keys::KeyType::String: return "a text";
    }
    return "?";
}

// The achievement keys named by cj.xml.
std::set<std::string, std::less<>> ChengJiuKeys() {
    std::set<std::string, std::less<>> names;
    const CHENGJIU* table = MyTinyXmlParser::GetChengJiu();
    for (int i = 0; i < MAX_CHENGJIU && table[i].bValid; ++i)
        if (table[i].szKey[0] != '\0') names.insert(table[i].szKey);
    return names;
}

struct Assignment {
    std::string key;
    keys::KeyType type;
    std::string text;
    bool flag = false;
    int number = 0;
};

bool ParseBool(std::string_view text, bool* value) {
    if (text == "true" || text == "1") return *value = true, true;
    if (text == "false" || text == "0") return *value = false, true;
    return false;
}

bool ParseInt(std::string_view text, int* value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int RunSave(int argc, char** argv) {
    std::string folder;
    std::vector<std::string> sets;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--data-dir") {
            if (i + 1 >= argc) return Fail("--data-dir needs a folder");
            folder = argv[++i];
            if (folder.empty()) return Fail("--data-dir needs a folder");
        } else if (arg == "--set") {
            if (i + 1 >= argc) return Fail("--set needs KEY=VALUE");
            sets.emplace_back(argv[++i]);
        } else {
            return Fail("unknown argument " + Quoted(arg) + " (xuezhan-cli save --help)");
        }
    }

    // The reader's and the store's log lines are the tool's own business.
    engine::SetLogToStandardError(false);
    const auto chengJiuKeys = ChengJiuKeys();
    auto typeOf = [&](std::string_view key) -> const keys::KeyType* {
        static constexpr keys::KeyType kChengJiu = keys::kChengJiuKeyType;
        if (const keys::KeyInfo* info = keys::Find(key)) return &info->type;
        if (chengJiuKeys.count(key)) return &kChengJiu;
        return nullptr;
    };

    // Every value is checked before anything is written.
    std::vector<Assignment> assignments;
    for (const std::string& set : sets) {
        const size_t equals = set.find('=');
        if (equals == std::string::npos || equals == 0) return Fail("--set wants KEY=VALUE, not " + Quoted(set));
        Assignment assignment;
        assignment.key = set.substr(0, equals);
        assignment.text = set.substr(equals + 1);
        const keys::KeyType* type = typeOf(assignment.key);
        if (!type) return Fail("unknown key " + Quoted(assignment.key) + "; nothing written");
        assignment.type = *type;
        const bool ok = assignment.type == keys::KeyType::Bool  ? ParseBool(assignment.text, &assignment.flag)
                        : assignment.type == keys::KeyType::Int ? ParseInt(assignment.text, &assignment.number)
                                                                : true;
        if (!ok)
            return Fail(Quoted(assignment.key) + " wants " + TypeName(assignment.type) + ", not " +
                        Quoted(assignment.text) + "; nothing written");
        assignments.push_back(std::move(assignment));
    }

    if (folder.empty()) folder = engine::SettingsStore::DataFolder();
    const fs::path path = fs::path(folder) / engine::SettingsStore::kFileName;
    std::map<std::string, std::string> rows;
    if (assignments.empty()) {
        std::string problem;
        std::optional<std::map<std::string, std::string>> snapshot = engine::SettingsStore::ReadSnapshot(path, &problem);
        if (!snapshot) {
            std::fprintf(stderr, "xuezhan-cli save: cannot read %s: %s; left as it is\n", Quoted(path.string()).c_str(),
                         problem.c_str());
            return 1;
        }
        rows = std::move(*snapshot);
    } else {
        std::string problem;
        bool held = false;
        std::unique_ptr<engine::FolderLock> lock = engine::FolderLock::TryLock(folder, &problem, &held);
        if (!lock) {
            std::fprintf(stderr, "xuezhan-cli save: %s; nothing written\n",
                         (held ? "a game is running on " + Quoted(folder) + " (" + problem + "); close it first"
                               : problem)
                             .c_str());
            return 1;
        }
        std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenFile(path.string());
        if (store->IsInMemory()) {
            std::fprintf(stderr, "xuezhan-cli save: cannot open %s for writing; nothing written\n",
                         Quoted(path.string()).c_str());
            return 1;
        }
        engine::SettingsStore::Group group(*store);
        for (const Assignment& assignment : assignments) {
            switch (assignment.type) {
            case keys::KeyType::Bool: store->SetBool(assignment.key, assignment.flag); break;
            case keys::KeyType::Int: store->SetInt(assignment.key, assignment.number); break;
            case keys::KeyType::String: store->SetString(assignment.key, assignment.text); break;
            }
        }
        if (!group.Commit()) {
            std::fprintf(stderr, "xuezhan-cli save: cannot save: %s; nothing written\n",
                         store->SavingProblem().c_str());
            return 1;
        }
        for (const std::string& key : store->Keys()) rows[key] = store->GetString(key);
    }
    // The typed reads of the store, over the rows read.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    {
        engine::SettingsStore::Group group(*store);
        for (const auto& [key, value] : rows) store->SetString(key, value);
    }

    Json out = Json::object();
    for (const std::string& key : store->Keys()) {
        const keys::KeyType* type = typeOf(key);
        const std::string text = store->GetString(key);
        if (!type) {
            std::fprintf(stderr, "xuezhan-cli save: %s is not a key of the game; shown as stored\n", Quoted(key).c_str());
            out[key] = text;
            continue;
        }
        // A value that converts answers the same whatever the fallback.
        bool converts = true;
        switch (*type) {
        case keys::KeyType::Bool:
            converts = store->GetBool(key, false) == store->GetBool(key, true);
            if (converts) out[key] = store->GetBool(key, false);
            break;
        case keys::KeyType::Int:
            converts = store->GetInt(key, 0) == store->GetInt(key, 1);
            if (converts) out[key] = store->GetInt(key, 0);
            break;
        case keys::KeyType::String: out[key] = text; break;
        }
        if (!converts) {
            std::fprintf(stderr, "xuezhan-cli save: %s holds %s, which is not %s; shown as stored\n",
                         Quoted(key).c_str(), Quoted(text).c_str(), TypeName(*type));
            out[key] = text;
        }
    }
    std::printf("%s\n", out.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
    return 0;
}
