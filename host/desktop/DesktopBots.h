// The desktop game's outside bots: --bot N=CMD seats a program speaking the
// bot protocol as the opponent at seat N (1 to 3), --bot-timeout MS gives each
// of its answers that long (default 1000). The bots start with the program and
// stay for every hand it deals; the table asks them on its tick. In a window
// a question waits at most a few milliseconds within a frame and is asked
// again at the next tick until its time is up, so a slow bot never holds the
// frames; headless, on the manual clock, the tick waits for the answer (up to
// the time limit) as it waits for our own robots.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bot/BotSeat.h"

namespace desktop {

struct BotOptions {
    std::array<std::optional<std::string>, 4> commands;  // by seat; seat 0 is the player's
    std::chrono::milliseconds limit{1000};
};

// Takes --bot and --bot-timeout at argv[i] (moving i past a value): true when
// it was one of them; `error` is then set when it was malformed.
bool ParseBotOption(int argc, char** argv, int& i, BotOptions& options, std::string& error);
const char* BotUsage();

// The running bots, seated in TableSession while this lives.
class DesktopBots {
public:
    // Starts every bot; false with `error` set when one cannot start.
    bool Start(const BotOptions& options, bool headless, std::string& error);
    // Takes them out of the table session, reports their fallbacks on
    // standard error, and stops them.
    ~DesktopBots();
    // For the scene dump: per seated bot its command and counts.
    nlohmann::json DumpState() const;

private:
    std::array<std::unique_ptr<bot_host::BotSeat>, 4> seats_;
    std::array<std::string, 4> commands_;
};

}  // namespace desktop
