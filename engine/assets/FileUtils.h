// File lookup for assets.
//
// Owns the asset search paths and answers where a named asset lives, whether
// it exists, and its whole content. Asset names are relative paths such as
// "guanka.xml" or "Image/MJ_new/mjtt.plist"; an absolute path is taken as it
// is. The default search order is: every folder of $XUEZHAN_ASSET_DIR
// (colon-separated), the generated assets of the build tree, then the
// hand-written Resources/ folder of the source tree. Calls only the C++
// standard library and the debug log; textures, sheets and fonts sit on top.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& Instance();

    void SetSearchPaths(std::vector<std::string> paths);
    void AddSearchPath(std::string path, bool front = false);
    const std::vector<std::string>& SearchPaths() const { return searchPaths_; }
    void ResetSearchPaths();  // back to the default order

    // Full path of the first match along the search paths; empty when none.
    std::string FullPathForFilename(std::string_view name) const;
    bool IsFileExist(std::string_view name) const;
    // The whole file; nullopt (with a log line) when it is missing or unreadable.
    std::optional<std::string> GetFileData(std::string_view name) const;

    static std::vector<std::string> DefaultSearchPaths();

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
