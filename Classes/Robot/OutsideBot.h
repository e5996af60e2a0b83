// The bot protocol: how a program outside the game plays a seat. This file is
// the protocol's content only (no process, pipe or file is touched here): what
// a seat is told, in JSON lines, as the hand goes on, what it may choose at a
// decision, and how its answer line is read. The process that carries the
// lines is host/bot (BotProcess, BotSeat).
//
// Lines to the bot, one JSON object each, every one with "type" and "wall"
// (the tiles not yet drawn):
//   start        a hand begins: "seat", "dealer", "rules", "hand" (the
//                seat's concealed tiles), "drawn" (the dealer's fourteenth, or
//                null)
//   missing_suit a seat declared its missing suit: "seat", "suit"
//   draw         a seat drew: "seat", and "tile" for the bot's own draws only
//   discard      "seat", "tile"
//   pung, kong   a claim or a kong: "seat", "tile", "from", and for a kong
//                "kind" (exposed, concealed, added)
//   win          "seat", "tile", "self_drawn", "from" (the discarder, or null),
//                "fan"
//   end          the hand is over: "reason" (win or wall), "scores", "hands"
//                (every seat's concealed tiles, laid open)
//   decide       the bot must choose: "id", "kind" (missing_suit, turn, claim),
//                "hand", "drawn", "melds", for a claim "tile" and "from", and
//                "candidates", a list of moves
// The bot answers a decide line with one line {"id": ID, "choice": K}, K the
// index of its move in "candidates". Tiles are written "5m" (m characters,
// s bamboos, p dots), suits "m", "s", "p".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"

namespace outside_bot {

// The longest answer line read (without its newline); a longer one is refused.
constexpr std::size_t kMaxAnswerBytes = 4096;

// One move the seat may choose, as the rules engine takes it and as the bot reads it.
struct Candidate {
    RelayMove move;
    nlohmann::ordered_json shown;  // the candidate as the decide line lists it
};

struct Question {
    std::uint8_t seat = INVALID_CHAIR;
    std::string kind;  // "missing_suit", "turn", "claim"; empty when the seat has nothing to decide
    std::vector<Candidate> candidates;
};

// What the rules engine would take from `seat` now: every distinct move, in
// a fixed order (missing suits m, s, p; a win, kongs, then one discard per
// distinct tile, ascending; pass, pung, kong, win).
Question OpenQuestion(const CGameLogical& logic, std::uint8_t seat);

// The lines one seat is told, built from the rules engine's records. It
// keeps the public state of the last look, so that every change after a
// command becomes its events, in the order they happen in a step:
// declarations, the discard, melds, wins, the draw, the end.
class Feed {
public:
    // The start line of a hand dealt on `logic`, for `seat`.
    std::string Start(const CGameLogical& logic, std::uint8_t seat);
    // The event lines of the command just taken.
    std::vector<std::string> Events(const CGameLogical& logic, const RelayMove& taken);
    // The decide line of `question`.
    std::string Decide(const CGameLogical& logic, std::uint64_t id, const Question& question) const;

private:
    struct Look {
        std::uint8_t wallPosition = 0;
        std::int32_t phase = PhaseNone;
        std::uint8_t robSeat = INVALID_CHAIR;  // the seat whose added kong is being answered
        std::array<bool, GAME_PLAYER> declared{};
        std::array<bool, GAME_PLAYER> won{};
        std::array<STAND_CARD, GAME_PLAYER> melds{};
    };
    static Look LookAt(const CGameLogical& logic);
    std::uint8_t seat_ = 0;
    Look last_;
};

enum class AnswerStatus {
    Chosen,         // a candidate was chosen
    Stale,          // an answer to an earlier question (already decided): ignored
    NotJson,        // not one JSON value, or longer than kMaxAnswerBytes
    Malformed,      // not exactly {"id": integer, "choice": integer}
    WrongId,        // an id that was never asked
    NotACandidate,  // a choice outside the candidates
};

struct Answer {
    AnswerStatus status = AnswerStatus::NotJson;
    std::size_t choice = 0;
};

// Reads one answer line (without its newline) to question `id` with
// `candidates` moves.
Answer ReadAnswer(std::string_view line, std::uint64_t id, std::size_t candidates);

// "5m"; "?" for no tile.
std::string TileName(std::uint8_t tile);

}  // namespace outside_bot
