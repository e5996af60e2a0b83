/*
 * Runs a mahjong table that plays itself: a half-second timer asks the robots' relay for a move,
 * sends it to the rules engine, plays its voice and redraws. Redraw empties one desk node and
 * builds the picture again from the engine's state, so no sprite has to be kept in step with the
 * play. Once a hand is over the same timer counts down and starts the next one with another seed.
 * The frame sheets must be loaded before the layer is made, because its constructor already starts
 * a hand and draws it.
 */
#include "host/desktop/TableScene.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/settings/SettingsStore.h"

namespace demo {

using namespace engine;

namespace {

// Picture style of each use of a tile on the table, and its frame name.
constexpr int kStyleOfUse[29] = {1, 11, 9, 10, 0, 5, 2, 4, 7, 6, 8, 6, 3, 5, 2, 4, 1, 11, 9, 10, 8, 6, 8, 6, 0, 6, 8, 6, 1};
// Start positions in kStyleOfUse. Hand, meld, meld back, discard and drawn tile each span four
// entries, one per seat position; kOpenHand and kLastDiscard are used without adding a seat.
enum Use { kHand = 0, kMeld = 4, kMeldBack = 8, kDiscard = 12, kDrawn = 16, kOpenHand = 24, kLastDiscard = 28 };

// Turns a use and a seat into a style, and the style into a frame name: 0 to 5 are faces, 6 to 11
// are backs. The drawn tile of seat 2 gives index 18, style 9 and so "bxx.png"; tile 0 in the hand
// of seat 0 gives index 0, style 1 and "x_1.png".
std::string TileFrame(int use, int seatPosition, std::uint8_t tile) {
    static const char* faces[6] = {"sz_", "x_", "sfx_", "szx_", "yx_", "zx_"};
    static const char* backs[6] = {"bh.png", "bs.png", "bsx.png", "bxx.png", "by.png", "bz.png"};
    int index = use;
    if (use == kHand || use == kDrawn) index = use + seatPosition;
    if (use == kMeld || use == kMeldBack || use == kDiscard) index = use + seatPosition;
    // Only the bottom seat has an open-hand style of its own. The other three borrow their discard
    // style, so seat 1 reads entry 13.
    if (use == kOpenHand) index = seatPosition == 0 ? kOpenHand : kDiscard + seatPosition;
    const int style = kStyleOfUse[index];
    // A back ignores the tile, so callers can pass the real one for a hidden hand without showing
    // it.
    if (style >= 6) return backs[style - 6];
    // Tiles count from 0 and the frame names from 1.
    return std::string(faces[style]) + std::to_string(tile + 1) + ".png";
}

// The tile's voice file: tiles with several recordings take their first one.
std::string TileVoice(std::uint8_t tile) {
    std::string voice = std::to_string(tile);
    if (tile == 0 || tile == 10 || tile == 25 || tile == 26 || tile == 9 || tile == 18 || tile == 22) voice += "-0";
    return voice;
}

const char* kNames[4] = {"星星", "美美", "虎小帅", "绣绣"};
// Indexed by nQueType, which must be checked to be below 3 first.
const char* kSuitNames[3] = {"万", "条", "筒"};

// One rules engine, one relay and one settings store serve all hands; StartHand sets them up again
// each time. After construction everything is driven by Tick.
class TableLayer : public Layer {
public:
    explicit TableLayer(unsigned seed) : relay_(logic_), seed_(seed) {
        SetKeypadEnabled(true);
        const Size win = Director::Instance().WinSize();
        auto background = Sprite::Create("Image/bg_new/bg.jpg");
        if (background) {
            background->SetPosition(win.width / 2, win.height / 2);
            // Width and height are scaled separately, so the picture fills the window whatever its
            // proportions.
            background->SetScale(win.width / background->ContentSize().width, win.height / background->ContentSize().height);
            AddChild(std::move(background), -2);
        } else {
            AddChild(std::make_unique<ColorLayer>(Color4B{22, 100, 60, 255}), -2);
        }
        // The layer owns the node and desk_ only points at it. Both desk_ and store_ must be set
        // before StartHand, which draws on the one and hands the other to the engine.
        desk_ = AddChild(std::make_unique<Node>(), 1);
        store_ = SettingsStore::OpenInMemory();  // the exhibition never touches the player's save
        AudioEngine::Instance().PlayBackgroundMusic("sound/gaming.mp3", true);
        StartHand();
        Schedule("tick", [this](float) { Tick(); }, 0.5f);
    }

