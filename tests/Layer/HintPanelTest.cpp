// The hint panel's line of an option: the shape (a win, the waits with their
// live copies, or the tiles still needed), the live improving tiles, the
// expected points with their error, and "差不多" exactly when the best's lead
// over it is within the paired error of the same deals.
#include <gtest/gtest.h>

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

}  // namespace
