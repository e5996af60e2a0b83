/*
 * Turns the state of a running hand into JSON lines for one seat, lists the moves that seat may
 * make, and reads back the index it picks. Start comes first and stores a snapshot of the public
 * state; after a command is applied, Events compares the new state with that snapshot, emits a
 * line per change and replaces the snapshot. OpenQuestion works out the moves from the rules
 * state, Decide prints them, and ReadAnswer yields an index into that same list, so the question
 * has to be kept until its answer is read.
 */
#include "Classes/Robot/OutsideBot.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Classes/Logic/TileNotation.h"
#include "engine/base/JsonDepth.h"

namespace outside_bot {
namespace {

using Json = nlohmann::ordered_json;

// The position is capped at ALL_CARD_COUNT, so a count past the end of the wall gives 0 and not a
// negative number.
int WallLeft(const CGameLogical& logic) { return ALL_CARD_COUNT - std::min<int>(logic.m_nCountAllot, ALL_CARD_COUNT); }

int WallLeft(std::uint8_t position) { return ALL_CARD_COUNT - std::min<int>(position, ALL_CARD_COUNT); }

// The JSON type keeps insertion order, so "type" and "wall" lead the line and later fields follow
// in the order they are set.
Json Line(int wall, const char* type) {
    Json line;
    line["type"] = type;
    line["wall"] = wall;
    return line;
}

Json Line(const CGameLogical& logic, const char* type) { return Line(WallLeft(logic), type); }

Json TileOrNull(std::uint8_t tile) { return tile <= MAX_CARD_CODE ? Json(TileName(tile)) : Json(nullptr); }

Json SeatOrNull(std::uint8_t seat) { return seat < GAME_PLAYER ? Json(seat) : Json(nullptr); }

std::string SuitName(std::uint8_t suit) { return std::string(1, notation::SuitLetter(suit)); }

// Slot 0 of a suit list is its length and the tiles start at slot 1. Masking the seat with 3 keeps
// the index inside the four seats, so callers have to range-check a seat themselves if a wrong one
// matters.
std::string ConcealedTiles(const CGameLogical& logic, std::uint8_t seat) {
    std::vector<std::uint8_t> tiles;
    const PLAYER_DATA& player = logic.GetPlayerData()[seat & 3];
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        for (int i = 1; i <= list[0] && i < CARD_LIST_SIZE; ++i) {
            if (list[i] <= MAX_CARD_CODE) tiles.push_back(list[i]);
        }
    }
    return notation::FormatTiles(tiles);
}

// The null result doubles as the test for "not a kong": Melds and Events then treat the meld as a
// pung.
const char* KongKind(std::uint8_t standType) {
    switch (standType) {
        case STAND_MING_GANG: return "exposed";
        case STAND_AN_GANG: return "concealed";
        case STAND_WAN_GANG: return "added";
        default: return nullptr;
    }
}

Json Melds(const CGameLogical& logic, std::uint8_t seat) {
    Json melds = Json::array();
    const STAND_CARD& stand = logic.GetStandCard()[seat & 3];
    for (int i = 0; i < std::min<int>(stand.nStandCount, MAX_STAND); ++i) {
        Json meld;
        const char* kong = KongKind(stand.nStandType[i]);
        meld["kind"] = kong ? std::string(kong) + "_kong" : std::string("pung");
        meld["tile"] = TileOrNull(stand.nStandCard[i]);
        melds.push_back(meld);
    }
    return melds;
}

// The meaning of byte0 depends on the command: a suit for CLIENT_DINGQUE, a tile code for the two
// kongs of a turn, a hand index for a discard, and 0 for moves that need no argument.
Candidate Move(std::uint8_t seat, std::uint8_t command, std::uint8_t byte0, Json shown) {
    return {{seat, command, byte0}, std::move(shown)};
}

// The current chair is excluded because its choices are asked as a "turn". Slot 0 of the offers is
// not looked at, so a seat marked as choosing with slots 1 to 3 all zero has nothing to claim.
bool WaitsOnClaim(const CGameLogical& logic, std::uint8_t seat) {
    if (seat == logic.m_nCurrentChair || logic.m_bHu[seat]) return false;
    const std::uint8_t* offers = logic.GetChooseBuf(seat);
    return logic.GetPlayerData()[seat].nState == PLAYER_CHOOSING && (offers[1] || offers[2] || offers[3]);
}

}  // namespace

std::string TileName(std::uint8_t tile) { return tile <= MAX_CARD_CODE ? notation::FormatTile(tile) : "?"; }

