#include "Classes/Robot/Coach.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Classes/Logic/TileNotation.h"
#include "Classes/Robot/HandDistance.h"
#include "Classes/Robot/RobotPlayout.h"
#include "Classes/Robot/RobotRelay.h"
#include "Classes/Robot/RobotSighted.h"
#include "engine/base/Log.h"

namespace coach {

namespace {

// ---- How much is played. The play-outs of one decision add up to about
// kBudget hands' worth of draws, shared among its options: at the start of a
// hand one play-out costs about 15 µs on one core, so the heaviest decision
// (a discard among a dozen distinct tiles) takes about a tenth of a second
// and a whole hand's review well under a second (bench/CoachBench.cpp).
// Each option is played on kMinDeals deals at least, kMaxDeals at most.
constexpr int kBudget = 8000;
constexpr int kMinDeals = 40;
constexpr int kMaxDeals = 800;
// The quick robot that plays every seat in a play-out.
constexpr std::uint8_t kPlayoutLevel = 3;
// A play-out that has not ended after this many commands never will.
constexpr int kMaxCommands = 1000;

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The tile at a hand index (13 is the drawn tile; the concealed tiles fill
// the indices up to 12 in code order).
std::uint8_t TileAtIndex(const SightedView& view, std::uint8_t index) {
    if (index == 13) return view.drawn;
    int at = 13 - view.ConcealedCount();
    for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
        for (int c = 0; c < view.concealed[t]; ++c, ++at) {
            if (at == index) return t;
        }
    }
    return INVALID_CARD;
}

// ---- The shape of a hand.

struct Tiles {
    std::array<std::uint8_t, CARD_KINDS> counts{};
    int melds = 0;
    std::uint8_t meldSuitMask = 0;
    int Count() const {
        int n = 0;
        for (std::uint8_t c : counts) n += c;
        return n;
    }
};

Tiles OwnTiles(const SightedView& view) {
    Tiles tiles;
    tiles.counts = view.concealed;
    if (view.drawn <= MAX_CARD_CODE) ++tiles.counts[view.drawn];
    const SightedSeat& own = view.seats[view.seat];
    for (int i = 0; i < own.meldCount; ++i) {
        const std::uint8_t t = own.melds[static_cast<size_t>(i)].tile;
        if (t > MAX_CARD_CODE) continue;
        ++tiles.melds;
        tiles.meldSuitMask = static_cast<std::uint8_t>(tiles.meldSuitMask | (1u << (t / 9)));
    }
    return tiles;
}

// The distance of a hand to a win, keeping the suits other than `drop` (or,
// with none given, the best two).
int Distance(const Tiles& tiles, std::uint8_t drop) {
    int best = sighted::kFar;
    for (std::uint8_t d = 0; d < PLAYING_SUIT_COUNT; ++d) {
        if (drop <= 2 && d != drop) continue;
        if (tiles.meldSuitMask & (1u << d)) continue;
        sighted::HandTiles hand;
        hand.frame = {tiles.melds, tiles.meldSuitMask, static_cast<std::uint8_t>(d == 0 ? 1 : 0),
                      static_cast<std::uint8_t>(d == 2 ? 1 : 2)};
        // Tiles of the dropped suit are left out: each is a tile the shape
        // still lacks, which the distance counts already.
        for (int t = 0; t < CARD_KINDS; ++t) {
            if (t / 9 != d) hand.counts[static_cast<size_t>(t)] = tiles.counts[static_cast<size_t>(t)];
        }
        best = std::min(best, static_cast<int>(sighted::DistancesOf(hand).Best()));
    }
    return best;
}

// The shape of a hand of 3m + 1 tiles (melds counted as three).
HandShape ShapeOf(const Tiles& tiles, std::uint8_t drop, const std::array<std::uint8_t, CARD_KINDS>& unseen) {
    HandShape shape;
    const int d = Distance(tiles, drop);
    if (d >= sighted::kFar) return shape;
    shape.shanten = d - 1;
    for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
        if (tiles.counts[t] >= 4) continue;
        Tiles more = tiles;
        ++more.counts[t];
        if (Distance(more, drop) >= d) continue;
        shape.improving += unseen[t];
        if (d == 1) shape.waits.push_back({t, unseen[t]});
    }
    return shape;
}

// The best shape a hand of 3m + 2 tiles keeps after one discard.
HandShape BestAfterDiscard(const Tiles& tiles, std::uint8_t drop, const std::array<std::uint8_t, CARD_KINDS>& unseen) {
    HandShape best;
    bool any = false;
    for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
        if (!tiles.counts[t]) continue;
        Tiles rest = tiles;
        --rest.counts[t];
        HandShape shape = ShapeOf(rest, drop, unseen);
        if (!any || shape.shanten < best.shanten || (shape.shanten == best.shanten && shape.improving > best.improving)) {
            best = std::move(shape);
            any = true;
        }
    }
    return best;
}