    ~TableLayer() override {
        // Members are destroyed in reverse order, so store_ goes before logic_. Clearing the
        // engine's pointer first keeps it from holding a store that is gone.
        logic_.SetSettingsStore(nullptr);
        AudioEngine::Instance().StopBackgroundMusic();
    }

    void OnKeyBackClicked() override { Director::Instance().End(); }
    std::string_view ClassName() const override { return "TableLayer"; }

private:
    // Used for the first hand and for each later one, so everything left from the previous hand
    // has to be reset here.
    void StartHand() {
        logic_.SetSettingsStore(store_.get());
        // The count is raised only afterwards, so the first hand uses the given seed itself: seed
        // 5 gives 5, then 7924, then 15843. The same start seed therefore gives the same series of
        // seeds, and unsigned arithmetic lets it wrap.
        logic_.Random().SetSeed(seed_ + hands_ * 7919u);
        ++hands_;
        logic_.OnInit(true, false, true, GFXY_JIAJIAYOU);
        logic_.OnTableStatusToPlaying();
        logic_.OnSceneStatusToPlaying(0, 1);
        // Seats are handed to the robots again for each hand, leaving none for a person.
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay_.SetRobot(seat, 4);
        restartIn_ = -1;
        lastAction_.clear();
        Redraw();
    }

    void Tick() {
        // The first tick after the end sets 8 and already takes one off, so the new hand starts on
        // the eighth tick. At half a second each, the result stays up for about four seconds.
        if (logic_.sysPhase == PhaseSetOver) {
            if (restartIn_ < 0) restartIn_ = 8;
            if (--restartIn_ == 0) StartHand();
            return;
        }
        auto move = relay_.Decide();
        // Without a decision nothing has changed, so the picture stays and the relay is asked
        // again on the next tick.
        if (!move) return;
        // byte0 is a place in the hand and not a tile. It must be looked up before Send, after
        // which the discard has left the hand and the place may hold another tile.
        const std::uint8_t tile = move->command == CLIENT_OUTCARD ? logic_.CardAtHandIndex(move->seat, move->byte0)
                                                                  : INVALID_CARD;
        relay_.Send(*move);
        // Comes before Redraw, which shows the action text that Announce leaves in lastAction_.
        Announce(*move, tile);
        Redraw();
    }

    // Picks the voice and the banner text for a move already sent. Even seats speak with the man's
    // recordings, odd seats with the woman's.
    void Announce(const RelayMove& move, std::uint8_t tile) {
        const char* folder = move.seat % 2 == 0 ? "sound/man/" : "sound/woman/";
        std::string voice;
        switch (move.command) {
        case CLIENT_OUTCARD:
            voice = TileVoice(tile);
            lastAction_.clear();
            break;
        case CLIENT_PENG: voice = "peng-0"; lastAction_ = "碰"; break;
        case CLIENT_MINGGANG_C:
        case CLIENT_MINGGANG_M: voice = "gang-0"; lastAction_ = "杠"; break;
        case CLIENT_ANGANG: voice = "angang-0"; lastAction_ = "暗杠"; break;
        // A winner who is the chair on turn is announced as a self-drawn win, any other winner as
        // a win on somebody else's tile.
        case CLIENT_HU: voice = "hu"; lastAction_ = move.seat == logic_.m_nCurrentChair ? "自摸" : "胡"; break;
        // Other commands, such as passing, are silent and leave the banner text and its seat
        // alone.
        default: return;
        }
        lastActionSeat_ = move.seat;
        AudioEngine::Instance().PlayEffect(std::string(folder) + voice + ".mp3");
    }

    // A frame that is not in the cache gives null and the picture simply lacks it. The returned
    // sprite belongs to desk_ and is gone after the next Redraw.
    Sprite* Put(const std::string& frame, float x, float y, int z = 0) {
        auto sprite = Sprite::CreateWithFrameName(frame);
        if (!sprite) return nullptr;
        sprite->SetPosition(x, y);
        return desk_->AddChild(std::move(sprite), z);
    }

