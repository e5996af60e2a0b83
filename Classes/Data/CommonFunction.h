// The game's data operations: levels and progress, achievements, the roster
// and coins.
//
// Static operations over the level and achievement tables of
// MyTinyXmlParser and over the settings store (engine::SettingsStore::Shared),
// where everything that outlives the process lives: a level's run totals,
// lock and stars; the achievement flags and counters; each level's three
// opponents with their scores; the coin balance. What one event changes is
// written as one transaction of the store (SettingsStore::Group), so a kill
// or a power cut leaves all of it or none. A finished hand's whole result
// (coins, level totals, opponents, end-of-hand achievements, stars and the
// pass, statistics) goes through one door, ApplyHandResult, which takes plain
// values, so the result panel calls it with the rules engine's records and
// tests call it without screens. Screens, the table
// controller and the result panel call these; nothing here touches a screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Data/DataTypes.h"
#include "Classes/Logic/KongCards.h"

class CGameLogical;

// A source of random numbers for the roster draw; the caller seeds it.
using RandomNumber = std::function<std::uint32_t()>;

// What the end-of-hand evaluation needs of a finished hand; seat 0 is the human.
struct HandResult {
    std::int64_t score[4] = {};   // each seat's total for the hand (Score_Struct::lScore)
    std::uint8_t fan = 0;         // the human's fan count (GetNumFan()[0])
    std::uint8_t state = 0;       // the human's seat state (PLAYER_DATA::nState)
    std::uint8_t endReason = 0;   // END_HU or END_NO_CARD

    static HandResult FromLogic(const CGameLogical& logic);
};

// What a recorded pass reports to the platform's statistics call.
struct PassReport {
    int hands = 0;
    int guanKa = 0;
    int coins = 0;
};

struct StatsHand;

// The run's totals against the targets of the next star to earn.
struct StarProgress {
    std::uint8_t star = 0;  // the grade (1 to 3) these targets give; 0: none can be earned in this run any more
    int score = 0;          // the run's totals after the hand (before a pass clears them)
    int hands = 0;
    int targetScore = 0;    // that grade's score target and hand limit; 0 asks nothing
    int handLimit = 0;
};

// The outcome of one hand for the result panel to show.
struct HandEvaluation {
    int coinChange = 0;        // trunc(score / 6) x 1000, signed
    int coinBalance = 0;       // balance after the change
    GUANKA_STATS stats{};      // the level's record after the hand (zero totals after a pass)
    std::vector<CHENGJIU> chengJiu;  // earned by the end-of-hand check, in order
    bool passed = false;
    std::uint8_t stars = 0;    // the grade of the pass
    PassReport passReport;     // valid when passed
    StarProgress nextStar;     // the run's score and hands against the next star (see StarProgress)
    bool saved = true;         // every change above reached the save file, as one transaction
};

// What a tile sprite shows: the use of the picture (the human's hand, a
// back of a seat's hand, a meld, a discard, a wall stack, ...), which
// GetImageByByte turns into a picture style.
enum CARDTYPE : std::int32_t {
    CARDTYPE_HAND_0 = 0,
    CARDTYPE_HAND_1 = 1,  // backs, positions 1 to 3
    CARDTYPE_HAND_2 = 2,
    CARDTYPE_HAND_3 = 3,
    CARDTYPE_STAND_0 = 4,  // meld tiles face up, positions 0 to 3
    CARDTYPE_STAND_1 = 5,
    CARDTYPE_STAND_2 = 6,
    CARDTYPE_STAND_3 = 7,
    CARDTYPE_STAND_BACK_0 = 8,  // concealed kong backs, positions 0 to 3
    CARDTYPE_STAND_BACK_1 = 9,
    CARDTYPE_STAND_BACK_2 = 10,
    CARDTYPE_STAND_BACK_3 = 11,
    CARDTYPE_TABLE_0 = 12,  // discards face up (and laid-open hands), positions 0 to 3
    CARDTYPE_TABLE_1 = 13,
    CARDTYPE_TABLE_2 = 14,
    CARDTYPE_TABLE_3 = 15,
    CARDTYPE_MO_0 = 16,  // the drawn tile: the human's face, backs for positions 1 to 3
    CARDTYPE_MO_1 = 17,
    CARDTYPE_MO_2 = 18,
    CARDTYPE_MO_3 = 19,
    CARDTYPE_WALL_0 = 20,  // wall stacks bottom, left, top, right
    CARDTYPE_WALL_1 = 21,
    CARDTYPE_WALL_2 = 22,
    CARDTYPE_WALL_3 = 23,
    CARDTYPE_LIANG_0 = 24,  // the human's hand laid open at the end
    CARDTYPE_HU_1 = 25,     // hands of positions 1 to 3 laid down after a win
    CARDTYPE_HU_2 = 26,
    CARDTYPE_HU_3 = 27,
    CARDTYPE_OUT = 28,  // the large tile of the discard on offer
};

