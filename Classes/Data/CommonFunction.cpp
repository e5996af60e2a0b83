/*
 * Turns game events into stored progress: the operations read the settings store, work out new
 * values and write them back, in a group where several belong together. A finished hand enters at
 * ApplyHandResult, which has EvaluateHandResult settle coins, level totals, opponents' scores,
 * achievements and stars in that order, then adds the statistics record. Reaching a star leads on
 * to PassGuan, which opens the next level and clears the totals. No progress is kept here between
 * calls, so what one hand leaves for the next, such as a run of wins, sits in the store.
 */
#include "Classes/Data/CommonFunction.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Data/PlayerStats.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace keys = settings_keys;

namespace {

engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }

// Holds a value at the nearest 32-bit limit; a plain cast could wrap a large total round to the
// other sign.
std::int32_t SaturatedInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

struct Character {
    const char* name;
    USERTYPE voice;
};

// Character number n sits at index n - 1, and the store holds these numbers, so moving an entry
// would change the name and voice of players already saved.
const Character kCharacters[CHARACTER_COUNT] = {
    {"星星", USER_MAN},   {"美美", USER_WOMAN}, {"小坏", USER_MAN},   {"小安安", USER_WOMAN},
    {"南勇", USER_MAN},   {"可儿", USER_WOMAN}, {"虎小帅", USER_MAN}, {"虎妞", USER_WOMAN},
    {"勇哥", USER_MAN},   {"绣绣", USER_WOMAN}, {"柳无言", USER_MAN}, {"小淘", USER_WOMAN},
};

// Award of achievement n: once only, its flag stored under its own key.
void Award(int number, std::vector<CHENGJIU>* earned) {
    CHENGJIU record = CommonFunction::GetChengJiu(number);
    if (!record.bValid) {
        engine::DebugLog("ChengJiu %d is not in cj.xml; nothing awarded", number);
        return;
    }
    if (Store().GetBool(record.szKey, false)) return;
    Store().SetBool(record.szKey, true);
    earned->push_back(record);
}

// Adds one to a counter that stops growing above cap; answers the new value.
int CountUp(const char* key, int cap) {
    int value = Store().GetInt(key, 0);
    // The test comes before the step, so the counter rests at cap + 1: with a cap of 99 it goes
    // from 99 to 100 and stays there.
    if (value <= cap) ++value;
    Store().SetInt(key, value);
    return value;
}

}  // namespace

// ---------------------------------------------------------------- Levels.

GUANKA_STATS CommonFunction::GetGuanKaStats(int guanKa) {
    GUANKA_STATS stats{};
    stats.nGuanKaID = static_cast<std::uint8_t>(guanKa);
    stats.nScore = Store().GetInt(keys::Format(keys::kGuanKaScore, guanKa), 0);
    stats.nSet = Store().GetInt(keys::Format(keys::kGuanKaSet, guanKa), 0);
    stats.nFan = Store().GetInt(keys::Format(keys::kGuanKaFan, guanKa), 0);
    stats.nJiPin = Store().GetInt(keys::Format(keys::kGuanKaJiPin, guanKa), 0);
    // Level 1 is open whatever the store holds. For the others a missing key reads as locked, so a
    // level stays shut until an unlocked record is stored, as PassGuan does.
    stats.bLock = guanKa == 1 ? 0 : (Store().GetBool(keys::Format(keys::kGuanKaLock, guanKa), true) ? 1 : 0);
    stats.nStar = static_cast<std::uint8_t>(Store().GetInt(keys::Format(keys::kGuanKaStar, guanKa), 0));
    return stats;
}

bool CommonFunction::SetGuanKaStats(const GUANKA_STATS& stats) {
    engine::SettingsStore::Group group(Store());
    int guanKa = stats.nGuanKaID;
    bool saved = Store().SetInt(keys::Format(keys::kGuanKaScore, guanKa), stats.nScore);
    // &= does not short-circuit, so the remaining values are still written after one write has
    // failed.
    saved &= Store().SetInt(keys::Format(keys::kGuanKaSet, guanKa), stats.nSet);
    saved &= Store().SetInt(keys::Format(keys::kGuanKaFan, guanKa), stats.nFan);
    saved &= Store().SetInt(keys::Format(keys::kGuanKaJiPin, guanKa), stats.nJiPin);
    saved &= Store().SetBool(keys::Format(keys::kGuanKaLock, guanKa), stats.bLock != 0);
    saved &= Store().SetInt(keys::Format(keys::kGuanKaStar, guanKa), stats.nStar);
    // Commit stands first so that it runs even when a write has failed; the other way round, &&
    // would skip it.
    return group.Commit() && saved;
}

