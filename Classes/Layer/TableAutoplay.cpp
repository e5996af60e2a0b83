/*
 * Plays by queueing touch events and sending at most one of them per Step. Step first empties the
 * queue, then looks for the running table, waits a few frames on a new question and lets Decide
 * turn a robot's answer into a tap or a drag. At the end of a hand AtResult takes over and taps
 * the menu's buttons instead. The queue and the frame counter waited_ are shared by both paths, so
 * a new decision is not made until the touches of the last one are out.
 */
#include "Classes/Layer/TableAutoplay.h"

#include <optional>

#include "Classes/Layer/ActionBatch.h"
#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/GameResult.h"
#include "Classes/Robot/Robot.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneGraph.h"

namespace {

// Converts the middle of the node's own box to world space, so the point is right wherever the
// node's parents are placed.
engine::Vec2 Centre(const engine::Node* node) {
    const engine::Size size = node->ContentSize();
    return node->ConvertToWorldSpace({size.width / 2, size.height / 2});
}

engine::Vec2 ItemCentre(const engine::MenuItem* item) {
    const engine::Rect rect = item->WorldRect();
    return {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
}

bool Usable(const engine::MenuItem* item) { return item && item->IsVisibleOnScreen() && item->IsEnabled(); }

// The cast yields null for a missing scene as well as for another kind of scene, so callers need
// just one null test.
GameDesk* RunningDesk() {
    engine::Scene* scene = engine::Director::Instance().RunningScene();
    auto* game = dynamic_cast<GameCScene*>(scene);
    return game ? game->Desk() : nullptr;
}

// Visits a parent before its children, in child order. The visitor must not add or remove
// children, because the loop is running over the list.
template <class F>
void Walk(engine::Node* node, F&& visit) {
    if (!node) return;
    visit(node);
    for (engine::Node* child : node->Children()) Walk(child, visit);
}

}  // namespace

// Nothing is sent here: the press goes out on the next Step and the release on the one after.
void TableAutoplay::Tap(engine::Vec2 at) {
    pending_.push_back({Phase::Down, at});
    pending_.push_back({Phase::Up, at});
}

// A drag takes four Steps. From y 100 to y 200 it presses at 100, moves to 150 and then 200 and
// lets go at 200; the halfway point keeps the starting x.
void TableAutoplay::Drag(engine::Vec2 from, engine::Vec2 to) {
    pending_.push_back({Phase::Down, from});
    pending_.push_back({Phase::Move, {from.x, (from.y + to.y) / 2}});
    pending_.push_back({Phase::Move, to});
    pending_.push_back({Phase::Up, to});
}

// Finds a button by the name of the frame it shows, since the menu items are not known here by
// pointer. The first usable match in Walk's order wins; later nodes are still visited but ignored.
// True means that a tap was queued, not that the button has reacted.
bool TableAutoplay::TapButton(engine::Node* root, const std::string& frame) {
    engine::MenuItemSprite* found = nullptr;
    Walk(root, [&](engine::Node* node) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(node);
        if (found || !Usable(item) || !item->NormalLook() || !item->NormalLook()->DisplayFrame()) return;
        if (item->NormalLook()->DisplayFrame()->name == frame) found = item;
    });
    if (!found) return false;
    Tap(ItemCentre(found));
    return true;
}

void TableAutoplay::Step() {
    engine::Director& director = engine::Director::Instance();
    if (!pending_.empty()) {
        // Copied before pop_front, which destroys the queue's element.
        const TouchEvent event = pending_.front();
        pending_.pop_front();
        switch (event.phase) {
            case Phase::Down: director.DispatchTouchBegan(kTouchId, event.at); break;
            case Phase::Move: director.DispatchTouchMoved(kTouchId, event.at); break;
            case Phase::Up: director.DispatchTouchEnded(kTouchId, event.at); break;
        }
        return;
    }
    GameDesk* desk = RunningDesk();
    if (!desk) return;
    // The address serves only to notice a new table. Clearing the numbers keeps a question of the
    // new table from being taken for one already answered on the old.
    if (desk != answeredDesk_) {
        answeredDesk_ = desk;
        answered_ = 0;
        seen_ = 0;
    }
    // Tested ahead of the modal check below, because AtResult has to work while the result panel
    // is open.
    if (desk->State() == DESK_GAME_OVER) {
        AtResult();
        return;
    }
    if (director.IsPaused() || desk->Menu()->IsModalOpen()) return;
    const std::uint32_t question = desk->CurrentQuestion();
    if (question == answered_) return;
    // A new question restarts the count. With kThinkFrames at 6, five calls return early and the
    // sixth decides.
    if (question != seen_) {
        seen_ = question;
        waited_ = 0;
    }
    if (++waited_ < kThinkFrames) return;
    Decide(*desk);
}

