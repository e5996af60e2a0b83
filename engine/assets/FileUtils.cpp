/*
 * Turns asset names into files by trying an ordered list of folders, where the first folder
 * holding the file wins. The list is computed when the single instance is built, from the
 * program's own folder first and the environment variable second, and callers may later replace,
 * extend or reset it. Existence checks, missing-file lists and whole-file reads all go through
 * FullPathForFilename, so they agree on which file a name means. Lookups are not cached, so a
 * changed list or a new file counts from the next call.
 */
#include "engine/assets/FileUtils.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The error_code form answers false for a path that is missing or cannot be examined, where the
// other form would throw.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

void AddFolder(std::vector<std::string>& paths, const fs::path& folder) {
    if (!IsFolder(folder)) return;
    std::error_code error;
    // Comparing resolved paths catches one folder spelled two ways: without links, "/a/b/../c" and
    // "/a/c" both become "/a/c". The earlier entry stays, and with it its rank.
    fs::path canonical = fs::weakly_canonical(folder, error);
    std::string text = (error ? folder : canonical).string();
    for (const auto& known : paths)
        if (known == text) return;
    paths.push_back(std::move(text));
}

// The folders listed in a build tree's folder list, relative to the list's own folder.
void AddListedFolders(std::vector<std::string>& paths, const fs::path& list) {
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF line, which would otherwise become part of
        // the folder name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        fs::path folder(line);
        AddFolder(paths, folder.is_absolute() ? folder : list.parent_path() / folder);
    }
}

}  // namespace

FileUtils& FileUtils::Instance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : searchPaths_(DefaultSearchPaths()) {}

const char* FileUtils::InstalledAssets() {
#ifdef XUEZHAN_INSTALLED_ASSETS
    return XUEZHAN_INSTALLED_ASSETS;
#else
    return "../share/xuezhan";
#endif
}

std::string FileUtils::ProgramFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder(base);
    // SDL allocated this string and the caller must release it, so it is copied first.
    SDL_free(base);
    return folder;
}

std::vector<std::string> FileUtils::SearchPathsFor(const std::string& programFolder, std::string_view assetDirVariable) {
    std::vector<std::string> paths;
    if (!programFolder.empty()) {
        fs::path program = fs::path(programFolder).lexically_normal();
        // "/opt/x/bin/" becomes "/opt/x/bin"; otherwise the first step upwards would only drop the
        // slash and waste a level.
        if (!program.has_filename()) program = program.parent_path();  // "dir/" names dir
        const fs::path installed = program / InstalledAssets();
        if (IsFolder(installed)) {
            AddFolder(paths, installed);
        } else {
            // A build tree: the list sits at its top, a few levels above the programs.
            fs::path folder = program;
            // Looks in the program's folder and at most four above it. The nearest list ends the
            // search, even if none of its folders exist.
            for (int level = 0; level < 5 && !folder.empty(); ++level) {
                std::error_code error;
                const fs::path list = folder / kFolderListName;
                if (fs::is_regular_file(list, error)) {
                    AddListedFolders(paths, list);
                    break;
                }
                const fs::path parent = folder.parent_path();
                // The root is its own parent, so the climb stops there.
                if (parent == folder) break;
                folder = parent;
            }
        }
    }
    std::string_view rest = assetDirVariable;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        // Without a colon, substr takes all that is left. "a::b" gives "a", an empty part that is
        // skipped, and "b".
        const std::string_view part = rest.substr(0, colon);
        if (!part.empty()) AddFolder(paths, fs::path(part));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return paths;
}

std::vector<std::string> FileUtils::DefaultSearchPaths() {
    const char* env = std::getenv("XUEZHAN_ASSET_DIR");
    return SearchPathsFor(ProgramFolder(), env ? env : "");
}

void FileUtils::SetSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

// Unlike the default folders, a path added here is stored as given, without a check for existence
// or duplicates.
void FileUtils::AddSearchPath(std::string path, bool front) {
    if (front) searchPaths_.insert(searchPaths_.begin(), std::move(path));
    else searchPaths_.push_back(std::move(path));
}

void FileUtils::ResetSearchPaths() { searchPaths_ = DefaultSearchPaths(); }

std::string FileUtils::FullPathForFilename(std::string_view name) const {
    if (name.empty()) return {};
    std::error_code error;
    fs::path asked(name);
    // An absolute name is never looked up in the search folders, even when its file is missing.
    if (asked.is_absolute()) return fs::is_regular_file(asked, error) ? asked.string() : std::string();
    for (const std::string& folder : searchPaths_) {
        fs::path candidate = fs::path(folder) / asked;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    return {};
}

bool FileUtils::IsFileExist(std::string_view name) const { return !FullPathForFilename(name).empty(); }

std::vector<std::string> FileUtils::MissingFiles(const std::vector<std::string>& names) const {
    std::vector<std::string> missing;
    for (const auto& name : names)
        if (!IsFileExist(name)) missing.push_back(name);
    return missing;
}

std::optional<std::string> FileUtils::GetFileData(std::string_view name) const {
    std::string path = FullPathForFilename(name);
    if (path.empty()) {
        // The view need not end in a null character, so its length is passed along.
        DebugLog("asset not found: %.*s", static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DebugLog("asset cannot be read: %s", path.c_str());
        return std::nullopt;
    }
    std::ostringstream content;
    // An empty file yields an empty string, not nullopt, so callers can tell it from a missing
    // one.
    content << in.rdbuf();
    return std::move(content).str();
}

}  // namespace engine