bool CommonFunction::ClearGuanKaSaveData(int guanKa) {
    engine::SettingsStore::Group group(Store());
    bool saved = Store().SetInt(keys::Format(keys::kGuanKaScore, guanKa), 0);
    saved &= Store().SetInt(keys::Format(keys::kGuanKaSet, guanKa), 0);
    saved &= Store().SetInt(keys::Format(keys::kGuanKaFan, guanKa), 0);
    saved &= Store().SetInt(keys::Format(keys::kGuanKaJiPin, guanKa), 0);
    return group.Commit() && saved;
}

GUAN_KA CommonFunction::GetGuanKa(int guanKa) {
    const GUAN_KA* table = MyTinyXmlParser::GetGuanKa();
    // The search ends at the first record with bValid 0, so valid records must lie together from
    // index 0.
    for (int i = 0; i < MAX_GUANKA && table[i].bValid; ++i)
        if (table[i].nGuanKaID == guanKa) return table[i];
    return GUAN_KA{};
}

bool CommonFunction::IsReachCONDITION(const GUAN_KA_CONDITION& condition, int score, int set, int fan, int jiPin) {
    // Hands are an upper limit, the other three are lower ones, and 0 switches a test off. With
    // nSet 8 and nScore 100, 100 points after 8 hands pass and after 9 hands fail. A condition of
    // all zeros is met by everything.
    return (condition.nSet == 0 || set <= condition.nSet) && (condition.nScore == 0 || score >= condition.nScore) &&
           (condition.nFan == 0 || fan >= condition.nFan) && (condition.nJiPin == 0 || jiPin >= condition.nJiPin);
}

PassReport CommonFunction::PassGuan(GUANKA_STATS stats) {
    engine::SettingsStore::Group group(Store());
    // Taken before the totals are cleared below; later nSet would be 0.
    PassReport report{stats.nSet, stats.nGuanKaID, GetCoin()};
    if (stats.nGuanKaID == 1) Store().SetBool(keys::kPassedGuanKa1, true);
    if (stats.nGuanKaID == 3) Store().SetBool(keys::kPassedGuanKa3, true);
    if (stats.nGuanKaID <= 11) {
        // The next level is read whole and only its lock changed, because SetGuanKaStats writes
        // every field and would otherwise wipe its totals and star. Passing level 11 opens 12;
        // passing 12 opens nothing.
        GUANKA_STATS next = GetGuanKaStats(stats.nGuanKaID + 1);
        next.bLock = 0;
        SetGuanKaStats(next);
    }
    stats.nScore = stats.nSet = stats.nFan = stats.nJiPin = 0;
    SetGuanKaStats(stats);
    return report;
}

namespace {

// The lowest grade the run can still earn with its next hands, with its
// targets; grade 0 when every hand limit of the level is used up.
StarProgress NextStar(const GUAN_KA& level, const GUANKA_STATS& totals) {
    StarProgress progress;
    progress.score = totals.nScore;
    progress.hands = totals.nSet;
    const GUAN_KA_CONDITION* conditions[] = {&level.condition1, &level.condition2, &level.condition3_1};
    for (int grade = 1; grade <= 3; ++grade) {
        const GUAN_KA_CONDITION& condition = *conditions[grade - 1];
        // A limit equal to the hands played is already used up, as the next hand would exceed it.
        // With limits 12, 8 and 4 for grades 1 to 3 and 8 hands played, only 12 leaves room, so
        // grade 1 is the answer. A limit of 0 never runs out.
        if (condition.nSet != 0 && totals.nSet >= condition.nSet) continue;
        progress.star = static_cast<std::uint8_t>(grade);
        progress.targetScore = condition.nScore;
        progress.handLimit = condition.nSet;
        break;
    }
    return progress;
}

}  // namespace

HandEvaluation CommonFunction::ApplyHandResult(const HandResult& hand, StatsHand stats) {
    engine::SettingsStore::Group group(Store());
    HandEvaluation result = EvaluateHandResult(hand);
    stats.guanKa = Store().GetInt(keys::kCurrentGuanKa, 0);
    stats.coinsAfter = result.coinBalance;
    PlayerStats::RecordHand(stats);
    // Replaces the answer of the inner evaluation, since this outer group also covers the
    // statistics.
    result.saved = group.Commit();
    return result;
}

