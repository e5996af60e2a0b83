// xuezhan-cli arena: whole hands with outside bots and our levels at the four
// seats, checked and summed up as simulate does; each worker thread runs its
// own process of every bot.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "host/bot/BotSeat.h"
#include "tools/cli/Commands.h"
#include "tools/cli/RunOptions.h"
#include "tools/cli/RunSummary.h"
#include "tools/cli/Simulate.h"

namespace {

constexpr const char* kUsage =
    "usage: xuezhan-cli arena [--seat N=CMD | --seat N=level:L ...] [--hands H] [--seed S] [--threads T]\n"
    "                         [--bot-timeout MS] [--record DIR] [--shard K/N] [--no-timing]\n"
    "                         [--missing-suit] [--three-fan] [--no-self-draw-base] [--contract] [--feature P/Q]\n"
    "  --seat N=CMD         seat N (0 to 3) is played by the outside bot CMD, a program and its arguments\n"
    "                       (split at spaces; '...' and \"...\" group, a backslash keeps the next character;\n"
    "                       no shell); it speaks the bot protocol on its standard input and output\n"
    "  --seat N=level:L     seat N is played by our AI level L (0 to 6); seats not named play level 4\n"
    "  --hands H            hands to play (default 1000)\n"
    "  --seed S             run seed (default 1); hand k plays with the seed it has in simulate\n"
    "  --threads T          worker threads (default 1; 0 uses every core), each with its own bot processes\n"
    "  --bot-timeout MS     a bot's time for one answer (default 1000); a late answer, one that is not a\n"
    "                       candidate, and every decision after a bot has gone get the level-4 robot's choice\n"
    "  --record DIR         write every hand as DIR/hand-K.json (K the hand number), for xuezhan-cli replay\n"
    "  --shard K/N, --no-timing, and the rule options: as for xuezhan-cli simulate\n"
    "Exit status: 0 no violation, 1 a violation (reports on standard error), 2 bad arguments or a bot that\n"
    "does not start. Fallbacks are counted in the summary and listed on standard error.";

// Adds the pointer to --help and returns the status for bad arguments, for use as return Bad(...).
int Bad(const std::string& message) {
    std::fprintf(stderr, "xuezhan-cli arena: %s (xuezhan-cli arena --help)\n", message.c_str());
    return 2;
}

// The command is kept as typed for messages and the summary, while argv holds the same text split
// into words, which is what starts a process.
struct SeatBot {
    std::string command;
    std::vector<std::string> argv;
};

// The bots of one worker thread, and the record of the hand it plays.
struct Team {
    // Owns the bot processes; the relay is handed plain pointers. An empty entry means that the
    // seat has no bot, or that its bot failed to start in this thread.
    std::array<std::unique_ptr<bot_host::BotSeat>, GAME_PLAYER> seats;
    // The relay holds a pointer to this vector from SetUp to Finished, so the Team must not move
    // in memory during a hand.
    std::vector<RelayMove> journal;
    std::vector<int> wall;
    int dealer = 0;
    std::uint64_t hand = 0;
};

// One object serves all worker threads. Each thread works on its own Team, found by thread id, so
// playing a hand needs no lock; the mutex guards the map of teams and the flag for failed
// recording. SetUp comes before a hand and Finished after it, both on the thread that plays it,
// and Finish comes once when the whole run is over.
class ArenaHooks : public simulate::HandHooks {
public:
    // The bots are copied, but options is kept by reference, so the caller's object must outlive
    // this one.
    ArenaHooks(const std::array<std::optional<SeatBot>, GAME_PLAYER>& bots, std::chrono::milliseconds limit,
               std::string recordDir, const simulate::Options& options)
        : bots_(bots), limit_(limit), recordDir_(std::move(recordDir)), options_(options) {}