// Builds the candidates from the phase. A seat with nothing to decide, or one out of range, gets a
// question with an empty kind and no candidates, which is what callers can test.
Question OpenQuestion(const CGameLogical& logic, std::uint8_t seat) {
    Question question;
    question.seat = seat;
    if (seat >= GAME_PLAYER) return question;
    switch (logic.sysPhase) {
        case PhaseDingQue:
            if (logic.GetDingQue()[seat].bDone) break;
            question.kind = "missing_suit";
            for (std::uint8_t suit = 0; suit < PLAYING_SUIT_COUNT; ++suit)
                question.candidates.push_back(
                    Move(seat, CLIENT_DINGQUE, suit, {{"action", "missing_suit"}, {"suit", SuitName(suit)}}));
            break;
        case PhaseThinkingOutCard: {
            // Discards are open to the current chair even when it is not in the choosing state;
            // that state is needed just for the win and the kongs below.
            if (logic.m_nCurrentChair != seat || logic.m_bHu[seat]) break;
            question.kind = "turn";
            const std::uint8_t* offers = logic.GetChooseBuf(seat);
            const bool choosing = logic.GetPlayerData()[seat].nState == PLAYER_CHOOSING;
            // The distinct tiles in hand, the drawn one included, each with
            // the hand index that discards it (the drawn tile's own when it is one).
            std::array<std::uint8_t, CARD_KINDS> index;
            // INVALID_CARD marks a tile code that is not in the hand; the loops below rely on it
            // to skip such codes.
            index.fill(INVALID_CARD);
            for (int i = 0; i <= 13; ++i) {
                const std::uint8_t tile = logic.CardAtHandIndex(seat, i);
                // The first index of a tile is kept, but index 13, the drawn tile, replaces it.
                // With the same tile at 2, 3 and 13, the index goes from 2 to 13, and the tile
                // still yields a single discard.
                if (tile <= MAX_CARD_CODE && (index[tile] == INVALID_CARD || i == 13))
                    index[tile] = static_cast<std::uint8_t>(i);
            }
            if (choosing && offers[CHOOSE_HU]) question.candidates.push_back(Move(seat, CLIENT_HU, 0, {{"action", "hu"}}));
            for (std::uint8_t tile = 0; tile <= MAX_CARD_CODE; ++tile) {
                if (!choosing || index[tile] == INVALID_CARD) continue;
                // During a turn the CHOOSE_PENG slot stands for a concealed kong and CHOOSE_GANG
                // for an added one. The concealed kong is tested first, so a tile gives at most
                // one kong candidate.
                if (offers[CHOOSE_PENG] && logic.CanAnGang(seat, tile))
                    question.candidates.push_back(Move(seat, CLIENT_ANGANG, tile,
                                                       {{"action", "kong"}, {"tile", TileName(tile)}, {"kind", "concealed"}}));
                else if (offers[CHOOSE_GANG] && logic.CanWanGang(seat, tile))
                    question.candidates.push_back(Move(seat, CLIENT_MINGGANG_M, tile,
                                                       {{"action", "kong"}, {"tile", TileName(tile)}, {"kind", "added"}}));
            }
            for (std::uint8_t tile = 0; tile <= MAX_CARD_CODE; ++tile) {
                if (index[tile] != INVALID_CARD)
                    question.candidates.push_back(
                        Move(seat, CLIENT_OUTCARD, index[tile], {{"action", "discard"}, {"tile", TileName(tile)}}));
            }
            break;
        }
        case PhaseChoosing: {
            if (!WaitsOnClaim(logic, seat)) break;
            question.kind = "claim";
            const std::uint8_t* offers = logic.GetChooseBuf(seat);
            // Passing comes first, so in a claim question choice 0 is the pass whatever else is
            // offered.
            question.candidates.push_back(Move(seat, CLIENT_CANCEL, 0, {{"action", "pass"}}));
            if (offers[CHOOSE_PENG]) question.candidates.push_back(Move(seat, CLIENT_PENG, 0, {{"action", "pung"}}));
            if (offers[CHOOSE_GANG])
                question.candidates.push_back(Move(seat, CLIENT_MINGGANG_C, 0, {{"action", "kong"}, {"kind", "exposed"}}));
            if (offers[CHOOSE_HU]) question.candidates.push_back(Move(seat, CLIENT_HU, 0, {{"action", "hu"}}));
            break;
        }
        default: break;
    }
    // The kind was set before the candidates were known, so it is cleared here if none came up.
    if (question.candidates.empty()) question.kind.clear();
    return question;
}

