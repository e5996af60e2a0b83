// The desktop game's main(): options, then the SDL backend's frame loop.
//
//   xuezhan                          opens the window
//   xuezhan --headless [--frames N] [--screenshot FILE.png]
//                                    runs without a display on an offscreen
//                                    surface and saves what the last frame shows
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "host/desktop/DemoScene.h"
#include "host/desktop/HostShell.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fputs("usage: xuezhan [--headless] [--frames N] [--screenshot FILE.png] [--size WxH] [--demo] [--seed N]\n"
               "  --demo    the engine demo instead of the table of four computer players\n"
               "  --seed N  the table's first deal (default: the clock)\n"
               "The desktop host shell (answers the game's requests to the phone's host):\n",
               out);
    std::fputs(desktop::HostShellUsage(), out);
}

}  // namespace

int main(int argc, char** argv) {
    engine::RunOptions options;
    demo::DemoApplication application;
    desktop::HostShellOptions hostOptions;
    application.seed = static_cast<unsigned>(std::time(nullptr));
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (std::string hostError; desktop::ParseHostShellOption(argc, argv, i, hostOptions, hostError)) {
            if (!hostError.empty()) {
                std::fprintf(stderr, "xuezhan: %s\n", hostError.c_str());
                return 2;
            }
            continue;
        }
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "xuezhan: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screenshot") {
            options.screenshotPath = value("--screenshot");
        } else if (arg == "--frames") {
            char* end = nullptr;
            const char* text = value("--frames");
            long frames = std::strtol(text, &end, 10);
            if (*end != '\0' || frames <= 0 || frames > 1000000) {
                std::fprintf(stderr, "xuezhan: --frames wants a positive number, not '%s'\n", text);
                return 2;
            }
            options.frames = static_cast<int>(frames);
        } else if (arg == "--size") {
            const char* text = value("--size");
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "xuezhan: --size wants WIDTHxHEIGHT (64 to 8192), not '%s'\n", text);
                return 2;
            }
            options.width = w;
            options.height = h;
        } else if (arg == "--demo") {
            application.showTable = false;
        } else if (arg == "--seed") {
            char* end = nullptr;
            const char* text = value("--seed");
            unsigned long seed = std::strtoul(text, &end, 10);
            if (*end != '\0' || *text == '-') {
                std::fprintf(stderr, "xuezhan: --seed wants a non-negative number, not '%s'\n", text);
                return 2;
            }
            application.seed = static_cast<unsigned>(seed);
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "xuezhan: unknown option '%s'\n", argv[i]);
            PrintUsage(stderr);
            return 2;
        }
    }
    desktop::DesktopHostShell hostShell(hostOptions);
    hostShell.Install();
    return engine::RunApplication(application, options);
}