// Called on each Step once the game is over and no touch is queued. waited_ goes back to 0 only
// after a successful tap, so when no button is usable the search is repeated on the next call
// without another long wait.
bool TableAutoplay::AtResult() {
    GameDesk* desk = RunningDesk();
    GameMenu* menu = desk ? desk->Menu() : nullptr;
    if (!menu) return false;
    if (++waited_ < kThinkFrames * 4) return false;  // a glance at the result
    // While the panel is visible only its own button is tried; the start buttons are not looked
    // for until it has gone.
    GameResult* result = menu->GetResult();
    if (result && result->IsVisibleOnScreen()) {
        if (TapButton(result, "return.png")) {
            waited_ = 0;
            last_ = "close the result";
            return true;
        }
        return false;
    }
    if (menu->IsModalOpen()) return false;
    // The start button, or after a passed level the same button back to the map.
    if (TapButton(menu, "start2.png") || TapButton(menu, "start_map.png")) {
        waited_ = 0;
        ++handsStarted_;
        last_ = "next hand";
        return true;
    }
    return false;
}

// Asks the robot for the current state's answer and queues the matching touches. Each call builds
// a fresh Robot for seat 0; only kongTile_ carries a choice over to a later question.
void TableAutoplay::Decide(GameDesk& desk) {
    CGameLogical& logic = desk.Logic();
    ActionBatch* bar = desk.Bar();
    MyCardsBatch* hand = desk.Hand();
    Robot robot;
    robot.Init(&logic, 0);
    robot.SetAILevel(static_cast<std::uint8_t>(level_));
    // Levels 5 and 6 decide on the seat's view, through the relay as the
    // table's computer seats do; the plain robot plays the lower levels.
    const bool relayed = level_ >= kSightedLevel;
    // A move meant for another seat counts as no move, and the callers then fall back on the plain
    // robot.
    auto relayedMove = [&]() -> std::optional<RelayMove> {
        RobotRelay relay(logic);
        relay.SetRobot(0, static_cast<std::uint8_t>(level_));
        std::optional<RelayMove> move = relay.Decide();
        if (move && move->seat != 0) return std::nullopt;
        return move;
    };
    const std::uint8_t* offers = logic.GetChooseBuf(0);
    // Reports false for a hidden or disabled button, which lets the caller try pass instead.
    auto tapBar = [&](ActionBatch::Button button, const char* what) {
        engine::MenuItemSprite* item = bar->GetButton(button);
        if (!Usable(item)) return false;
        Tap(ItemCentre(item));
        last_ = what;
        return true;
    };
    auto dragTile = [&](MyCard* tile, const char* what) {
        if (!tile) return false;
        const engine::Vec2 from = Centre(tile);
        // The bounding box is in the parent's coordinates, so its top is converted through the
        // parent. Only the resulting y is used: the tile is pulled straight up to 60 units above
        // its top edge.
        const engine::Rect box = tile->BoundingBox();
        const engine::Vec2 to = tile->Parent()->ConvertToWorldSpace({from.x, box.MaxY() + 60});
        Drag(from, {from.x, to.y});
        last_ = std::string(what) + " " + std::to_string(tile->GetPosIndex());
        return true;
    };
    bool delivered = false;
    switch (desk.State()) {
        case DESK_DINGQUE: {
            if (logic.GetDingQue()[0].bDone || !bar->IsVisibleOnScreen()) break;
            const std::optional<RelayMove> move = relayed ? relayedMove() : std::nullopt;
            const std::uint8_t suit = move ? move->byte0 : robot.DingQue();
            // Suit 0 taps kWan, 1 taps kTiao and any other value taps kTong.
            delivered = tapBar(suit == 0 ? ActionBatch::kWan : suit == 1 ? ActionBatch::kTiao : ActionBatch::kTong,
                               "missing suit");
            break;
        }
        case DESK_MO_CHOOSE: {
            if (!bar->IsVisibleOnScreen()) break;
            std::uint8_t answer = 0;
            if (const std::optional<RelayMove> move = relayed ? relayedMove() : std::nullopt) {
                // A discard is passed here and chosen when the hand asks for it.
                answer = move->command;
                // Kept for the DESK_MO_GANG question, where the tile of the kong has to be picked
                // by hand.
                kongTile_ = move->byte0;
            } else {
                answer = robot.ChoosingCommonAfterMo(offers[CHOOSE_PENG] != 0, offers[CHOOSE_GANG] != 0,
                                                     offers[CHOOSE_HU] != 0);
                kongTile_ = robot.SelectedCard();
            }
            if (answer == CLIENT_HU) delivered = tapBar(ActionBatch::kWin, "win");
            else if (answer == CLIENT_ANGANG || answer == CLIENT_MINGGANG_M) delivered = tapBar(ActionBatch::kKong, "kong");
            // Reached by any other answer and also when the wanted button could not be tapped, so
            // the table still gets a reply.
            if (!delivered) delivered = tapBar(ActionBatch::kPass, "pass");
            break;
        }
        case DESK_CHOOSE: {
            if (!bar->IsVisibleOnScreen()) break;
            const std::optional<RelayMove> move = relayed ? relayedMove() : std::nullopt;
            const std::uint8_t answer =
                move ? move->command
                     : robot.ChoosingCommon(offers[CHOOSE_PENG] != 0, offers[CHOOSE_GANG] != 0, offers[CHOOSE_HU] != 0);
            if (answer == CLIENT_HU) delivered = tapBar(ActionBatch::kWin, "win");
            else if (answer == CLIENT_PENG) delivered = tapBar(ActionBatch::kPung, "pung");
            else if (answer == CLIENT_MINGGANG_C) delivered = tapBar(ActionBatch::kKong, "kong");
            if (!delivered) delivered = tapBar(ActionBatch::kPass, "pass");
            break;
        }
        case DESK_MO_GANG: {
            MyCard* chosen = nullptr;
            // The first enabled tile is the fallback and a match replaces it. With tiles 5, 9, 12
            // and kongTile_ 9, chosen is 5, then 9, and the loop stops; with no match it stays 5.
            for (MyCard* tile : hand->EnabledTiles()) {
                if (!chosen || tile->GetCardValue() == kongTile_) chosen = tile;
                if (tile->GetCardValue() == kongTile_) break;
            }
            delivered = dragTile(chosen, "kong tile");
            break;
        }
        case DESK_OUT_CARD: {
            if (logic.m_nCurrentChair != 0) break;
            const std::optional<RelayMove> move = relayed ? relayedMove() : std::nullopt;
            std::uint8_t index = 13;
            if (move && move->command == CLIENT_OUTCARD) {
                index = move->byte0;
            } else {
                // This call makes the choice that SelectedIndex reads, so it has to come first.
                robot.ChoosingOutCard();
                index = robot.SelectedIndex();
            }
            MyCard* chosen = hand->TileAtIndex(index);
            // The hand enforces the missing suit: a tile it does not offer is
            // replaced by one it does.
            if (hand->SelectionMode() != 0 && chosen) {
                bool allowed = false;
                for (MyCard* tile : hand->EnabledTiles()) allowed = allowed || tile == chosen;
                if (!allowed) chosen = nullptr;
            }
            // Also covers an index for which the hand gave no tile.
            if (!chosen) chosen = hand->GetForceOutCard();
            delivered = dragTile(chosen, "discard");
            break;
        }
        default: break;
    }
    // Set even if nothing was delivered, so Step does not decide the same question again;
    // decisions_ counts only the queued answers.
    answered_ = desk.CurrentQuestion();
    if (delivered) ++decisions_;
}