// Copies what Events has to compare later. The rob seat counts just while a kong is being robbed;
// otherwise it is stored as INVALID_CHAIR, so an old chair number cannot leak into a win line.
Feed::Look Feed::LookAt(const CGameLogical& logic) {
    Look look;
    look.wallPosition = logic.m_nCountAllot;
    look.phase = logic.sysPhase;
    look.robSeat = logic.m_bRobGang ? logic.m_nRobChair : INVALID_CHAIR;
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
        look.declared[s] = logic.GetDingQue()[s].bDone != 0;
        look.won[s] = logic.m_bHu[s] != 0;
        look.melds[s] = logic.GetStandCard()[s];
    }
    return look;
}

std::string Feed::Start(const CGameLogical& logic, std::uint8_t seat) {
    seat_ = seat & 3;
    // This snapshot is the baseline for the first Events call; without it, that call would compare
    // the new hand with the last one.
    last_ = LookAt(logic);
    Json line = Line(logic, "start");
    line["seat"] = seat_;
    line["dealer"] = logic.m_nBanker;
    line["rules"] = {{"missing_suit", logic.m_bDingQue != 0},
                     {"min_fan", logic.m_nMinFan},
                     {"self_draw_adds_base", logic.m_bZiMoJiaDi != 0},
                     {"everyone_pays_kongs", logic.m_GuaFengXiaYu == GFXY_JIAJIAYOU}};
    line["hand"] = ConcealedTiles(logic, seat_);
    line["drawn"] = TileOrNull(logic.GetPlayerData()[seat_].nMoCard);
    return line.dump();
}

// Expects `logic` after the command and last_ from before it. All lines but the discard come from
// differences between the two, so the call belongs after each command: skipping one would merge
// two steps into one set of lines.
std::vector<std::string> Feed::Events(const CGameLogical& logic, const RelayMove& taken) {
    const Look now = LookAt(logic);
    std::vector<std::string> lines;
    // What happened before the step's draw is told with the wall as it was then.
    const int wallBefore = WallLeft(last_.wallPosition);
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
        if (last_.declared[s] || !now.declared[s]) continue;
        Json line = Line(wallBefore, "missing_suit");
        line["seat"] = s;
        line["suit"] = SuitName(logic.GetDingQue()[s].nQueType);
        lines.push_back(line.dump());
    }
    if (taken.command == CLIENT_OUTCARD) {
        Json line = Line(wallBefore, "discard");
        line["seat"] = taken.seat;
        line["tile"] = TileOrNull(logic.m_OutCard.nCard);
        lines.push_back(line.dump());
    }
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
        const STAND_CARD& before = last_.melds[s];
        const STAND_CARD& after = now.melds[s];
        for (int i = 0; i < std::min<int>(after.nStandCount, MAX_STAND); ++i) {
            // A meld past the old count is new. For example, with one pung before and that pung
            // now STAND_WAN_GANG, index 0 is not fresh but its type differs, so a "kong" line of
            // kind "added" is written.
            const bool fresh = i >= before.nStandCount;
            // A pung completed to a kong changes its kind in place.
            if (!fresh && before.nStandType[i] == after.nStandType[i]) continue;
            const char* kong = KongKind(after.nStandType[i]);
            if (!fresh && !kong) continue;  // a robbed added kong falls back to its pung
            Json line = Line(wallBefore, kong ? "kong" : "pung");
            line["seat"] = s;
            line["tile"] = TileOrNull(after.nStandCard[i]);
            line["from"] = SeatOrNull(after.nFromChair[i]);
            if (kong) line["kind"] = kong;
            lines.push_back(line.dump());
        }
    }
    const HU_CURT* records = logic.GetHuCurt();
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
        if (last_.won[s] || !now.won[s]) continue;
        const HU_CURT& record = records[s];
        // A win counts as one on a discard when its record says so and names a payer; that first
        // payer is then reported as the source.
        const bool onDiscard = record.nState == HU_DIANPAO && record.nPayerCount > 0;
        const bool selfDrawn = !onDiscard && taken.seat == s && taken.command == CLIENT_HU;
        Json line = Line(wallBefore, "win");
        line["seat"] = s;
        line["tile"] = TileOrNull(record.nHuCard);
        line["self_drawn"] = selfDrawn;
        // Without a paying discarder or a self-drawn win, the source is the robbed seat of the
        // last look, since the command may already have ended the robbing state in `logic`.
        line["from"] = onDiscard ? SeatOrNull(record.nPayer[0]) : selfDrawn ? Json(nullptr) : SeatOrNull(last_.robSeat);
        line["fan"] = logic.GetNumFan()[s];
        lines.push_back(line.dump());
    }
    // A moved wall position means a draw, credited to the seat now in turn. This line uses the new
    // wall: if the position goes from 60 to 61, the discard before it shows one tile more than the
    // draw does.
    if (now.wallPosition > last_.wallPosition && logic.m_nCurrentChair < GAME_PLAYER) {
        const std::uint8_t drawer = logic.m_nCurrentChair;
        Json line = Line(logic, "draw");
        line["seat"] = drawer;
        // The tile is given for the fed seat alone; another seat's draw must stay hidden from it.
        if (drawer == seat_) line["tile"] = TileOrNull(logic.GetPlayerData()[drawer].nMoCard);
        lines.push_back(line.dump());
    }
    // Comparing both phases makes the end line appear once, on the step that reaches PhaseSetOver.
    // Here the hands of all seats are opened, which no earlier line does.
    if (last_.phase != PhaseSetOver && now.phase == PhaseSetOver) {
        Json line = Line(logic, "end");
        line["reason"] = logic.GetEndReason() == END_HU ? "win" : logic.GetEndReason() == END_NO_CARD ? "wall" : "other";
        Json scores = Json::array();
        Json hands = Json::array();
        for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
            scores.push_back(logic.GetScore()[s].lScore);
            hands.push_back(ConcealedTiles(logic, s));
        }
        line["scores"] = scores;
        line["hands"] = hands;
        lines.push_back(line.dump());
    }
    last_ = now;
    return lines;
}

