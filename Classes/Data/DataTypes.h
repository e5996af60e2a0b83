// Records of the campaign, achievement and profile data.
//
// Plain fixed-size records with the field order and widths the data layer
// promises its callers: a level definition (GUAN_KA with its star conditions),
// a level's stored progress (GUANKA_STATS), an achievement (CHENGJIU) and a
// character at the table (PLAYER). Texts are zero-terminated UTF-8 in fixed
// fields. No behaviour lives here.
#pragma once

#include <cstdint>

// Targets a level's totals must meet for one star grade; 0 asks nothing.
struct GUAN_KA_CONDITION {
    std::int32_t nScore;  // score target: total score at least this
    std::int32_t nSet;    // hand limit: at most this many hands
    std::int32_t nFan;    // fan target: total fan at least this
    std::int32_t nJiPin;  // top-hand target: hands of 4 fan or more, at least this
};

constexpr int GUANKA_NAME_SIZE = 20;
constexpr int GUANKA_TEXT_SIZE = 80;

// One campaign level, as read from "guanka.xml".
struct GUAN_KA {
    std::uint8_t nGuanKaID;       // level number
    std::uint8_t bValid;          // 1 for every level read; 0 ends the table
    char szName[GUANKA_NAME_SIZE];
    std::uint8_t nAILevel;        // Robot level of all three opponents
    std::uint8_t bFastMode;       // 15-second turns instead of 30
    std::uint8_t nExCardNum;      // feature-deal chance: numerator
    std::uint8_t nExCardDen;      //                      denominator
    GUAN_KA_CONDITION condition1;
    char szCondition1[GUANKA_TEXT_SIZE];
    GUAN_KA_CONDITION condition2;
    char szCondition2[GUANKA_TEXT_SIZE];
    std::uint8_t bHasCondition3_2;  // three stars need both three-star conditions
    char szCondition3[GUANKA_TEXT_SIZE];
    GUAN_KA_CONDITION condition3_1;
    GUAN_KA_CONDITION condition3_2;  // zero unless bHasCondition3_2
};

constexpr int CHENGJIU_NAME_SIZE = 50;
constexpr int CHENGJIU_KEY_SIZE = 50;
constexpr int CHENGJIU_DESCRIPTION_SIZE = 255;

// One achievement, as read from "cj.xml".
struct CHENGJIU {
    std::uint8_t nID;  // achievement number
    char szName[CHENGJIU_NAME_SIZE];
    char szKey[CHENGJIU_KEY_SIZE];  // settings key of the earned flag
    char szDescription[CHENGJIU_DESCRIPTION_SIZE];
    std::uint8_t bValid;  // 1 for every entry read; 0 ends the table
};

// A level's stored progress: the totals of the current run, lock and stars.
struct GUANKA_STATS {
    std::uint8_t nGuanKaID;
    std::int32_t nScore;  // sum of the human's hand scores in the run
    std::int32_t nSet;    // hands played in the run
    std::int32_t nFan;    // sum of the human's fan counts
    std::int32_t nJiPin;  // hands with a fan count of 4 or more
    std::uint8_t bLock;   // still locked (level 1 never is)
    std::uint8_t nStar;   // star grade of the latest pass
};

// The voice of a character: the folder its voice files come from.
enum USERTYPE : std::int32_t {
    USER_MAN = 0,
    USER_WOMAN = 1,
};

constexpr int PLAYER_FRAME_SIZE = 20;
constexpr int PLAYER_NAME_SIZE = 100;

// A character at the table: the human, or one of a level's opponents.
struct PLAYER {
    std::uint8_t nID;  // character number 1..12; 0 shows character 1
    char szIco[PLAYER_FRAME_SIZE];   // avatar frame "ico_N.png"
    char szShow[PLAYER_FRAME_SIZE];  // portrait frame "show_N.png"
    char szName[PLAYER_NAME_SIZE];
    std::uint8_t nGuanKaID;  // the level whose opponent this is; 0 for the human
    std::int64_t lScore;     // accumulated score in that level
    USERTYPE nVoice;
};

constexpr int MAX_GUANKA = 15;
constexpr int MAX_CHENGJIU = 70;
constexpr int CHARACTER_COUNT = 12;
constexpr int OPPONENT_COUNT = 3;
