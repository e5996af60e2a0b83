// The hint panel's line of an option: the shape (a win, the waits with their
// live copies, or the tiles still needed), the live improving tiles, the
// expected points with their error, and "差不多" exactly when the best's lead
// over it is within the paired error of the same deals.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Classes/Data/HandReplay.h"
#include "Classes/Layer/HintPanel.h"
#include "Classes/Logic/TileNotation.h"

namespace {

std::uint8_t T(const char* text) { return *notation::ParseTile(text); }

// Three options over four deals: the best, one whose results follow the
// best's closely (a small paired error), one far below.
coach::Weighing Sample(std::vector<double> second) {
    coach::Weighing w;
    w.deals = 4;
    w.best = 0;
    auto option = [&](coach::Choice choice, std::vector<double> results, coach::HandShape shape) {
        coach::Option o;
        o.choice = choice;
        o.shape = std::move(shape);
        double sum = 0;
        for (double r : results) sum += r;
        o.mean = sum / results.size();
        o.error = 1.5;
        w.options.push_back(o);
        w.results.push_back(std::move(results));
    };
    coach::HandShape ready;
    ready.shanten = 0;
    ready.improving = 5;
    ready.waits = {{T("7s"), 3}, {T("8p"), 0}};
    coach::HandShape far;
    far.shanten = 2;
    far.improving = 31;
    coach::HandShape won;
    won.shanten = -1;
    option({CLIENT_OUTCARD, T("5m")}, {10, 0, 6, 4}, ready);
    option({CLIENT_OUTCARD, T("1p")}, std::move(second), far);
    option({CLIENT_HU, INVALID_CARD}, {-12, -12, -12, -12}, won);
    return w;
}

TEST(HintPanelText, EachOptionSaysItsShapeItsLiveTilesAndItsPoints) {
    const struct {
        std::vector<double> second;
        int option;
        std::string text;
    } cases[] = {
        {{9, 0, 5, 4}, 0, "打 5万  听 7条×3 8筒×0  进张 5  +5.0±1.5"},
        // 1.0 behind, paired error 0.41: a real lead.
        {{9, 0, 5, 2}, 1, "打 1筒  向听 2  进张 31  +4.0±1.5"},
        // 0.5 behind, paired error 0.5: within it.
        {{10, -2, 6, 4}, 1, "打 1筒  向听 2  进张 31  +4.5±1.5  差不多"},
        {{9, 0, 5, 4}, 2, "胡  和牌  -12.0±1.5"},
    };
    for (const auto& c : cases) {
        const coach::Weighing w = Sample(c.second);
        EXPECT_EQ(HintPanel::OptionText(w, c.option), c.text) << "option " << c.option;
    }
}

// The seats that look ready on the positions of a recorded hand, and the
// coach's tile against each: thrown by that seat, of its missing suit, or
// neither.
TEST(HintPanelText, ASeatThatLooksReadyIsNamedWithWhetherTheTileIsSafeAgainstIt) {
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/review/kongs_and_a_pass.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    HandReplay replay(*ParseHandRecord(text.str(), &error));
    const std::array<std::string, GAME_PLAYER> names{"我", "东", "南", "西"};
    bool quiet = false, named = false;
    for (int step = 0; step <= replay.StepCount(); ++step) {
        replay.GoTo(step);
        CGameLogical& logic = const_cast<CGameLogical&>(replay.Logic());
        for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
            if (logic.m_bHu[seat] || !logic.GetDingQue()[seat].bDone) continue;
            const std::uint8_t missing = logic.GetDingQue()[seat].nQueType;
            const std::uint8_t* thrown = logic.GetTableCards(seat);
            const int count = logic.GetNumTableCards(seat);
            int outside = 0;
            for (int i = 0; i < count; ++i) outside += thrown[i] / 9 != missing;
            auto noteOf = [&](const coach::Choice& choice) {
                for (const std::string& note : HintPanel::DangerNotes(logic, names, choice))
                    if (note.rfind(names[seat], 0) == 0) return note;
                return std::string();
            };
            if (outside < 4 && logic.GetStandCard()[seat].nStandCount < 3) {
                EXPECT_EQ(noteOf({CLIENT_PENG, INVALID_CARD}), "") << "step " << step;
                quiet = true;
            }
            if (outside < 8) continue;
            named = true;
            SCOPED_TRACE("step " + std::to_string(step) + ", seat " + std::to_string(seat));
            EXPECT_EQ(noteOf({CLIENT_PENG, INVALID_CARD}), names[seat] + " 像是听牌");
            // Thrown by that seat (outside its missing suit).
            std::uint8_t own = INVALID_CARD;
            for (int i = 0; i < count; ++i)
                if (thrown[i] / 9 != missing) own = thrown[i];
            ASSERT_NE(own, INVALID_CARD);
            EXPECT_EQ(noteOf({CLIENT_OUTCARD, own}), names[seat] + " 像是听牌：" + coach::TileLabel(own) + " 安全（他打过）");
            // Of its missing suit, and neither: a tile it never threw.
            for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
                if (std::find(thrown, thrown + count, t) != thrown + count) continue;
                const std::string expected =
                    names[seat] + " 像是听牌：" + coach::TileLabel(t) + (t / 9 == missing ? " 安全（他缺这门）" : " 有危险");
                EXPECT_EQ(noteOf({CLIENT_OUTCARD, t}), expected);
            }
        }
    }
    EXPECT_TRUE(quiet);
    EXPECT_TRUE(named);
}

}  // namespace