    void SetUp(std::uint64_t hand, CGameLogical& logic, RobotRelay& relay) override {
        Team& team = ThisThreadsTeam();
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            // Seats without a running bot are left alone here and stay with the level set for them
            // in the options.
            if (team.seats[seat]) relay.SetOutside(seat, team.seats[seat].get());
        }
        // Every command is kept: the hand's replay file, for --record and
        // for a violation report (the bots' moves are not the robots').
        team.journal.clear();
        relay.SetJournal(&team.journal);
        // The wall, dealer and hand number are copied now because Replay gets no logic object and
        // may be called after play has changed it.
        team.wall.assign(logic.GetCardBuf(), logic.GetCardBuf() + ALL_CARD_COUNT);
        team.dealer = logic.m_nBanker;
        team.hand = hand;
    }

    void Finished(std::uint64_t hand, CGameLogical&, RobotRelay& relay) override {
        // This comes before the early return, so the relay loses its pointer to the journal even
        // when nothing is recorded.
        relay.SetJournal(nullptr);
        if (recordDir_.empty()) return;
        const std::filesystem::path path = std::filesystem::path(recordDir_) / ("hand-" + std::to_string(hand) + ".json");
        std::ofstream out(path);
        out << Replay().dump() << "\n";
        // One test after the write covers the opening too: a stream that failed to open stays in
        // its failed state and the output does nothing. Only the first failure of the run is
        // printed, whichever thread meets it, and play goes on.
        if (!out) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!recordFailed_) std::fprintf(stderr, "xuezhan-cli arena: cannot write %s\n", path.string().c_str());
            recordFailed_ = true;
        }
    }

    // Reads the calling thread's Team, so it must run on the thread that played the hand and
    // before that thread's next SetUp empties the journal.
    nlohmann::ordered_json Replay() override {
        Team& team = ThisThreadsTeam();
        nlohmann::ordered_json scenario;
        scenario["about"] = "xuezhan-cli arena, seed " + std::to_string(options_.seed) + ", hand " + std::to_string(team.hand);
        // The last rule is stored the other way round: with --contract, everyone_pays_kongs is
        // false.
        scenario["options"] = {{"missing_suit", options_.missingSuit},
                               {"three_fan", options_.threeFan},
                               {"self_draw_adds_base", options_.selfDrawAddsBase},
                               {"everyone_pays_kongs", !options_.contract}};
        scenario["dealer"] = team.dealer;
        scenario["wall"] = team.wall;
        nlohmann::ordered_json commands = nlohmann::ordered_json::array();
        // Each move becomes an array of three numbers, in the order the relay noted them; a replay
        // depends on that order.
        for (const RelayMove& move : team.journal) commands.push_back({move.seat, move.command, move.byte0});
        scenario["commands"] = commands;
        return scenario;
    }

    // Every team's counts per seat, and the problems seen (stops the bots).
    run_summary::Arena Finish() {
        run_summary::Arena arena;
        // Call this only after the workers have stopped: clearing the map below destroys the Teams
        // that ThisThreadsTeam handed out by reference, and the lock does not protect those
        // references.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, team] : teams_) {
            for (std::size_t seat = 0; seat < GAME_PLAYER; ++seat) {
                if (!team->seats[seat]) continue;
                const bot_host::BotSeat& bot = *team->seats[seat];
                const bot_host::BotCounts& c = bot.Counts();
                // Every worker has its own process for the same seat, so the counts are added up.
                // Two workers with 500 and 480 decisions at seat 2 give 980 in the summary.
                run_summary::ArenaSeat& a = arena[seat];
                a.decisions += c.decisions;
                a.late += c.late;
                a.invalid += c.invalid;
                a.gone += c.gone;
                if (c.Fallbacks()) {
                    std::fprintf(stderr, "xuezhan-cli arena: %s: %llu fallback(s) in %llu decisions\n", bot.Name().c_str(),
                                 static_cast<unsigned long long>(c.Fallbacks()),
                                 static_cast<unsigned long long>(c.decisions));
                    for (const std::string& problem : bot.Problems()) std::fprintf(stderr, "  %s\n", problem.c_str());
                }
            }
        }
        // The counts and problems must be read before this point, since the bots go with their
        // teams.
        teams_.clear();
        for (std::size_t seat = 0; seat < GAME_PLAYER; ++seat) {
            // The name comes from the settings and not from the teams, so a seat is still named
            // when no hand was played or its bot did not start in a worker.
            if (bots_[seat]) arena[seat].bot = bots_[seat]->command;
        }
        return arena;
    }

