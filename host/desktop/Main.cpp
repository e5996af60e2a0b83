// The desktop game's main(): options, the log, the asset check, then the SDL
// backend's frame loop.
//
//   xuezhan                          opens the window
//   xuezhan --headless [--frames N] [--screenshot FILE.png]
//                                    runs without a display on an offscreen
//                                    surface and saves what the last frame shows
//   xuezhan --headless --script FILE runs the steps of FILE on the manual clock
//                                    (engine/backend/ScriptRunner.h)
//
// The debug log goes to "xuezhan.log" in the data folder (the previous run's
// is kept as "xuezhan.log.1"), and to standard error as well with --verbose
// or XUEZHAN_LOG=stderr. A problem that stops the game is one plain line on
// standard error and a non-zero exit status.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/FileUtils.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/settings/FolderLock.h"
#include "engine/settings/SettingsStore.h"
#include "host/desktop/DesktopApplication.h"
#include "host/desktop/DesktopBots.h"
#include "host/desktop/DesktopHostShell.h"

namespace {

// Turns the command line into run options, then claims the data folder, opens the log, checks the
// assets, starts the bots, installs the host shell and hands control to the frame loop, whose
// result becomes the exit status. The order matters: the data folder must be settled before it is
// locked, and the lock must be tried before the log in that folder is opened. Option errors leave
// with status 2, and a folder already in use or missing assets with status 1. The helpers check
// numbers strictly and build one-line messages.
constexpr const char* kUsage =
    "usage: xuezhan [--headless] [--frames N] [--screenshot FILE.png] [--size WxH] [--seed N] [--level N]\n"
    "               [--data-dir DIR] [--record DIR] [--script FILE] [--verbose] [--demo]\n"
    "  --headless       no window: an offscreen surface on a manual clock\n"
    "  --frames N       stop after N frames (headless: 120 by default)\n"
    "  --screenshot F   save the last frame as a PNG picture\n"
    "  --seed N         the first deal (default: the clock)\n"
    "  --level N        open level N's table directly (default: the loading screen and the main menu)\n"
    "  --data-dir DIR   the folder of the save file and the log (default: $XUEZHAN_DATA_DIR,\n"
    "                   else $XDG_DATA_HOME/xuezhan, else ~/.local/share/xuezhan)\n"
    "  --record DIR     write every hand played as DIR/hand-N.json\n"
    "  --script FILE    run the JSON steps of FILE headless (exit 0 all ran, 3 a step failed, 2 bad script)\n"
    "  --verbose        the debug log on standard error too (also XUEZHAN_LOG=stderr)\n"
    "  --demo           the engine demo instead of the table\n"
    "The desktop host shell (answers the game's requests to the phone's host):\n";

// Does not return, so callers can use a parsed value right after the check without an else branch.
// std::exit skips the destructors of main's locals, which is fine during parsing because neither
// the folder lock nor the log file exists yet.
[[noreturn]] void BadOption(const std::string& message) {
    std::fprintf(stderr, "xuezhan: %s (see xuezhan --help)\n", message.c_str());
    std::exit(2);
}

// Digits only (a minus first where negative numbers are allowed): no blanks, no plus sign.
bool StrictNumber(std::string_view text, long low, long high, long* value) {
    std::string_view digits = text;
    // A lone "-" leaves digits empty and is refused by the next test. Where low is 0 or more the
    // minus stays in and fails as a non-digit.
    if (low < 0 && !digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // strtol by itself would skip leading blanks, take a plus sign and stop quietly at trailing
    // letters, so the text is checked before it is converted.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // A string_view need not end in a null character, and strtol needs one: the width part of
    // "640x480" is followed in memory by "x480".
    const std::string copy(text);
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it on success, so a value left by an earlier
    // call would make a good number look bad.
    errno = 0;
    *value = std::strtol(copy.c_str(), &end, 10);
    // *value is written even when the answer is false: "9000" against 64 to 8192 leaves 9000
    // there, so callers use it only after true.
    return errno == 0 && *end == '\0' && *value >= low && *value <= high;
}

// Returns only values within low and high, so the ranges passed in main are what let the results
// be cast to int or unsigned without loss.
long NumberOption(const char* option, const char* text, long low, long high) {
    long value = 0;
    if (!StrictNumber(text, low, high, &value)) {
        BadOption(std::string(option) + " wants a number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not " + engine::QuoteForLine(text));
    }
    return value;
}

// One line: what is missing and every place that was searched.
std::string MissingAssetsLine(const std::vector<std::string>& missing) {
    std::string line = "xuezhan: the game's assets are missing (";
    for (size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : "") + missing[i];
    line += "); looked in ";
    const auto& folders = engine::FileUtils::Instance().SearchPaths();
    // With no search folder there is nothing to list, so the line names the places where one would
    // have been found. lexically_normal tidies the path as text only, so the folder need not
    // exist.
    if (folders.empty()) {
        const std::string program = engine::FileUtils::ProgramFolder();
        line += (std::filesystem::path(program) / engine::FileUtils::InstalledAssets()).lexically_normal().string() +
                " and for a build tree's " + engine::FileUtils::kFolderListName + " above " + program +
                ", none found";
    } else {
        for (size_t i = 0; i < folders.size(); ++i) line += (i ? ", " : "") + folders[i];
    }
    // A variable that is set but empty counts as unset and gets the hint instead of an empty
    // value.
    const char* variable = std::getenv("XUEZHAN_ASSET_DIR");
    line += variable && *variable ? "; XUEZHAN_ASSET_DIR=" + std::string(variable)
                                  : "; set XUEZHAN_ASSET_DIR to the folder that holds them";
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    engine::RunOptions options;
    desktop::DesktopApplication application;
    desktop::HostShellOptions hostOptions;
    desktop::BotOptions botOptions;
    application.seed = static_cast<unsigned>(std::time(nullptr));
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // True means the argument was a host option, even a faulty one, so the error text must be
        // looked at before going on. The parser moves i past a separate value itself.
        if (std::string hostError; desktop::ParseHostShellOption(argc, argv, i, hostOptions, hostError)) {
            if (!hostError.empty()) BadOption(hostError);
            continue;
        }
        if (std::string botError; desktop::ParseBotOption(argc, argv, i, botOptions, botError)) {
            if (!botError.empty()) BadOption(botError);
            continue;
        }
        // Moves i onto the value, and the loop's own ++i then steps past it. Each call consumes
        // one argument, so an option calls it once.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) BadOption(std::string(what) + " needs a value");
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screenshot") {
            options.screenshotPath = value("--screenshot");
        } else if (arg == "--frames") {
            options.frames = static_cast<int>(NumberOption("--frames", value("--frames"), 1, 10000000));
        } else if (arg == "--size") {
            const std::string_view text = value("--size");
            // For "1280x720" x is 4, giving "1280" and "720". Only the first x splits, so
            // "1280x720x2" fails because "720x2" is not all digits.
            const std::size_t x = text.find('x');
            long w = 0, h = 0;
            if (x == std::string_view::npos || !StrictNumber(text.substr(0, x), 64, 8192, &w) ||
                !StrictNumber(text.substr(x + 1), 64, 8192, &h)) {
                BadOption("--size wants WIDTHxHEIGHT (64 to 8192), not " + engine::QuoteForLine(text));
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--demo") {
            application.showTable = false;
        } else if (arg == "--seed") {
            application.seed = static_cast<unsigned>(NumberOption("--seed", value("--seed"), 0, 4294967295L));
        } else if (arg == "--level") {
            application.level = static_cast<int>(NumberOption("--level", value("--level"), 1, 1000));
        } else if (arg == "--script") {
            options.scriptPath = value("--script");
            if (options.scriptPath.empty()) BadOption("--script wants a file");
            options.headless = true;  // scripts run on the manual clock
        } else if (arg == "--record") {
            application.recordFolder = value("--record");
            std::error_code error;
            // The result is not used, since create_directories also answers false for a folder
            // that already exists; the is_directory test below decides. The error_code overloads
            // keep a file system failure from throwing.
            std::filesystem::create_directories(application.recordFolder, error);
            if (application.recordFolder.empty() || !std::filesystem::is_directory(application.recordFolder, error))
                BadOption("--record: cannot make the folder " + engine::QuoteForLine(application.recordFolder));
        } else if (arg == "--data-dir") {
            const char* folder = value("--data-dir");
            if (!*folder) BadOption("--data-dir wants a folder");
            // Overwrites an inherited value, so the option beats the environment. It has to happen
            // before DataFolder() is asked, after the loop.
            setenv("XUEZHAN_DATA_DIR", folder, 1);
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            // Answers as soon as it is reached, before the lock and the log, but options to its
            // left have already taken effect: a bad one exits with 2 first, and --record has made
            // its folder.
            std::fputs(kUsage, stdout);
            std::fputs(desktop::BotUsage(), stdout);
            std::fputs(desktop::HostShellUsage(), stdout);
            return 0;
        } else {
            BadOption("unknown option " + engine::QuoteForLine(arg));
        }
    }

    // One game per data folder: a second one says so and leaves the store,
    // the log and everything else in the folder as they are.
    const std::string dataFolder = engine::SettingsStore::DataFolder();
    std::string lockProblem;
    bool held = false;
    // The result has three cases: a lock, held by another game (stop), or no lock for some other
    // reason (play on, and log it below). The pointer stays in main's scope so that it lasts for
    // the whole run.
    std::unique_ptr<engine::FolderLock> folderLock = engine::FolderLock::TryLock(dataFolder, &lockProblem, &held);
    if (!folderLock && held) {
        const std::string line = "another game is running on the data folder " + dataFolder + " (" + lockProblem +
                                 "); this one exits";
        std::fprintf(stderr, "xuezhan: %s\n", line.c_str());
        if (!options.headless) engine::ShowProblemDialog("xuezhan", "另一个游戏正在运行 (" + line + ")");
        return 1;
    }

    // The variable can only switch the output on; another value does not cancel --verbose.
    if (const char* log = std::getenv("XUEZHAN_LOG"); log && std::string_view(log) == "stderr") verbose = true;
    engine::SetLogToStandardError(verbose);
    const std::string logPath = (std::filesystem::path(dataFolder) / "xuezhan.log").string();
    std::string logError;
    // Opened only once the lock question is settled, so a second game has left before it could
    // touch the running game's log. A failure here is logged and the game goes on.
    std::unique_ptr<engine::LogFile> logFile = engine::LogFile::Open(logPath, &logError);
    if (!logFile) engine::DebugLog("the log file %s cannot be written: %s", logPath.c_str(), logError.c_str());
    // Held back until now so that the message can reach the log set up above.
    if (!folderLock) engine::DebugLog("the data folder is not locked against a second game: %s", lockProblem.c_str());

    if (application.showTable) {
        const auto missing = engine::FileUtils::Instance().MissingFiles(desktop::DesktopApplication::RequiredAssets());
        if (!missing.empty()) {
            // The line goes through "%s" because it holds folder names, where a percent sign would
            // otherwise be read as a format.
            engine::ReportProblem("%s", MissingAssetsLine(missing).c_str());
            return 1;
        }
    }
    desktop::DesktopBots bots;
    if (std::string botError; !bots.Start(botOptions, options.headless, botError)) {
        engine::ReportProblem("xuezhan: %s", botError.c_str());
        return 2;
    }
    desktop::DesktopHostShell hostShell(hostOptions);
    hostShell.Install();
    // Both hooks refer to locals of main by reference, so they may run only while the shell and
    // the bots exist. The application is declared earlier and is therefore destroyed after them.
    application.SetDumpHook("host", [&hostShell](nlohmann::json& dump) { dump["host"] = hostShell.DumpState(); });
    application.SetDumpHook("bots", [&bots](nlohmann::json& dump) { dump["bots"] = bots.DumpState(); });
    return engine::RunApplication(application, options);
}