bool CommonFunction::StartGuanKa(int guanKa, bool newRun, const RandomNumber& random) {
    engine::SettingsStore::Group group(Store());
    if (newRun) {
        CreatePlayersByGuan(guanKa, random);
        ClearGuanKaSaveData(guanKa);
    }
    Store().SetInt(keys::kCurrentGuanKa, guanKa);
    return group.Commit();
}

HandEvaluation CommonFunction::EvaluateHandResult(const HandResult& hand) {
    HandEvaluation result;
    engine::SettingsStore::Group group(Store());
    const std::int64_t score = hand.score[0];

    // Coins.
    result.coinChange = HandCoins(score);
    if (result.coinChange > 0) result.coinBalance = AddCoin(result.coinChange);
    else if (result.coinChange < 0) result.coinBalance = SubCoin(-result.coinChange);
    // SubCoin refuses an absent or negative balance; the panel shows what is stored.
    if (result.coinChange == 0 || result.coinBalance < 0) result.coinBalance = GetCoin();
    SubmitCoin(result.coinBalance);

    // The level's totals. Without a current level there is no record to
    // change: nothing is written under level 0, no opponents, no stars.
    const int guanKa = Store().GetInt(keys::kCurrentGuanKa, 0);
    if (guanKa <= 0) {
        engine::DebugLog("EvaluateHandResult: no current level (%d); only coins and achievements change", guanKa);
        result.chengJiu = GetChengJiu_GameOver(hand.state == PLAYER_HUAZHU, hand.state == PLAYER_NOJIAO,
                                               hand.endReason == END_NO_CARD, hand.fan != 0, hand.fan);
        result.saved = group.Commit();
        return result;
    }
    GUANKA_STATS stats = GetGuanKaStats(guanKa);
    // The sum is formed in 64 bits and then bounded, so a total near its limit stays there instead
    // of overflowing.
    stats.nScore = SaturatedInt32(std::int64_t(stats.nScore) + score);
    stats.nSet = SaturatedInt32(std::int64_t(stats.nSet) + 1);
    stats.nFan = SaturatedInt32(std::int64_t(stats.nFan) + hand.fan);
    if (hand.fan >= 4) stats.nJiPin = SaturatedInt32(std::int64_t(stats.nJiPin) + 1);
    SetGuanKaStats(stats);

    // The opponents' scores in the level.
    std::array<PLAYER, OPPONENT_COUNT> players = GetPlayersByGuan(guanKa);
    // Slot i is seat i + 1, because seat 0 is the human and has no slot.
    for (int i = 0; i < OPPONENT_COUNT; ++i) players[i].lScore += hand.score[i + 1];
    SetPlayers(players.data());

    // End-of-hand achievements.
    result.chengJiu = GetChengJiu_GameOver(hand.state == PLAYER_HUAZHU, hand.state == PLAYER_NOJIAO,
                                           hand.endReason == END_NO_CARD, hand.fan != 0, hand.fan);

    // Stars, three first. A level without a definition has no conditions to
    // meet; passing it on all-zero targets would be wrong.
    const GUAN_KA level = GetGuanKa(guanKa);
    if (!level.bValid) {
        engine::DebugLog("GuanKa %d is not in guanka.xml; no stars tested", guanKa);
    } else {
        // Worked out while stats still holds this hand's totals. A pass then blanks only the star
        // and its targets, so the panel can still show the score and hands that won it.
        result.nextStar = NextStar(level, stats);
        auto reach = [&stats](const GUAN_KA_CONDITION& condition) {
            return IsReachCONDITION(condition, stats.nScore, stats.nSet, stats.nFan, stats.nJiPin);
        };
        std::uint8_t stars = 0;
        // Highest grade first, since a run can meet several at once. Three stars ask for
        // condition3_1 and, where the level has it, condition3_2 as well.
        if (reach(level.condition3_1) && (!level.bHasCondition3_2 || reach(level.condition3_2))) stars = 3;
        else if (reach(level.condition2)) stars = 2;
        else if (reach(level.condition1)) stars = 1;
        if (stars != 0) {
            // PassGuan stores the grade it finds in stats, so it must be set first.
            stats.nStar = stars;
            result.passed = true;
            result.stars = stars;
            result.passReport = PassGuan(stats);
            result.nextStar.star = 0;
            result.nextStar.targetScore = result.nextStar.handLimit = 0;
            // PassGuan cleared its own copy; this clears ours, so that result.stats matches the
            // totals it stored.
            stats.nScore = stats.nSet = stats.nFan = stats.nJiPin = 0;
        }
    }
    result.stats = stats;
    result.saved = group.Commit();
    return result;
}