private:
    // Finds the calling thread's Team and starts its bots on the first call. The lock is held
    // during the start, so workers start their bots one after another. The reference stays good
    // after the lock is released, because the map holds pointers and a Team does not move when
    // other threads add theirs.
    Team& ThisThreadsTeam() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::unique_ptr<Team>& team = teams_[std::this_thread::get_id()];
        if (team) return *team;
        team = std::make_unique<Team>();
        // The lookup above has already added this thread's entry, so the size counts it: the first
        // thread to arrive is worker 1, the second worker 2. The number goes into the bot's name
        // unless exactly one thread was asked for.
        const std::size_t worker = teams_.size();
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (!bots_[seat]) continue;
            bot_host::BotSeat::Settings settings;
            settings.argv = bots_[seat]->argv;
            settings.name = "seat " + std::to_string(seat) + (options_.threads != 1 ? ", worker " + std::to_string(worker) : "");
            settings.limit = limit_;
            settings.waitSlice = limit_;
            std::string error;
            team->seats[seat] = bot_host::BotSeat::Start(std::move(settings), &error);
            // It started once before the run; should it fail now, the seat
            // plays our level 4 alone and the summary shows no bot decisions.
            if (!team->seats[seat]) std::fprintf(stderr, "xuezhan-cli arena: seat %d: %s\n", seat, error.c_str());
        }
        return *team;
    }

    std::array<std::optional<SeatBot>, GAME_PLAYER> bots_;
    std::chrono::milliseconds limit_;
    // Empty when hands are not to be recorded.
    std::string recordDir_;
    const simulate::Options& options_;
    std::mutex mutex_;
    std::map<std::thread::id, std::unique_ptr<Team>> teams_;
    // Shared by all workers; read and set under mutex_.
    bool recordFailed_ = false;
};

}  // namespace