// Leaves last_ alone, so asking a question does not disturb the next Events call.
std::string Feed::Decide(const CGameLogical& logic, std::uint64_t id, const Question& question) const {
    Json line = Line(logic, "decide");
    line["id"] = id;
    line["kind"] = question.kind;
    line["hand"] = ConcealedTiles(logic, question.seat);
    line["drawn"] = TileOrNull(logic.GetPlayerData()[question.seat & 3].nMoCard);
    line["melds"] = Melds(logic, question.seat);
    if (question.kind == "claim") {
        const bool robbing = logic.m_bRobGang != 0;
        // While a kong is robbed, the tile at stake is the one added to the kong, not the last
        // discard, so tile and seat both switch source.
        line["tile"] = TileOrNull(robbing ? logic.m_nRobCard : logic.m_OutCard.nCard);
        line["from"] = SeatOrNull(robbing ? logic.m_nRobChair : logic.m_OutCard.nChair);
    }
    Json candidates = Json::array();
    // The engine move is left out of the line; the position in this array is the one link back to
    // it, so the order must not change before the answer is read.
    for (const Candidate& candidate : question.candidates) candidates.push_back(candidate.shown);
    line["candidates"] = candidates;
    return line.dump();
}

Answer ReadAnswer(std::string_view line, std::uint64_t id, std::size_t candidates) {
    Answer answer;
    // An answer is one flat object; deeper nesting is refused unparsed.
    if (line.size() > kMaxAnswerBytes || engine::JsonDepth(line, 2) > 1) return answer;
    // Exceptions are switched off for the parse: bad text gives a discarded value, and the status
    // stays NotJson.
    const Json value = Json::parse(line, nullptr, false);
    if (value.is_discarded()) return answer;
    answer.status = AnswerStatus::Malformed;
    if (!value.is_object() || value.size() != 2) return answer;
    const auto idField = value.find("id");
    const auto choiceField = value.find("choice");
    // A negative or fractional id is Malformed, as is a fractional choice. A negative choice
    // passes this test and is turned down as NotACandidate further on.
    if (idField == value.end() || choiceField == value.end() || !idField->is_number_unsigned() ||
        !choiceField->is_number_integer())
        return answer;
    const std::uint64_t answered = idField->get<std::uint64_t>();
    // The id is judged before the choice, so a late answer is reported as Stale even if its choice
    // would be out of range now.
    if (answered < id) {
        answer.status = AnswerStatus::Stale;
        return answer;
    }
    if (answered > id) {
        answer.status = AnswerStatus::WrongId;
        return answer;
    }
    answer.status = AnswerStatus::NotACandidate;
    // With three candidates, choice 2 is taken, while 3 and -1 are left as NotACandidate. The
    // unsigned test comes first so that a negative value is not read as a huge index.
    if (choiceField->is_number_unsigned() && choiceField->get<std::uint64_t>() < candidates) {
        answer.status = AnswerStatus::Chosen;
        answer.choice = static_cast<std::size_t>(choiceField->get<std::uint64_t>());
    }
    return answer;
}

}  // namespace outside_bot