// ---------------------------------------------------------------- Achievements.

CHENGJIU CommonFunction::GetChengJiu(int number) {
    const CHENGJIU* table = MyTinyXmlParser::GetChengJiu();
    for (int i = 0; i < MAX_CHENGJIU && table[i].bValid; ++i)
        if (table[i].nID == number) return table[i];
    return CHENGJIU{};
}

std::vector<CHENGJIU> CommonFunction::GetChengJiu_Hu(bool ziMo, bool tianHu, bool diHu, bool longQiDui, bool gangKai,
                                                     bool lateInWall, bool bigWin, bool earlyInWall) {
    engine::SettingsStore::Group group(Store());
    std::vector<CHENGJIU> earned;
    Award(2, &earned);
    if (ziMo) Award(1, &earned);
    if (tianHu) Award(4, &earned);
    if (diHu) Award(5, &earned);
    if (longQiDui) Award(6, &earned);
    if (gangKai) Award(9, &earned);
    if (lateInWall) Award(64, &earned);

    // Runs of won hands.
    int run = 1;
    // kLastHu is written by GetChengJiu_GameOver. It speaks of the hand before only while this
    // check runs ahead of that one for the same hand.
    if (Store().GetBool(keys::kLastHu, false)) {
        run = Store().GetInt(keys::kCountHu, 0);
        if (run < 100) ++run;
    }
    Store().SetInt(keys::kCountHu, run);
    // Five wins in a row complete a run and the count starts again at 0, so ten in a row make two
    // runs, which earn 28 and then 29.
    if (run >= 5) {
        int runs = CountUp(keys::kCountHuTime5, 999);
        Store().SetInt(keys::kCountHu, 0);
        if (runs == 1) Award(28, &earned);
        if (runs == 2) Award(29, &earned);
    }

    // Early wins.
    if (earlyInWall && !tianHu && !diHu) {
        Award(30, &earned);
        // The count must reach 3 without a break: a win that fails the test above sets it to 0,
        // and so does a hand without fan in GetChengJiu_GameOver.
        if (CountUp(keys::kLastHuIn3, 99) == 3) Award(31, &earned);
    } else {
        Store().SetInt(keys::kLastHuIn3, 0);
    }

    // Wins of 4 fan or more.
    if (bigWin) {
        static constexpr int kSteps[][2] = {{1, 34},   {3, 35},   {5, 36},   {10, 37},  {20, 38},  {40, 39},
                                            {80, 40},  {200, 41}, {300, 42}, {400, 43}, {800, 44}, {1000, 45}};
        // The count rises by one a win, so it lands on each step exactly and equality is enough.
        int count = CountUp(keys::kCountJiPin, 9999);
        for (const auto& step : kSteps)
            if (count == step[0]) Award(step[1], &earned);
    }
    return earned;
}

std::vector<CHENGJIU> CommonFunction::GetChengJiu_GameOver(bool huaZhu, bool noJiao, bool noCard, bool hasFan,
                                                           std::uint8_t fan) {
    engine::SettingsStore::Group group(Store());
    std::vector<CHENGJIU> earned;
    Store().SetBool(keys::kLastHu, hasFan);
    if (!hasFan) Store().SetInt(keys::kLastHuIn3, 0);
    if (huaZhu) Award(10, &earned);
    if (noJiao) Award(11, &earned);

    if (noCard) {
        Award(12, &earned);
        int run = CountUp(keys::kCountLiuJu, 99);
        if (run >= 3) Award(13, &earned);
        if (run >= 4) Award(14, &earned);
        if (run >= 6) Award(15, &earned);
    } else {
        Store().SetInt(keys::kCountLiuJu, 0);
    }
    if (fan == 0) return earned;

    if (fan >= 3) {
        // One award for each count reached: fan 5 gives 16, 17 and 18; fan 8 or more gives 16 to
        // 21.
        for (int k = 3; k <= 8 && fan >= k; ++k) Award(16 + (k - 3), &earned);
        if (fan >= 9) {
            int count = CountUp(keys::kCountFanMoreThan9, 9999);
            // The first six hands of 9 fan or more earn 22 to 27 in turn.
            if (count >= 1 && count <= 6) Award(22 + (count - 1), &earned);
        }
    }

    int total = Store().GetInt(keys::kCountFan, 0);
    // Growth stops once the total reaches 100000. The last addition may pass that mark by up to
    // 254, as fan is an 8-bit number.
    if (total < 100000) {
        total += fan;
        Store().SetInt(keys::kCountFan, total);
    } else {
        Store().SetInt(keys::kCountFan, total);
    }
    static constexpr int kSteps[][2] = {{10, 46},   {30, 47},   {60, 48},   {100, 49},  {200, 50},  {300, 51},
                                        {400, 52},  {500, 53},  {600, 54},  {700, 55},  {800, 56},  {900, 57},
                                        {1000, 58}, {2000, 59}, {3000, 60}, {5000, 61}, {10000, 62}};
    // A hand can add several fan and jump over a step, so the test is >= and not equality: 8 plus
    // 4 gives 12, which earns 46. Steps already passed are tried each time and stopped by their
    // flags.
    for (const auto& step : kSteps)
        if (total >= step[0]) Award(step[1], &earned);
    return earned;
}