class CommonFunction {
public:
    // ---- Kong helpers of the rules engine (KongCards), under the names the table uses.
    using KongCards = ::KongCards::Cards;
    static bool IsWangGangCard(std::uint8_t tile, STAND_CARD stand) { return ::KongCards::IsWangGangCard(tile, stand); }
    static KongCards GetAGEnableCards(PLAYER_DATA player, STAND_CARD stand, bool addedKongAllowed) {
        return ::KongCards::GetAGEnableCards(player, stand, addedKongAllowed);
    }

    // ---- Levels and progress.
    static GUANKA_STATS GetGuanKaStats(int guanKa);
    // The writers of stored progress answer whether everything they wrote was
    // saved (false: the store could not save it, see SettingsStore::SavingWorks).
    static bool SetGuanKaStats(const GUANKA_STATS& stats);
    // Zero totals; lock and stars stay.
    static bool ClearGuanKaSaveData(int guanKa);
    // A copy of the level with that number; an all-zero record (bValid 0) when none has it.
    static GUAN_KA GetGuanKa(int guanKa);
    static bool IsReachCONDITION(const GUAN_KA_CONDITION& condition, int score, int set, int fan, int jiPin);
    // Records a pass of stats.nGuanKaID with the grade in stats.nStar: the
    // passed-level flags, the next level opened (up to level 12), the totals
    // cleared and stored. Answers what the statistics call is told.
    static PassReport PassGuan(GUANKA_STATS stats);
    // Everything a finished hand changes, in the result panel's order: coins,
    // the current level's totals, the opponents' scores, the end-of-hand
    // achievements, then the star test and the pass.
    // All in one group of the store (SettingsStore::Group): saved whole or not at all.
    static HandEvaluation EvaluateHandResult(const HandResult& hand);
    // The result panel's one door for a finished hand: everything
    // EvaluateHandResult changes and the statistics' record of the hand
    // (stats; its level and coin balance are filled in here), committed as
    // one transaction. On failure nothing of it is on disk nor in memory;
    // saved says so and the store tells the player once.
    static HandEvaluation ApplyHandResult(const HandResult& hand, StatsHand stats);
    // The start of a level as one transaction: with newRun a new draw of
    // opponents and cleared totals (a first start or a restart), and the
    // level made the current one. Answers whether it was saved.
    static bool StartGuanKa(int guanKa, bool newRun, const RandomNumber& random);

    // ---- Achievements. Each check answers the records newly earned by it.
    static CHENGJIU GetChengJiu(int number);
    static std::vector<CHENGJIU> GetChengJiu_Hu(bool ziMo, bool tianHu, bool diHu, bool longQiDui, bool gangKai,
                                                bool lateInWall, bool bigWin, bool earlyInWall);
    static std::vector<CHENGJIU> GetChengJiu_GameOver(bool huaZhu, bool noJiao, bool noCard, bool hasFan,
                                                      std::uint8_t fan);
    static std::vector<CHENGJIU> GetChengJiu_FangPao(bool flag);
    static std::vector<CHENGJIU> GetChengJiu_OutCard_OverTime();