    // The fallback size keeps a row's spacing when a frame is missing, so the tiles after it do
    // not slide into its place.
    Size FrameSize(const std::string& frame) {
        auto found = SpriteFrameCache::Instance().SpriteFrameByName(frame);
        return found ? found->rect.size : Size{40, 50};
    }

    Label* Text(const std::string& text, float size, Color3B color, float x, float y, int z = 5) {
        auto label = Label::Create(text, "Verdana-Bold", size);
        label->SetColor(color);
        label->SetPosition(x, y);
        return desk_->AddChild(std::move(label), z);
    }

    // Where each position's hand, melds and discards start, and which way they run.
    void Redraw() {
        // Deletes every sprite and label of the last drawing, the result panel too, so no pointer
        // from Put or Text may be kept between calls.
        desk_->RemoveAllChildren();
        const Size win = Director::Instance().WinSize();
        const float W = win.width, H = win.height;
        PLAYER_DATA* players = logic_.GetPlayerData();
        STAND_CARD* stands = logic_.GetStandCard();
        const bool over = logic_.sysPhase == PhaseSetOver;

        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const int pos = seat;  // seat 0 bottom, 1 left, 2 top, 3 right
            const PLAYER_DATA& player = players[seat];
            const STAND_CARD& stand = stands[seat];
            // The bottom seat is always face up; the others show their tiles once they have won or
            // the hand is over.
            const bool open = pos == 0 || over || logic_.m_bHu[seat];
            std::vector<std::uint8_t> hand;
            // Each list keeps its length in entry 0 and its tiles from entry 1 on: {2, 5, 7} adds
            // tiles 5 and 7.
            for (const auto& list : player.ShouCard)
                for (int i = 1; i <= list[0]; ++i) hand.push_back(list[i]);

            // Melds then the hand, along the seat's edge.
            std::vector<std::pair<std::string, bool>> row;  // frame, gap before
            for (int m = 0; m < stand.nStandCount; ++m) {
                const bool concealed = stand.nStandType[m] == STAND_AN_GANG;
                const int count = stand.nStandType[m] == STAND_PENG ? 3 : 4;
                for (int k = 0; k < count; ++k) {
                    // A concealed gang shows three backs and its fourth tile face up, which tells
                    // the viewer which tile it is.
                    const bool back = concealed && k < 3;
                    row.push_back({TileFrame(back ? kMeldBack : kMeld, pos, stand.nStandCard[m]), k == 0});
                }
            }
            // kHand serves both open and closed hands: its four entries hold a face for the bottom
            // seat and backs for the others. Once the hand is over, all seats use the open style.
            for (size_t i = 0; i < hand.size(); ++i)
                row.push_back({TileFrame(open ? (pos == 0 && !over ? kHand : kOpenHand) : kHand, pos, hand[i]), i == 0});
            if (player.nMoCard != INVALID_CARD)
                row.push_back({TileFrame(open ? (pos == 0 && !over ? kDrawn : kOpenHand) : kDrawn, pos, player.nMoCard), true});
            LayRow(pos, row, W, H);

            // Discards in rows in front of the seat.
            const std::uint8_t* discards = logic_.GetTableCards(seat);
            for (int i = 0; i < logic_.GetNumTableCards(seat); ++i) {
                const std::string frame = TileFrame(kDiscard, pos, discards[i]);
                const Size s = FrameSize(frame);
                const int col = i % 9, line = i / 9;
                if (pos == 0) Put(frame, W * 0.5f + (col - 4) * s.width, H * 0.30f + line * s.height * 0.82f, 3 - line);
                if (pos == 2) Put(frame, W * 0.5f + (4 - col) * s.width, H * 0.72f - line * s.height * 0.82f, line);
                if (pos == 1) Put(frame, W * 0.27f + line * s.width, H * 0.68f - col * s.height * 0.78f, col);
                if (pos == 3) Put(frame, W * 0.73f - line * s.width, H * 0.32f + col * s.height * 0.78f, 9 - col);
            }

            // Name, score, dealer and missing-suit marks.
            const float nx[4] = {0.07f, 0.055f, 0.25f, 0.945f}, ny[4] = {0.30f, 0.80f, 0.91f, 0.88f};
            Put("ico_" + std::to_string(seat * 3 + 1) + ".png", W * nx[pos], H * ny[pos], 6);
            // The running score is the sum of the separate parts, so it can be shown during play;
            // the result panel reads lScore instead.
            std::int64_t score = logic_.GetSetWinScore()[seat] + logic_.GetLoseScore()[seat] +
                                 logic_.GetZiMoScore()[seat] + logic_.GetGangScore()[seat] +
                                 logic_.GetHuaZhuScore()[seat] + logic_.GetDaJiaoScore()[seat];
            std::string line = std::string(kNames[seat]) + "  " + std::to_string(score);
            if (seat == logic_.m_nBanker) line += "  庄";
            const DING_QUE& que = logic_.GetDingQue()[seat];
            // Shown only after the seat has chosen, and only for values that have an entry in
            // kSuitNames.
            if (que.bDone && que.nQueType < 3) line += std::string("  缺") + kSuitNames[que.nQueType];
            Label* name = Text(line, 17, seat == logic_.m_nCurrentChair && !over ? Color3B{255, 240, 0} : Color3B{255, 255, 255},
                               W * nx[pos], H * ny[pos] - 56, 6);
            // Keep the line inside the window.
            const float half = name->ContentSize().width / 2 + 6;
            if (name->Position().x - half < 0) name->SetPosition(half, name->Position().y);
            if (name->Position().x + half > W) name->SetPosition(W - half, name->Position().y);
            if (logic_.m_bHu[seat]) Text("胡", 30, {255, 93, 116}, W * nx[pos] + 52, H * ny[pos], 7);
        }