HandShape ShapeAfter(const SightedView& view, const Choice& choice) {
    const std::array<std::uint8_t, CARD_KINDS> unseen = view.Unseen();
    const std::uint8_t missing = view.missingSuitRule ? view.OwnMissingSuit() : INVALID_CARD;
    Tiles tiles = OwnTiles(view);
    const std::uint8_t offered = view.robbing ? view.robTile : view.offer.nCard;
    auto meld = [&](std::uint8_t t, int taken) {
        tiles.counts[t] = static_cast<std::uint8_t>(tiles.counts[t] - std::min<int>(taken, tiles.counts[t]));
        ++tiles.melds;
        tiles.meldSuitMask = static_cast<std::uint8_t>(tiles.meldSuitMask | (1u << (t / 9)));
    };
    switch (choice.command) {
    case CLIENT_HU: {
        HandShape won;
        won.shanten = -1;
        return won;
    }
    case CLIENT_DINGQUE:
        return tiles.Count() % 3 == 2 ? BestAfterDiscard(tiles, choice.tile, unseen) : ShapeOf(tiles, choice.tile, unseen);
    case CLIENT_OUTCARD:
        if (choice.tile <= MAX_CARD_CODE && tiles.counts[choice.tile]) --tiles.counts[choice.tile];
        return ShapeOf(tiles, missing, unseen);
    case CLIENT_PENG:
        if (offered <= MAX_CARD_CODE) meld(offered, 2);
        return BestAfterDiscard(tiles, missing, unseen);
    case CLIENT_MINGGANG_C:
        if (offered <= MAX_CARD_CODE) meld(offered, 3);
        return ShapeOf(tiles, missing, unseen);
    case CLIENT_ANGANG:
        if (choice.tile <= MAX_CARD_CODE) meld(choice.tile, 4);
        return ShapeOf(tiles, missing, unseen);
    case CLIENT_MINGGANG_M:
        // The pung meld becomes a kong: one tile leaves the hand, no meld is added.
        if (choice.tile <= MAX_CARD_CODE && tiles.counts[choice.tile]) --tiles.counts[choice.tile];
        return ShapeOf(tiles, missing, unseen);
    default:
        return ShapeOf(tiles, missing, unseen);
    }
}

// The options of the question, the level-5 robot's choice first.
std::vector<Choice> OptionsOf(const CGameLogical& logic, const SightedView& view, Question question) {
    std::vector<Choice> out;
    auto add = [&](std::uint8_t command, std::uint8_t tile) {
        const Choice c{command, tile};
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    const std::uint8_t missing = view.missingSuitRule ? view.OwnMissingSuit() : INVALID_CARD;
    switch (question) {
    case Question::MissingSuit:
        add(CLIENT_DINGQUE, RobotSighted::DingQue(view));
        for (std::uint8_t suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) add(CLIENT_DINGQUE, suit);
        break;
    case Question::Claim: {
        const std::uint8_t first = RobotSighted::ChoosingCommon(view);
        add(first, INVALID_CARD);
        if (view.offers[CHOOSE_HU]) add(CLIENT_HU, INVALID_CARD);
        if (view.offers[CHOOSE_GANG] && !view.robbing) add(CLIENT_MINGGANG_C, INVALID_CARD);
        if (view.offers[CHOOSE_PENG] && !view.robbing) add(CLIENT_PENG, INVALID_CARD);
        add(CLIENT_CANCEL, INVALID_CARD);
        break;
    }
    case Question::Turn: {
        const bool choosing = view.offers[CHOOSE_PENG] || view.offers[CHOOSE_GANG] || view.offers[CHOOSE_HU];
        if (choosing) {
            const SightedDecision first = RobotSighted::ChoosingCommonAfterMo(view);
            if (first.command == CLIENT_OUTCARD) add(CLIENT_OUTCARD, TileAtIndex(view, first.byte0));
            else add(first.command, first.command == CLIENT_HU ? INVALID_CARD : first.byte0);
        } else {
            add(CLIENT_OUTCARD, TileAtIndex(view, RobotSighted::ChoosingOutCard(view)));
        }
        if (view.offers[CHOOSE_HU]) add(CLIENT_HU, INVALID_CARD);
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (view.offers[CHOOSE_PENG] && logic.CanAnGang(view.seat, t)) add(CLIENT_ANGANG, t);
            if (view.offers[CHOOSE_GANG] && logic.CanWanGang(view.seat, t)) add(CLIENT_MINGGANG_M, t);
        }
        // Every distinct tile held; under the missing-suit rule, while the
        // hand holds that suit, only its tiles may go.
        const Tiles tiles = OwnTiles(view);
        bool holdsMissing = false;
        if (missing <= 2) {
            for (int r = 0; r < 9; ++r) holdsMissing |= tiles.counts[static_cast<size_t>(missing * 9 + r)] > 0;
        }
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (!tiles.counts[t]) continue;
            if (holdsMissing && t / 9 != missing) continue;
            add(CLIENT_OUTCARD, t);
        }
        break;
    }
    case Question::None:
        break;
    }
    // A first choice that is not an option after all (the robot's answer to
    // an offer it may not take) goes.
    out.erase(std::remove_if(out.begin(), out.end(), [](const Choice& c) { return c.command == 0; }), out.end());
    return out;
}

