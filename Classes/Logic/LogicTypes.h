// Records and code tables of the rules engine.
//
// The vocabulary every subsystem shares with the rules engine: tile codes,
// seats, the counted card list, the per-seat records (read in place by the
// table, the computer opponents and the result panel, so their field order and
// widths are fixed), and the codes of commands, phases, seat states, win
// methods and end reasons. Plain data only; no behaviour lives here.
#pragma once

#include <cstddef>
#include <cstdint>

// Tile code: suit * 9 + rank - 1, 0..26; INVALID_CARD when there is none.
constexpr std::uint8_t INVALID_CARD = 255;
constexpr int MAX_CARD_CODE = 26;
constexpr int CARD_KINDS = 27;
constexpr int ALL_CARD_COUNT = 108;
constexpr int CARD_BUF_SIZE = 136;
constexpr int GAME_PLAYER = 4;
constexpr std::uint8_t INVALID_CHAIR = 255;

// Suits (PAI_TYPE). Values 3 and 4 are reserved for honour suits this tile set
// does not have; the hand record keeps room for them and they stay empty.
enum PAI_TYPE : std::uint8_t {
    PAI_WAN = 0,   // characters, codes 0-8
    PAI_TIAO = 1,  // bamboos, codes 9-17
    PAI_TONG = 2,  // dots, codes 18-26
};
constexpr int SUIT_LIST_COUNT = 5;
constexpr int PLAYING_SUIT_COUNT = 3;

// A counted card list: byte 0 is the count, bytes 1..count ascending codes.
constexpr int CARD_LIST_SIZE = 15;
constexpr int MAX_LIST_CARDS = 14;

// Seat states (PLAYER_DATA.nState).
enum : std::uint8_t {
    PLAYER_IDLE = 0,
    PLAYER_OUTCARD = 1,
    PLAYER_CHOOSING = 2,
    PLAYER_HU = 3,
    PLAYER_HUAZHU = 4,
    PLAYER_NOJIAO = 5,
};

#pragma pack(push, 1)

struct PLAYER_DATA {
    std::uint8_t nState;
    std::uint8_t nShouCount;  // concealed tiles in the suit lists, not counting nMoCard
    std::uint8_t nMoCard;     // the tile held apart: just drawn, the dealer's 14th, or set apart after a pung
    std::uint8_t ShouCard[SUIT_LIST_COUNT][CARD_LIST_SIZE];
    std::uint8_t bCanChoose;
};

constexpr int MAX_STAND = 5;

// Meld kinds (STAND_CARD.nStandType).
enum : std::uint8_t {
    STAND_SHUN = 0,       // sequence; never made in this game
    STAND_PENG = 1,       // pung
    STAND_MING_GANG = 2,  // kong claimed on a discard
    STAND_AN_GANG = 3,    // concealed kong
    STAND_WAN_GANG = 4,   // added kong, a pung completed with the fourth tile
};

struct STAND_CARD {
    std::uint8_t nStandCount;
    std::uint8_t nStandType[MAX_STAND];
    std::uint8_t nFromChair[MAX_STAND];
    std::uint8_t nTakeCard[MAX_STAND];
    std::uint8_t nStandCard[MAX_STAND];
};

struct OUTED_CARD {
    std::uint8_t nChair;
    std::uint8_t nCard;
};

struct DING_QUE {
    std::uint8_t bDone;
    std::uint8_t nQueType;
};

// Win record states (HU_CURT.nState).
enum : std::uint8_t {
    HU_NONE = 0,
    HU_ZIMO = 1,     // self-drawn, also a win robbing a kong
    HU_DIANPAO = 2,  // on another seat's discard
    HU_TING = 3,     // ready hand at the end of the wall
};

constexpr int MAX_HU_METHOD = 10;
constexpr int MAX_HU_PAYER = 3;

struct HU_CURT {
    std::uint8_t nState;
    std::uint8_t nHuCard;
    std::uint8_t nReserved;
    std::uint8_t nMethodCount;
    std::uint8_t nMethod[MAX_HU_METHOD];
    std::uint8_t nPayerCount;
    std::uint8_t nPayer[MAX_HU_PAYER];
};

#pragma pack(pop)

// The result of the hand for one seat: nine signed 64-bit values.
struct Score_Struct {
    std::int64_t lScore;      // total score change of the hand
    std::int64_t lWin;        // 1 when the total is above 0
    std::int64_t lLose;       // 1 when below 0
    std::int64_t lDraw;       // 1 when 0
    std::int64_t lFlee;       // stays 0
    std::int64_t lReserved[3];
    std::int64_t lValid;      // 1 once the hand is settled
};