        // The tile on offer, large, and the last action.
        if (logic_.m_OutCard.nCard != INVALID_CARD && !over) {
            const float ox[4] = {0.40f, 0.37f, 0.60f, 0.63f}, oy[4] = {0.46f, 0.58f, 0.58f, 0.46f};
            // The mask keeps the index inside the four-entry tables.
            const int pos = logic_.m_OutCard.nChair & 3;
            Put("timer_bj.png", W * ox[pos], H * oy[pos], 8);
            Put(TileFrame(kLastDiscard, 0, logic_.m_OutCard.nCard), W * ox[pos], H * oy[pos], 9);
        }
        if (!lastAction_.empty()) {
            const float ax[4] = {0.5f, 0.2f, 0.5f, 0.8f}, ay[4] = {0.25f, 0.5f, 0.8f, 0.5f};
            Label* action = Text(lastAction_, 54, {255, 240, 0}, W * ax[lastActionSeat_], H * ay[lastActionSeat_], 10);
            action->RunAction(Sequence::Create(DelayTime::Create(0.6), FadeOut::Create(0.3)));
            // Emptied once shown, so a redraw without a new announcement does not repeat the
            // banner.
            lastAction_.clear();
        }
        // Tiles left in the wall.
        if (Sprite* timer = Put("timer_bj.png", W * 0.5f, H * 0.5f, 4)) {
            const Size t = timer->ContentSize();
            auto count = BitmapLabel::Create(std::to_string(ALL_CARD_COUNT - logic_.m_nCountAllot), "Image/Menu_new/number.fnt");
            if (count) {
                count->SetPosition(t.width / 2, t.height / 2);
                timer->AddChild(std::move(count));
            }
            static const char* pointers[4] = {"timer_x.png", "timer_z.png", "timer_s.png", "timer_y.png"};
            // Fractions of the timer's own size. Values below 0 or above 1 put the pointer outside
            // its edge, on the side of the chair on turn.
            static const float px[4] = {0.5f, -0.3f, 0.5f, 1.3f}, py[4] = {-0.3f, 0.5f, 1.3f, 0.5f};
            const int current = logic_.m_nCurrentChair & 3;
            // Tested on the unmasked chair, because the mask above would turn INVALID_CHAIR into
            // an ordinary seat number.
            if (!over && logic_.m_nCurrentChair != INVALID_CHAIR) {
                if (auto pointer = Sprite::CreateWithFrameName(pointers[current])) {
                    pointer->SetPosition(t.width * px[current], t.height * py[current]);
                    timer->AddChild(std::move(pointer));
                }
            }
        }
        Text("剩余 " + std::to_string(ALL_CARD_COUNT - logic_.m_nCountAllot) + " 张", 16, {255, 255, 255}, W * 0.5f,
             H * 0.5f - 52, 4);