// Reads the arguments, tries every bot once, narrows the run to its shard if one is given, plays
// the hands and prints the summary. The JSON goes to standard output and all messages to standard
// error, so the output can be piped.
int RunArena(int argc, char** argv) {
    using run_options::ParseNumber;
    simulate::Options options;
    std::array<std::optional<SeatBot>, GAME_PLAYER> bots;
    run_options::RunExtras extras;
    unsigned timeoutMs = 1000;
    std::string recordDir;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view text;
        // Takes the next argument and moves i past it, or answers false at the end of the
        // arguments and leaves the target unchanged. ParseRunOption gets the same function, so
        // shared options also advance this loop.
        auto value = [&](std::string_view* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::puts(kUsage);
            return 0;
        } else if (arg == "--seat") {
            // The length test stands before the characters are read. Three is the shortest valid
            // form, as in 2=x, which also rules out an empty command.
            if (!value(&text) || text.size() < 3 || text[1] != '=' || text[0] < '0' || text[0] > '3')
                return Bad("--seat needs N=CMD or N=level:L with N from 0 to 3");
            const std::size_t seat = static_cast<std::size_t>(text[0] - '0');
            const std::string_view what = text.substr(2);
            if (what.rfind("level:", 0) == 0) {
                // For 2=level:5, what is "level:5" and the part after its six-character prefix,
                // "5", is parsed straight into the entry for seat 2.
                if (!run_options::ParseAILevel(what.substr(6), &options.ai[seat]))
                    return Bad("--seat " + engine::QuoteForLine(text) + ": the level must be " +
                               run_options::AILevelWanted());
                // The last --seat for a seat counts, so a level given after a bot command takes
                // the bot away again.
                bots[seat].reset();
            } else {
                std::string error;
                std::optional<std::vector<std::string>> words = bot_host::SplitCommand(what, &error);
                if (!words) return Bad("--seat " + engine::QuoteForLine(text) + ": " + error);
                bots[seat] = SeatBot{std::string(what), std::move(*words)};
                options.ai[seat] = 4;  // the fallback
            }
        } else if (arg == "--bot-timeout") {
            if (!value(&text) || !ParseNumber<unsigned>(text, &timeoutMs, 1, 600'000))
                return Bad("--bot-timeout needs milliseconds, 1 to 600000");
        } else if (arg == "--record") {
            if (!value(&text) || text.empty()) return Bad("--record needs a folder");
            recordDir = std::string(text);
            std::error_code error;
            std::filesystem::create_directories(recordDir, error);
            // The folder itself is tested, not the result of create_directories, which also
            // answers false when the folder already exists.
            if (!std::filesystem::is_directory(recordDir, error)) return Bad("--record: cannot make the folder " + engine::QuoteForLine(recordDir));
        } else {
            std::string error;
            // Anything not handled above goes to the parser for the common run options; an
            // argument unknown there too ends the command.
            switch (run_options::ParseRunOption(arg, value, options, extras, &error)) {
                case run_options::Parsed::Taken: break;
                case run_options::Parsed::Bad: return Bad(error);
                case run_options::Parsed::NotARunOption: return Bad(run_options::UnknownArgument(arg));
            }
        }
    }
    engine::SetLogToStandardError(false);

    // Every bot must start before any hand is played.
    for (std::size_t seat = 0; seat < GAME_PLAYER; ++seat) {
        if (!bots[seat]) continue;
        std::string error;
        // A trial start only: the result is not kept, and the hands are played by processes that
        // each worker starts for itself. A wrong command is thus reported as a bad argument
        // instead of turning into fallbacks during the run.
        if (!bot_host::BotProcess::Start(bots[seat]->argv, "seat " + std::to_string(seat), &error))
            return Bad("--seat " + engine::QuoteForLine(std::to_string(seat) + "=" + bots[seat]->command) + ": " + error);
    }

    const std::optional<run_summary::Shard>& shard = extras.shard;
    const bool timing = extras.timing;
    // The size of the whole run must be saved here, because the next statement replaces
    // options.hands with the shard's share.
    run_summary::Part part{options.hands, {}, shard.has_value()};
    if (shard) std::tie(options.firstHand, options.hands) = run_summary::ShardHands(part.runHands, *shard);
    // The second number is one past the last hand: a shard of 250 hands starting at 500 is noted
    // as 500 and 750.
    part.blocks.emplace_back(options.firstHand, options.firstHand + options.hands);

    // The hooks refer to options and options points back to the hooks, so both must live until the
    // run and the printing are done.
    ArenaHooks hooks(bots, std::chrono::milliseconds(timeoutMs), recordDir, options);
    options.hooks = &hooks;
    std::vector<std::string> reports;
    // A shard can be left with no hands; Run is then skipped and an empty summary is printed.
    const simulate::Summary summary = options.hands ? simulate::Run(options, &reports) : simulate::Summary{};
    const run_summary::Arena arena = hooks.Finish();
    for (const std::string& report : reports) std::fprintf(stderr, "violation: %s\n", report.c_str());
    // There can be fewer reports than hands with violations: 12 violations and 10 reports print 2
    // more. The comparison also keeps the unsigned subtraction from wrapping.
    if (summary.tally.invariantViolations > reports.size())
        std::fprintf(stderr, "(%llu more hands with violations not shown)\n",
                     static_cast<unsigned long long>(summary.tally.invariantViolations - reports.size()));
    std::printf("%s\n", run_summary::Print(options, summary, part, timing, &arena).dump(2).c_str());
    return summary.tally.invariantViolations ? 1 : 0;
}