std::vector<CHENGJIU> CommonFunction::GetChengJiu_FangPao(bool /*flag*/) {
    std::vector<CHENGJIU> earned;
    Award(3, &earned);
    return earned;
}

std::vector<CHENGJIU> CommonFunction::GetChengJiu_OutCard_OverTime() {
    engine::SettingsStore::Group group(Store());
    std::vector<CHENGJIU> earned;
    int before = Store().GetInt(keys::kCountOutCardOverTime, 0);
    if (before > 9999) {
        Store().SetInt(keys::kCountOutCardOverTime, before);
        return earned;
    }
    Store().SetInt(keys::kCountOutCardOverTime, before + 1);
    if (before == 0) Award(32, &earned);
    return earned;
}

// ---------------------------------------------------------------- Roster.

PLAYER CommonFunction::CreatePlayer(int id) {
    PLAYER player{};
    // Numbers are kept in 8 bits, so 256 becomes 0. Number 0 stays in nID but is drawn as
    // character 1.
    player.nID = static_cast<std::uint8_t>(id);
    int shown = player.nID == 0 ? 1 : player.nID;
    std::snprintf(player.szIco, sizeof player.szIco, "ico_%d.png", shown);
    std::snprintf(player.szShow, sizeof player.szShow, "show_%d.png", shown);
    player.nVoice = USER_MAN;
    // A number beyond the roster still gets picture names made from it, with an empty name and the
    // man's voice.
    if (shown <= CHARACTER_COUNT) {
        std::snprintf(player.szName, sizeof player.szName, "%s", kCharacters[shown - 1].name);
        player.nVoice = kCharacters[shown - 1].voice;
    }
    return player;
}

PLAYER CommonFunction::GetUser() { return CreatePlayer(Store().GetInt(keys::kUserIco, 0)); }

bool CommonFunction::ClearPlayersByGuan(int guanKa) {
    engine::SettingsStore::Group group(Store());
    bool saved = true;
    for (int slot = 0; slot < OPPONENT_COUNT; ++slot) {
        saved &= Store().SetInt(keys::PlayerKey(keys::kPlayerWord, guanKa, slot), 0);
        saved &= Store().SetInt(keys::PlayerKey(keys::kPlayerScoreWord, guanKa, slot), 0);
    }
    return group.Commit() && saved;
}

bool CommonFunction::CreatePlayersByGuan(int guanKa, const RandomNumber& random) {
    engine::SettingsStore::Group group(Store());
    // Clearing first sets the new opponents' scores to 0, as the loop below writes only their
    // numbers.
    bool saved = ClearPlayersByGuan(guanKa);
    // The character whose pictures and name the human shows (number 0 shows
    // character 1): no opponent may look the same.
    const int userNumber = static_cast<std::uint8_t>(Store().GetInt(keys::kUserIco, 0));
    const int user = userNumber == 0 ? 1 : userNumber;
    int drawn[OPPONENT_COUNT] = {};
    for (int slot = 0; slot < OPPONENT_COUNT; ++slot) {
        auto taken = [&](int x) { return x == user || std::find(drawn, drawn + slot, x) != drawn + slot; };
        int x = 0;
        // A sound source finds a free character within a few draws; one that
        // keeps repeating itself must not hang the game.
        for (int attempt = 0; attempt < 1000 && (x == 0 || taken(x)); ++attempt)
            x = static_cast<int>(random() % CHARACTER_COUNT) + 1;
        if (x == 0 || taken(x)) {
            // Takes the lowest free character. The human and two earlier slots hold at most three,
            // so the search ends by 4. With the human as 1 and a source that only answers 4, the
            // slots become 5, 2 and 3.
            for (x = 1; taken(x); ++x) {
            }
            engine::DebugLog("CreatePlayersByGuan: the random source keeps repeating; took character %d", x);
        }
        drawn[slot] = x;
        saved &= Store().SetInt(keys::PlayerKey(keys::kPlayerWord, guanKa, slot), x);
    }
    return group.Commit() && saved;
}

