// File lookup for assets.
//
// Owns the asset search paths and answers where a named asset lives, whether
// it exists, and its whole content. Asset names are relative paths such as
// "guanka.xml" or "Image/MJ_new/mjtt.plist"; an absolute path is taken as it
// is. The default search order needs no path of the machine that built the
// program:
//   1. beside the running program: PROGRAM_DIR/../share/xuezhan, the layout
//      that `cmake --install` makes under any prefix; in a build tree, the
//      folders listed in the file "xuezhan-asset-folders" found in the
//      program's folder or one above it (the build writes it at the top of
//      the build tree: the generated assets and the source's Resources/);
//   2. every folder of $XUEZHAN_ASSET_DIR (colon-separated).
// Calls only the C++ standard library, SDL (the program's folder) and the
// debug log; textures, sheets and fonts sit on top.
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
    // The names of the list that no search path holds, in the list's order.
    std::vector<std::string> MissingFiles(const std::vector<std::string>& names) const;

    static std::vector<std::string> DefaultSearchPaths();
    // The default folders found from a program folder and an $XUEZHAN_ASSET_DIR
    // value (either may be empty); only folders that exist are answered.
    static std::vector<std::string> SearchPathsFor(const std::string& programFolder, std::string_view assetDirVariable);
    // The folder of the running program; empty when the platform cannot tell.
    static std::string ProgramFolder();

    // The name of the file a build tree lists its asset folders in.
    static constexpr const char* kFolderListName = "xuezhan-asset-folders";
    // Where an installed program's assets are, relative to its folder ("../share/xuezhan").
    static const char* InstalledAssets();

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