static_assert(sizeof(PLAYER_DATA) == 79, "PLAYER_DATA is read in place: 79 bytes");
static_assert(sizeof(STAND_CARD) == 21, "STAND_CARD is read in place: 21 bytes");
static_assert(sizeof(OUTED_CARD) == 2, "OUTED_CARD is read in place: 2 bytes");
static_assert(sizeof(DING_QUE) == 2, "DING_QUE is read in place: 2 bytes");
static_assert(sizeof(HU_CURT) == 18, "HU_CURT is read in place: 18 bytes");
static_assert(sizeof(Score_Struct) == 9 * sizeof(std::int64_t), "Score_Struct is nine 64-bit values");
static_assert(offsetof(PLAYER_DATA, bCanChoose) == 78);
static_assert(offsetof(HU_CURT, nPayerCount) == 14);

constexpr int CHOOSE_BUF_SIZE = 4;
enum : int {
    CHOOSE_CHI = 0,   // sequence claim; never set
    CHOOSE_PENG = 1,  // pung of the discard, or a concealed kong after the own draw
    CHOOSE_GANG = 2,  // kong of the discard, or an added kong after the own draw
    CHOOSE_HU = 3,    // win
};

constexpr int HU_LIST_SIZE = 30;
constexpr int TABLE_CARD_SIZE = 32;

// Win method codes: the kind of hand (21..31), then extras (41..49).
enum : std::uint8_t {
    METHOD_PING_HU = 21,
    METHOD_PENG_PENG_HU = 22,
    METHOD_QING_YI_SE = 23,
    METHOD_YAO_JIU = 24,
    METHOD_QI_DUI = 25,
    METHOD_QING_PENG = 26,
    METHOD_JIANG_PENG = 27,
    METHOD_LONG_QI_DUI = 28,
    METHOD_QING_QI_DUI = 29,
    METHOD_QING_YAO_JIU = 30,
    METHOD_QING_LONG_QI_DUI = 31,
    METHOD_TIAN_HU = 41,
    METHOD_DI_HU = 42,
    METHOD_RESERVED_DI_HU = 43,   // never written by the rules engine
    METHOD_RESERVED_ZIMO = 44,    // never written; the fan count rejects it
    METHOD_GANG_KAI = 45,
    METHOD_GANG_PAO = 46,
    METHOD_QIANG_GANG = 47,
    METHOD_GEN = 48,
    METHOD_GANG = 49,
};

constexpr std::uint8_t METHOD_KIND_BASE = 20;  // method code = 20 + kind of hand

// The eleven kinds of winning hand, JudgeHuType's answer (KIND_NONE: no win).
enum HandKind : std::uint8_t {
    KIND_NONE = 0,
    KIND_PING_HU = 1,
    KIND_PENG_PENG_HU = 2,
    KIND_QING_YI_SE = 3,
    KIND_YAO_JIU = 4,
    KIND_QI_DUI = 5,
    KIND_QING_PENG = 6,
    KIND_JIANG_PENG = 7,
    KIND_LONG_QI_DUI = 8,
    KIND_QING_QI_DUI = 9,
    KIND_QING_YAO_JIU = 10,
    KIND_QING_LONG_QI_DUI = 11,
};
// The method code of a kind.
constexpr std::uint8_t KindMethod(HandKind kind) { return static_cast<std::uint8_t>(METHOD_KIND_BASE + kind); }
static_assert(KindMethod(KIND_PING_HU) == METHOD_PING_HU && KindMethod(KIND_QI_DUI) == METHOD_QI_DUI &&
              KindMethod(KIND_QING_LONG_QI_DUI) == METHOD_QING_LONG_QI_DUI);
constexpr int MAX_FAN = 9;

// Fan of a method code (the extras' value is what they add); 0 for unknown codes.
int MethodFan(std::uint8_t method);
// Display text of a method code on the result panel; "" for unknown codes.
const char* MethodText(std::uint8_t method);

// Commands (second argument of OnGameMessage); each carries an 8-byte payload.
enum : std::uint8_t {
    CLIENT_OUTCARD = 31,
    CLIENT_CANCEL = 32,
    CLIENT_CHI = 33,
    CLIENT_PENG = 34,
    CLIENT_MINGGANG_C = 35,
    CLIENT_ANGANG = 36,
    CLIENT_MINGGANG_M = 37,
    CLIENT_HU = 38,
    CLIENT_DINGQUE = 39,
};
constexpr int COMMAND_PAYLOAD_SIZE = 8;

// Phases (sysPhase).
enum : std::int32_t {
    PhaseNone = 0,
    PhaseThinkingOutCard = 2,
    PhaseChoosing = 3,
    PhaseSetOver = 4,
    PhaseDingQue = 5,
};

// End reasons.
enum : std::uint8_t {
    END_NONE = 0,
    END_HU = 2,
    END_NO_CARD = 3,
};

// Who pays for a kong claimed on a discard.
enum GuaFengXiaYu : std::uint8_t {
    GFXY_CHENGBAO = 0,  // contract: only the discarder
    GFXY_JIAJIAYOU = 1, // everyone still in play
};