    // ---- Players and the opponents of each level.
    static PLAYER CreatePlayer(int id);
    static PLAYER GetUser();
    // What the table, the result panel and the replay call the human's seat.
    static constexpr const char* kHumanName = "我";
    static bool CreatePlayersByGuan(int guanKa, const RandomNumber& random);
    static bool ClearPlayersByGuan(int guanKa);
    static std::array<PLAYER, OPPONENT_COUNT> GetPlayersByGuan(int guanKa);
    // Stores the scores of three records (players[0..2]) under their levels and slots.
    static bool SetPlayers(const PLAYER* players);

    // ---- Coins.
    static constexpr int kMaxCoin = 99999;
    // Adds coins, the sum capped at kMaxCoin; a balance already above the cap
    // (from the coin shop) is kept: adding never lowers a balance.
    // Both answer the balance (or -1); whether it was saved is
    // SettingsStore::Shared().SavingWorks() right after.
    // The stored balance: 0 when absent, and 0 with a log line when the store
    // holds a negative one (a damaged or hand-edited store), which no coin
    // operation can make.
    static int GetCoin();
    static int AddCoin(int coins);
    static int SubCoin(int coins);
    static int SubmitCoin(int balance);
    static bool IsEnoughCoin();
    // The coin change of a hand with the human's total s: trunc(s / 6) x 1000.
    static int HandCoins(std::int64_t score);

    // ---- Device sizes: the target phones are not tablets, and sizes given
    // for the small screen are doubled.
    static bool isIpad() { return false; }
    static int GetValueByDev(int n) { return 2 * n; }

    // ---- The result panel's texts (defined with the panel, Classes/Layer).
    // The text of a win method code ("平胡1番", ...); "" for any other code.
    static std::string HuTypeToString(int method);

    // ---- Names of the table's pictures and voices, and the seat on screen
    // (implemented with the tile sprites, in Classes/Sprite/CardNames.cpp).
    // The screen position of a seat seen from the view seat: 0 bottom, 1
    // left, 2 top, 3 right; 255 when either seat is not 0 to 3.
    static std::uint8_t GetChair(std::uint8_t viewSeat, std::uint8_t seat);
    // One of the twelve picture styles of a CARDTYPE; 9 above 28.
    static int GetCardStyleByType(int type);
    // The frame of a tile in the style of the type; "" for a face style and
    // a tile that is not 0 to 26 (nothing is shown for it). Backs ignore the tile.
    static std::string GetImageByByte(int type, std::uint8_t tile);
    static std::string GetIcoImageByByte(int number);
    static std::string GetIcoSImageByByte(int number);
    static std::string GetExpressionImageByByte(int number);
    // "e" + text + ".png" when the text reads as a decimal number from 1 to
    // 80, "e1.png" otherwise.
    static std::string GetExpressionImageByByte(std::string_view text);
    // The voice of a tile in the voice's folder, a recording chosen at random
    // where there are several; "" for an unknown voice or tile.
    static std::string GetSoundByByte(int voice, std::uint8_t tile);
    // The voice of a pung, kong or win; "" for any other command or an unknown voice.
    static std::string GetSoundByCommand(int voice, std::uint8_t command);
    // The suit of a tile; 255 for anything but 0 to 26.
    static std::uint8_t GetCardTypeByContent(std::uint8_t tile);
    // The win method is among the first nMethodCount (at most ten) of the record.
    static bool HaveHuType(std::uint8_t method, const HU_CURT& record);
    // Every sound of the table: the music, the effects, every tile voice
    // variant and every action voice of both folders.
    static std::vector<std::string> TableSounds();
    // ---- Statistics (defined with the platform bridge, Classes/Platform).
    // Formats the statistics request line of a passed level; nothing is sent
    // on this platform. Answers 1.
    static int sendStatistic(int count, int version, int amount);
};