// Plays the deal to the end with the choice as the seat's next command; the
// seat's result of the hand, or false when the rules engine refuses the choice.
bool PlayOut(CGameLogical& game, const SightedView& view, const Choice& choice, double* result) {
    const std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {PayloadOf(view, choice)};
    if (!game.OnGameMessage(view.seat, choice.command, payload, COMMAND_PAYLOAD_SIZE)) return false;
    RobotRelay relay(game);
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) relay.SetRobot(s, kPlayoutLevel);
    for (int commands = 0; game.sysPhase != PhaseSetOver && commands < kMaxCommands; ++commands) {
        const std::optional<RelayMove> move = relay.Decide();
        if (!move || !relay.Send(*move)) break;
    }
    *result = static_cast<double>(game.GetScore()[view.seat].lScore);
    return true;
}

}  // namespace

int Weighing::Find(const Choice& choice) const {
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].choice == choice) return static_cast<int>(i);
    }
    return -1;
}

double Weighing::Difference(int a, int b) const {
    if (a < 0 || b < 0) return 0;
    return options[static_cast<size_t>(a)].mean - options[static_cast<size_t>(b)].mean;
}

double Weighing::DifferenceError(int a, int b) const {
    if (a < 0 || b < 0 || a == b || deals < 2) return 0;
    const std::vector<double>& x = results[static_cast<size_t>(a)];
    const std::vector<double>& y = results[static_cast<size_t>(b)];
    double sum = 0;
    double squares = 0;
    for (size_t d = 0; d < x.size(); ++d) {
        const double diff = x[d] - y[d];
        sum += diff;
        squares += diff * diff;
    }
    const double n = static_cast<double>(x.size());
    const double mean = sum / n;
    const double variance = std::max(0.0, (squares - n * mean * mean) / (n - 1));
    return std::sqrt(variance / n);
}

Question QuestionOf(const CGameLogical& logic, std::uint8_t seat) {
    if (seat >= GAME_PLAYER || logic.m_bHu[seat]) return Question::None;
    auto& records = const_cast<CGameLogical&>(logic);
    switch (logic.sysPhase) {
    case PhaseDingQue:
        return records.GetDingQue()[seat].bDone ? Question::None : Question::MissingSuit;
    case PhaseChoosing: {
        const std::uint8_t* offers = records.GetChooseBuf(seat);
        const bool offered = offers[CHOOSE_PENG] || offers[CHOOSE_GANG] || offers[CHOOSE_HU];
        return offered && records.GetPlayerData()[seat].nState == PLAYER_CHOOSING ? Question::Claim : Question::None;
    }
    case PhaseThinkingOutCard:
        return logic.m_nCurrentChair == seat ? Question::Turn : Question::None;
    default:
        return Question::None;
    }
}

Choice ChoiceOfCommand(const CGameLogical& logic, std::uint8_t seat, std::uint8_t command, std::uint8_t byte0) {
    switch (command) {
    case CLIENT_OUTCARD: {
        const SightedView view = BuildSightedView(const_cast<CGameLogical&>(logic), seat);
        return {command, TileAtIndex(view, byte0)};
    }
    case CLIENT_DINGQUE:
    case CLIENT_ANGANG:
    case CLIENT_MINGGANG_M:
        return {command, byte0};
    case CLIENT_HU:
    case CLIENT_PENG:
    case CLIENT_MINGGANG_C:
    case CLIENT_CANCEL:
        return {command, INVALID_CARD};
    default:
        return {0, INVALID_CARD};
    }
}

std::uint8_t PayloadOf(const SightedView& view, const Choice& choice) {
    switch (choice.command) {
    case CLIENT_OUTCARD:
        return view.HandIndexOf(choice.tile);
    case CLIENT_DINGQUE:
    case CLIENT_ANGANG:
    case CLIENT_MINGGANG_M:
        return choice.tile;
    default:
        return 0;
    }
}