std::array<PLAYER, OPPONENT_COUNT> CommonFunction::GetPlayersByGuan(int guanKa) {
    std::array<PLAYER, OPPONENT_COUNT> players{};
    for (int slot = 0; slot < OPPONENT_COUNT; ++slot) {
        players[slot] = CreatePlayer(Store().GetInt(keys::PlayerKey(keys::kPlayerWord, guanKa, slot), 0));
        players[slot].nGuanKaID = static_cast<std::uint8_t>(guanKa);
        players[slot].lScore = Store().GetInt(keys::PlayerKey(keys::kPlayerScoreWord, guanKa, slot), 0);
    }
    return players;
}

bool CommonFunction::SetPlayers(const PLAYER* players) {
    if (!players) return true;
    engine::SettingsStore::Group group(Store());
    bool saved = true;
    for (int slot = 0; slot < OPPONENT_COUNT; ++slot) {
        std::int32_t score = SaturatedInt32(players[slot].lScore);
        // The level comes from the record but the slot from its place in the array, so the records
        // must keep the order GetPlayersByGuan gave them.
        saved &= Store().SetInt(keys::PlayerKey(keys::kPlayerScoreWord, players[slot].nGuanKaID, slot), score);
        engine::DebugLog("set g %d, i %d, s %d", players[slot].nGuanKaID, slot, score);
    }
    return group.Commit() && saved;
}

// ---------------------------------------------------------------- Coins.

int CommonFunction::GetCoin() {
    const int balance = Store().GetInt(keys::kCoin, 0);
    if (balance >= 0) return balance;
    engine::DebugLog("coin balance: the store holds %d, below 0; read as 0", balance);
    return 0;
}

int CommonFunction::AddCoin(int coins) {
    engine::DebugLog("add coin:%d", coins);
    if (coins < 0) return -1;
    const int before = GetCoin();
    std::int64_t sum = std::int64_t(before) + coins;
    // 99000 plus 2000 stops at 99999, while 150000 plus 2000 stays 150000.
    int balance = static_cast<int>(std::min<std::int64_t>(sum, std::max(kMaxCoin, before)));
    Store().SetInt(keys::kCoin, balance);
    return balance;
}

int CommonFunction::SubCoin(int coins) {
    engine::DebugLog("SubCoin:%d", coins);
    if (coins < 0) return -1;
    // An absent balance refuses the charge; a negative one reads as 0.
    if (!Store().Has(keys::kCoin)) return -1;
    int balance = GetCoin();
    // A charge larger than the balance takes it to 0 and no lower: 3000 less 8000 leaves 0.
    balance = static_cast<int>(std::max<std::int64_t>(std::int64_t(balance) - coins, 0));
    Store().SetInt(keys::kCoin, balance);
    return balance;
}

int CommonFunction::SubmitCoin(int /*balance*/) { return 0; }

bool CommonFunction::IsEnoughCoin() { return GetCoin() > 0; }

int CommonFunction::HandCoins(std::int64_t score) {
    // Division truncates toward zero; the sixths are bounded first so the
    // product stays within range.
    std::int64_t sixths = std::clamp<std::int64_t>(score / 6, -1000000, 1000000);
    // A score of 50 has 8 whole sixths and gives 8000, -50 gives -8000, and -5 to 5 give 0. At the
    // bound the product is 1000000000, which fits a 32-bit int.
    return static_cast<int>(sixths * 1000);
}

// ---------------------------------------------------------------- Hand records.

HandResult HandResult::FromLogic(const CGameLogical& logic) {
    HandResult hand;
    for (int seat = 0; seat < GAME_PLAYER; ++seat) hand.score[seat] = logic.GetScore()[seat].lScore;
    hand.fan = logic.GetNumFan()[0];
    hand.state = logic.GetPlayerData()[0].nState;
    hand.endReason = logic.GetEndReason();
    return hand;
}
