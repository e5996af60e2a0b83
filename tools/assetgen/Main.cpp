// xuezhan-assetgen: writes every generated asset of the game below one folder.
//
//     xuezhan-assetgen --out build/assets [--resources Resources] [--no-sound]
//
// The level names of the pictures come from Resources/guanka.xml when given.
// Pictures are drawn on the main thread while a pool of worker threads makes
// the sounds (each sound is an independent chain of espeak-ng, sox and lame,
// or synthesis and lame). The output depends on nothing but this program and
// the installed fonts and voice data: no clock, fixed seeds, no tags.
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Sounds.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: xuezhan-assetgen --out DIR [--resources DIR] [--no-sound]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, resources;
    bool sound = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc) resources = argv[++i];
        else if (std::strcmp(argv[i], "--no-sound") == 0) sound = false;
        else return Usage();
    }
    if (out.empty()) return Usage();
    std::filesystem::create_directories(out);

    std::vector<assetgen::Job> jobs;
    if (sound) jobs = assetgen::SoundJobs(out);
    std::atomic<size_t> next{0};
    std::mutex errorsMutex;
    std::vector<std::string> errors;
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers && !jobs.empty(); ++w) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) {
                try {
                    jobs[i]();
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> lock(errorsMutex);
                    errors.push_back(e.what());
                }
            }
        });
    }

    try {
        if (!resources.empty()) assetgen::ReadLevelNames(resources + "/guanka.xml");
        using assetgen::Sheet;
        Sheet table("Image/MJ_new/mjtt");
        assetgen::AddTiles(table);
        assetgen::AddTableFrames(table);
        assetgen::AddAvatars(table);
        assetgen::AddDialogButtons(table);
        assetgen::AddPauseFrames(table);
        assetgen::AddReplayFrames(table);
        assetgen::AddSettingsFrames(table);
        table.Write(out);

        Sheet chat("Image/Net/Chat/chat");
        assetgen::AddEmoticons(chat);
        assetgen::AddSmallAvatars(chat);
        assetgen::AddPortraits(chat);
        chat.Write(out);

        Sheet menu("Image/Menu_new/menu");
        assetgen::AddMainMenuFrames(menu);
        assetgen::AddSettingsFrames(menu);
        assetgen::AddDialogButtons(menu);
        assetgen::AddAvatars(menu);
        menu.Write(out);

        Sheet levels("Image/GK_new/guanka");
        assetgen::AddLevelMapFrames(levels);
        assetgen::AddDialogButtons(levels);
        levels.Write(out);

        assetgen::WriteScreens(out);
        assetgen::WriteNumberFont(out);
        assetgen::WriteContactSheet(out, {&table, &chat, &menu, &levels});
        assetgen::WriteTablePreview(out, table, chat);
        assetgen::WriteScreenPreviews(out, menu, levels);
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(errorsMutex);
        errors.push_back(e.what());
    }

    for (auto& t : pool) t.join();
    std::filesystem::remove_all(out + "/.work");
    for (const auto& e : errors) std::fprintf(stderr, "xuezhan-assetgen: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