Weighing Weigh(const CGameLogical& logic, std::uint8_t seat, std::uint64_t seed, const Choice* also) {
    Weighing w;
    w.seat = seat & 3;
    w.question = QuestionOf(logic, w.seat);
    if (w.question == Question::None) return w;
    const SeatTable table(logic, w.seat);
    const SightedView& view = table.View();
    std::vector<Choice> choices = OptionsOf(table.Table(), view, w.question);
    if (also && also->command != 0 && std::find(choices.begin(), choices.end(), *also) == choices.end())
        choices.push_back(*also);
    if (choices.empty()) return w;

    const int length = view.wallLeft / std::max(1, view.SeatsInPlay()) * GAME_PLAYER + 12;
    const int count = static_cast<int>(choices.size());
    const int deals = std::clamp(kBudget * 56 / (count * length), kMinDeals, kMaxDeals);

    // The play-outs' lines would bury the real ones.
    engine::LogMute mute;
    // The deals of level 6 for this view, moved by the review's seed.
    const std::uint64_t base = RobotPlayout::ViewSeed(view) ^ Mix(seed);
    std::vector<bool> refused(choices.size(), false);
    std::vector<std::vector<double>> results(choices.size());
    CGameLogical dealt;
    CGameLogical game;
    for (int d = 0; d < deals; ++d) {
        if (!RobotPlayout::DealUnseen(table, Mix(base + static_cast<std::uint64_t>(d)), &dealt)) continue;
        for (size_t c = 0; c < choices.size(); ++c) {
            if (refused[c]) continue;
            game = dealt;
            double result = 0;
            if (!PlayOut(game, view, choices[c], &result)) {
                // The rules engine refuses it on every deal alike: not an option.
                refused[c] = true;
                continue;
            }
            results[c].push_back(result);
        }
        ++w.deals;
    }
    for (size_t c = 0; c < choices.size(); ++c) {
        if (refused[c]) continue;
        Option option;
        option.choice = choices[c];
        option.shape = ShapeAfter(view, choices[c]);
        const std::vector<double>& r = results[c];
        if (!r.empty()) {
            double sum = 0;
            double squares = 0;
            for (double x : r) {
                sum += x;
                squares += x * x;
            }
            const double n = static_cast<double>(r.size());
            option.mean = sum / n;
            const double variance = r.size() > 1 ? std::max(0.0, (squares - n * option.mean * option.mean) / (n - 1)) : 0.0;
            option.error = std::sqrt(variance / n);
        }
        w.options.push_back(std::move(option));
        w.results.push_back(r);
    }
    if (w.options.empty()) return w;
    w.best = 0;
    for (size_t c = 1; c < w.options.size(); ++c) {
        if (w.options[c].mean > w.options[static_cast<size_t>(w.best)].mean + 1e-9) w.best = static_cast<int>(c);
    }
    return w;
}

std::string TileLabel(std::uint8_t tile) {
    if (tile > MAX_CARD_CODE) return "?";
    static const char* const kSuits[] = {"万", "条", "筒"};
    return std::to_string(tile % 9 + 1) + kSuits[tile / 9];
}

std::string ChoiceName(const Choice& choice) {
    switch (choice.command) {
    case CLIENT_OUTCARD:
        return "discard " + notation::FormatTile(choice.tile);
    case CLIENT_DINGQUE:
        return std::string("missing ") + notation::SuitLetter(choice.tile);
    case CLIENT_HU:
        return "win";
    case CLIENT_PENG:
        return "pung";
    case CLIENT_MINGGANG_C:
        return "kong";
    case CLIENT_ANGANG:
    case CLIENT_MINGGANG_M:
        return "kong " + notation::FormatTile(choice.tile);
    case CLIENT_CANCEL:
        return "pass";
    default:
        return "none";
    }
}

std::string ChoiceLabel(const Choice& choice) {
    static const char* const kSuits[] = {"万", "条", "筒"};
    switch (choice.command) {
    case CLIENT_OUTCARD:
        return "打 " + TileLabel(choice.tile);
    case CLIENT_DINGQUE:
        return std::string("定缺 ") + (choice.tile <= 2 ? kSuits[choice.tile] : "?");
    case CLIENT_HU:
        return "胡";
    case CLIENT_PENG:
        return "碰";
    case CLIENT_MINGGANG_C:
        return "杠";
    case CLIENT_ANGANG:
    case CLIENT_MINGGANG_M:
        return "杠 " + TileLabel(choice.tile);
    case CLIENT_CANCEL:
        return "过";
    default:
        return "";
    }
}

}  // namespace coach