        if (over) ShowResult(W, H);
    }

    // Lays frames one after another from the seat's starting point: bottom runs right, top left,
    // left seat down, right seat up. The flag asks for a gap before a tile and is ignored on the
    // first one.
    void LayRow(int pos, const std::vector<std::pair<std::string, bool>>& row, float W, float H) {
        float offset = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const Size s = FrameSize(row[i].first);
            if (row[i].second && i > 0) offset += pos == 0 ? 14 : 8;
            if (pos == 0) Put(row[i].first, W * 0.08f + offset + s.width / 2, s.height / 2 + 6, 2);
            if (pos == 2) Put(row[i].first, W * 0.78f - offset - s.width / 2, H - s.height / 2 - 8, 2);
            // On both sides the tile lower on the screen gets the higher z: the left row runs
            // down, so z grows with i, while the right row runs up and z falls.
            if (pos == 1) Put(row[i].first, W * 0.14f, H * 0.88f - offset - s.height / 2, static_cast<int>(i) + 2);
            if (pos == 3) Put(row[i].first, W * 0.86f, H * 0.18f + offset + s.height / 2, 40 - static_cast<int>(i));
            // Side tiles advance by only part of their height and so overlap: a tile 50 high moves
            // the next one by 31.
            offset += pos == 0 || pos == 2 ? s.width : s.height * 0.62f;
        }
    }

    void ShowResult(float W, float H) {
        auto panel = std::make_unique<ColorLayer>(Color4B{0, 0, 0, 150});
        desk_->AddChild(std::move(panel), 20);
        const char* reason = logic_.GetEndReason() == END_HU ? "三家胡牌，本局结束" : "流局，查花猪查大叫";
        Text(reason, 32, {255, 240, 0}, W * 0.5f, H * 0.82f, 21);
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const HU_CURT& record = logic_.GetHuCurt()[seat];
            std::string methods;
            for (int i = 0; i < record.nMethodCount; ++i) methods += std::string(MethodText(record.nMethod[i])) + " ";
            // A seat that has not won has no methods, so its state at the end is named instead.
            if (methods.empty()) {
                const std::uint8_t state = logic_.GetPlayerData()[seat].nState;
                methods = state == PLAYER_HUAZHU ? "花猪" : state == PLAYER_NOJIAO ? "未听牌" : "听牌";
            }
            const std::int64_t total = logic_.GetScore()[seat].lScore;
            const Color3B colour = total > 0 ? Color3B{255, 240, 0} : total < 0 ? Color3B{108, 222, 255} : Color3B{255, 255, 255};
            // Only a gain needs a sign added, since to_string writes the minus of a loss itself.
            // The rows go down from 0.66 to 0.33 of the height.
            Text(std::string(kNames[seat]) + "   " + methods + "   " + (total > 0 ? "+" : "") + std::to_string(total), 24,
                 colour, W * 0.5f, H * (0.66f - 0.11f * seat), 21);
        }
        Text("下一局即将开始", 20, {255, 255, 255}, W * 0.5f, H * 0.14f, 21);
    }

    // Declared before relay_, whose constructor is given it.
    CGameLogical logic_;
    RobotRelay relay_;
    std::unique_ptr<SettingsStore> store_;
    Node* desk_ = nullptr;
    unsigned seed_;
    unsigned hands_ = 0;
    // Ticks left until the next hand, or -1 while no countdown is running.
    int restartIn_ = -1;
    std::string lastAction_;
    std::uint8_t lastActionSeat_ = 0;
};

}  // namespace

// The layer draws in its constructor, so both sheets are loaded before it is made.
std::unique_ptr<Scene> CreateTableScene(unsigned seed) {
    SpriteFrameCache& frames = SpriteFrameCache::Instance();
    if (!frames.AddSpriteFramesWithFile("Image/MJ_new/mjtt.plist")) {
        DebugLog("the table sheet Image/MJ_new/mjtt.plist cannot be loaded");
        return nullptr;
    }
    // The result is not checked: without this sheet Put finds no frame and leaves those pictures
    // out.
    frames.AddSpriteFramesWithFile("Image/Net/Chat/chat.plist");
    auto scene = std::make_unique<Scene>();
    scene->AddChild(std::make_unique<TableLayer>(seed));
    return scene;
}

}  // namespace demo
