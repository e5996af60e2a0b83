/*
 * Reads the bot options and turns them into running BotSeats that the table reaches through
 * TableSession. Parsing checks and stores one command per seat; Start splits it, launches the bot
 * and publishes a raw pointer; the destructor withdraws the pointers before seats_ frees the bots.
 * This object owns the seats, so it has to outlive any table tick that uses them. The arrays are
 * indexed by seat number, and slot 0 stays empty.
 */
#include "host/desktop/DesktopBots.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "Classes/Layer/TableSession.h"
#include "engine/base/Log.h"

namespace desktop {

bool ParseBotOption(int argc, char** argv, int& i, BotOptions& options, std::string& error) {
    const std::string_view arg = argv[i];
    if (arg != "--bot" && arg != "--bot-timeout") return false;
    if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return true;
    }
    const std::string_view text = argv[++i];
    if (arg == "--bot") {
        // For "2=./bot -v" the seat is the character '2' and the command is everything from index
        // 2, "./bot -v". At least three characters are needed, so "2=" alone is refused.
        if (text.size() < 3 || text[1] != '=' || text[0] < '1' || text[0] > '3') {
            error = "--bot wants N=CMD with N from 1 to 3, not '" + std::string(text) + "'";
            return true;
        }
        std::string splitError;
        // The words are thrown away here; the split just finds an empty command or an open quote
        // while the option can still be named in the message.
        if (!bot_host::SplitCommand(text.substr(2), &splitError)) {
            error = "--bot " + std::string(text) + ": " + splitError;
            return true;
        }
        // A second --bot for the same seat replaces the first.
        options.commands[static_cast<std::size_t>(text[0] - '0')] = std::string(text.substr(2));
        return true;
    }
    long ms = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // from_chars stops at the first character it cannot use, so "250ms" gives 250 with end at the
    // 'm' and is refused by the second test.
    if (failed != std::errc() || end != text.data() + text.size() || ms < 1 || ms > 600000) {
        error = "--bot-timeout wants milliseconds from 1 to 600000, not '" + std::string(text) + "'";
        return true;
    }
    options.limit = std::chrono::milliseconds(ms);
    return true;
}

const char* BotUsage() {
    return "  --bot N=CMD      seat N (1 to 3) is played by the outside bot CMD (the bot protocol of\n"
           "                   xuezhan-cli arena; split at spaces, quotes group, no shell)\n"
           "  --bot-timeout MS the bot's time for one answer (default 1000); after it, our robot's move\n";
}

bool DesktopBots::Start(const BotOptions& options, bool headless, std::string& error) {
    for (std::size_t seat = 1; seat < seats_.size(); ++seat) {
        if (!options.commands[seat]) continue;
        bot_host::BotSeat::Settings settings;
        // Dereferenced without a test because ParseBotOption has already split this text once;
        // options filled in another way must hold commands that split.
        settings.argv = *bot_host::SplitCommand(*options.commands[seat], nullptr);
        settings.name = "seat " + std::to_string(seat);
        settings.limit = options.limit;
        // Headless, the slice equals the limit, so one Decide call sees the question through. In a
        // window a limit of 1000 gives a slice of 8 ms, and a limit of 5 gives 5.
        settings.waitSlice = headless ? options.limit : std::min(options.limit, std::chrono::milliseconds(8));
        std::string startError;
        seats_[seat] = bot_host::BotSeat::Start(std::move(settings), &startError);
        if (!seats_[seat]) {
            error = "--bot " + std::to_string(seat) + "=" + *options.commands[seat] + ": " + startError;
            // Bots started for lower seats stay seated until the destructor takes them out.
            return false;
        }
        TableSession::Current().outsideSeats[seat] = seats_[seat].get();
        commands_[seat] = *options.commands[seat];
        engine::DebugLog("bot: seat %zu is played by %s", seat, options.commands[seat]->c_str());
    }
    return true;
}

nlohmann::json DesktopBots::DumpState() const {
    nlohmann::json bots = nlohmann::json::array();
    for (std::size_t seat = 1; seat < seats_.size(); ++seat) {
        // Empty seats are left out, so an entry is found by its "seat" value and not by its
        // position.
        if (!seats_[seat]) continue;
        const bot_host::BotCounts& c = seats_[seat]->Counts();
        bots.push_back({{"seat", seat},
                        {"command", commands_[seat]},
                        {"decisions", c.decisions},
                        {"late", c.late},
                        {"invalid", c.invalid},
                        {"gone", c.gone},
                        {"ended", seats_[seat]->Ended()}});
    }
    return bots;
}

DesktopBots::~DesktopBots() {
    for (std::size_t seat = 1; seat < seats_.size(); ++seat) {
        if (!seats_[seat]) continue;
        // Withdrawn here because the BotSeat is destroyed after this body, together with seats_,
        // and the session's pointer would then dangle.
        TableSession::Current().outsideSeats[seat] = nullptr;
        const bot_host::BotCounts& c = seats_[seat]->Counts();
        engine::DebugLog("bot: seat %zu: %llu decisions, %llu fallbacks", seat,
                         static_cast<unsigned long long>(c.decisions), static_cast<unsigned long long>(c.Fallbacks()));
        if (!c.Fallbacks()) continue;
        std::fprintf(stderr, "xuezhan: the bot at seat %zu got our robot's move %llu time(s) in %llu decisions "
                             "(%llu late, %llu not a candidate, %llu after it had gone)\n",
                     seat, static_cast<unsigned long long>(c.Fallbacks()), static_cast<unsigned long long>(c.decisions),
                     static_cast<unsigned long long>(c.late), static_cast<unsigned long long>(c.invalid),
                     static_cast<unsigned long long>(c.gone));
        // Holds at most the first five problems, so there can be fewer lines than fallbacks
        // counted above.
        for (const std::string& problem : seats_[seat]->Problems()) std::fprintf(stderr, "  %s\n", problem.c_str());
    }
}

}  // namespace desktop
