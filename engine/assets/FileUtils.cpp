#include "engine/assets/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {
namespace fs = std::filesystem;

FileUtils& FileUtils::Instance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : searchPaths_(DefaultSearchPaths()) {}

std::vector<std::string> FileUtils::DefaultSearchPaths() {
    std::vector<std::string> paths;
    if (const char* env = std::getenv("XUEZHAN_ASSET_DIR"); env && *env) {
        std::string_view rest(env);
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string_view part = rest.substr(0, colon);
            if (!part.empty()) paths.emplace_back(part);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    paths.emplace_back(XUEZHAN_GENERATED_ASSETS);
    paths.emplace_back(XUEZHAN_SOURCE_RESOURCES);
    return paths;
}

void FileUtils::SetSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::AddSearchPath(std::string path, bool front) {
    if (front) searchPaths_.insert(searchPaths_.begin(), std::move(path));
    else searchPaths_.push_back(std::move(path));
}

void FileUtils::ResetSearchPaths() { searchPaths_ = DefaultSearchPaths(); }

std::string FileUtils::FullPathForFilename(std::string_view name) const {
    if (name.empty()) return {};
    std::error_code error;
    fs::path asked(name);
    if (asked.is_absolute()) return fs::is_regular_file(asked, error) ? asked.string() : std::string();
    for (const std::string& folder : searchPaths_) {
        fs::path candidate = fs::path(folder) / asked;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    return {};
}

bool FileUtils::IsFileExist(std::string_view name) const { return !FullPathForFilename(name).empty(); }

std::optional<std::string> FileUtils::GetFileData(std::string_view name) const {
    std::string path = FullPathForFilename(name);
    if (path.empty()) {
        DebugLog("asset not found: %.*s", static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DebugLog("asset cannot be read: %s", path.c_str());
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

}  // namespace engine
