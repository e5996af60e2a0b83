/*
 * Builds a small animated scene whose pictures are all painted in memory, so it needs no image
 * files. CreateDemoScene first fills the shared SpriteFrameCache through LoadDemoFrames and then
 * constructs DemoLayer, whose constructor looks the frames up by name; that order must stay. The
 * constructor places the nodes and starts their actions. After that the scheduled counter, the two
 * menu buttons and the back key do the rest.
 */
#include "host/desktop/DemoScene.h"

#include <cstdio>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

namespace demo {

using namespace engine;

namespace {

// A picture drawn in code: a rounded, bordered card with a coloured mark.
std::shared_ptr<Texture> MakeCard(int width, int height, Color4B face, Color4B mark, const std::string& name) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    const int radius = 6;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // dx and dy measure how far a pixel reaches into a corner zone, and are 0 between the
            // zones. With radius 6, x = 0 and x = width - 1 both give 6, x = 5 and x = width - 6
            // both give 1, so the corners match.
            const int dx = x < radius ? radius - x : (x >= width - radius ? x - (width - radius - 1) : 0);
            const int dy = y < radius ? radius - y : (y >= height - radius ? y - (height - radius - 1) : 0);
            // Pixels beyond the corner arc keep the zeros of the buffer and so stay transparent:
            // (0, 0) gives 36 + 36 = 72, more than 36.
            if (dx * dx + dy * dy > radius * radius) continue;
            Color4B c = face;
            // The last test carries the two-pixel border round the corners: dx = dy = 4 gives 32,
            // within the outer 36 but beyond the inner 16.
            const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2 || dx * dx + dy * dy > (radius - 2) * (radius - 2);
            if (border) c = {60, 60, 60, 255};
            const int cx = width / 2, cy = height / 2, r = std::min(width, height) / 5;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) c = mark;
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return std::make_shared<Texture>(width, height, std::move(pixels), name);
}

// One sheet of frames in memory: nine tiles and two button looks side by side.
void LoadDemoFrames() {
    // One frame name stands for the whole set, so a second demo scene reuses the sheet already
    // cached.
    if (SpriteFrameCache::Instance().Has("demo_tile_1.png")) return;
    const int tileW = 54, tileH = 80, buttonW = 160, buttonH = 56;
    // 486 + 320 = 806 pixels wide and one tile high; the 56-row buttons leave the rows beneath
    // them transparent.
    const int width = tileW * 9 + buttonW * 2, height = tileH;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    // Copies all four channels without blending or a bounds check: left plus the part's width must
    // stay within the sheet.
    auto blit = [&](const Texture& part, int left) {
        for (int y = 0; y < part.Height(); ++y) {
            for (int x = 0; x < part.Width(); ++x) {
                const std::uint8_t* s = part.Pixels() + (static_cast<std::size_t>(y) * part.Width() + x) * 4;
                std::uint8_t* d = pixels.data() + (static_cast<std::size_t>(y) * width + left + x) * 4;
                std::copy(s, s + 4, d);
            }
        }
    };
    const Color4B marks[3] = {{200, 40, 40, 255}, {30, 140, 60, 255}, {40, 80, 200, 255}};
    for (int i = 0; i < 9; ++i) blit(*MakeCard(tileW, tileH, {250, 246, 232, 255}, marks[i % 3], "tile"), i * tileW);
    // Mark and face share one colour, so no disc shows on the buttons.
    blit(*MakeCard(buttonW, buttonH, {240, 180, 40, 255}, {240, 180, 40, 255}, "button"), tileW * 9);
    blit(*MakeCard(buttonW, buttonH, {200, 120, 20, 255}, {200, 120, 20, 255}, "button"), tileW * 9 + buttonW);
    // The pixels are moved into the texture here, so each blit has to come before this line.
    auto sheet = std::make_shared<Texture>(width, height, std::move(pixels), "demo sheet");
    auto add = [&](const std::string& name, Rect rect) {
        auto frame = std::make_shared<SpriteFrame>();
        frame->texture = sheet;
        frame->rect = rect;
        frame->name = name;
        SpriteFrameCache::Instance().AddSpriteFrame(frame);
    };
    for (int i = 0; i < 9; ++i) {
        add("demo_tile_" + std::to_string(i + 1) + ".png", Rect(static_cast<float>(i * tileW), 0, tileW, tileH));
    }
    add("demo_button_1.png", Rect(static_cast<float>(tileW * 9), 0, buttonW, buttonH));
    add("demo_button_2.png", Rect(static_cast<float>(tileW * 9 + buttonW), 0, buttonW, buttonH));
}

class DemoLayer : public Layer {
public:
    DemoLayer() {
        SetKeypadEnabled(true);
        const Size win = Director::Instance().WinSize();
        AddChild(std::make_unique<ColorLayer>(Color4B{20, 90, 60, 255}), -1);

        auto title = Label::Create("血战到底 · 引擎演示\n点击按钮暂停或继续", "Verdana-Bold", 40, {},
                                   TextHAlignment::Center);
        title->SetColor({255, 240, 0});
        title->SetPosition(win.width * 0.5f, win.height * 0.82f);
        AddChild(std::move(title), 2);

        // A row of tiles from the sheet, in a batch node, rising one after another.
        auto first = SpriteFrameCache::Instance().SpriteFrameByName("demo_tile_1.png");
        auto batch = SpriteBatchNode::CreateWithTexture(first ? first->texture : nullptr);
        for (int i = 0; i < 9; ++i) {
            auto tile = Sprite::CreateWithFrameName("demo_tile_" + std::to_string(i + 1) + ".png");
            // i - 4 centres the nine tiles: the offsets run from -240 to 240, and the step of 60
            // leaves 6 between tiles 54 wide.
            tile->SetPosition(win.width * 0.5f + (i - 4) * 60.0f, win.height * 0.45f);
            Sprite* placed = batch->AddSprite(std::move(tile), i);
            if (!placed) continue;
            // The two waits add up to 1.35 s for each tile (0 and 1.35 for the first, 1.2 and 0.15
            // for the last), so each loop lasts 1.95 s and the wave keeps its shape. An i above 9
            // would make the last delay negative.
            placed->RunAction(RepeatForever::Create(Sequence::Create(
                DelayTime::Create(0.15 * i), MoveBy::Create(0.3, {0, 14}), MoveBy::Create(0.3, {0, -14}),
                DelayTime::Create(1.35 - 0.15 * i))));
        }
        AddChild(std::move(batch), 1);

        // A sliding, fading tile.
        auto slider = Sprite::CreateWithFrameName("demo_tile_5.png");
        slider->SetPosition(win.width * 0.15f, win.height * 0.2f);
        slider->SetScale(0.8f);
        // The second half returns the tile to its starting place and opacity, so the loop repeats
        // without a jump.
        slider->RunAction(RepeatForever::Create(Sequence::Create(
            Spawn::Create(MoveTo::Create(2.0, {win.width * 0.85f, win.height * 0.2f}), FadeOut::Create(2.0)),
            Spawn::Create(MoveTo::Create(2.0, {win.width * 0.15f, win.height * 0.2f}), FadeIn::Create(2.0)))));
        AddChild(std::move(slider), 1);

        // The layer's child list takes the label; counter_ is only a plain pointer to it for the
        // timer below.
        counter_ = AddChild(Label::Create("0.0 秒", "Verdana", 28), 2);
        counter_->SetPosition(win.width * 0.5f, win.height * 0.63f);
        Schedule("count", [this](float) {
            // Adds a fixed step per call and ignores the argument, so ten calls show 1.0 whatever
            // time really passed.
            elapsed_ += 0.1;
            char text[64];
            std::snprintf(text, sizeof text, "%.1f 秒", elapsed_);
            counter_->SetString(text);
        }, 0.1f);

        auto menu = Menu::Create();
        auto pause = MenuItemSprite::CreateWithFrames("demo_button_1.png", "demo_button_2.png", "",
                                                      [](MenuItem*) {
            Director& director = Director::Instance();
            // The same button pauses and resumes, so the state is asked at each click rather than
            // kept here.
            if (director.IsPaused()) director.Resume();
            else director.Pause();
            AudioEngine::Instance().PlayEffect("sound/click.mp3");
        });
        pause->SetPosition(win.width * 0.35f, win.height * 0.08f + 28);
        auto pauseText = Label::Create("暂停 / 继续", "Verdana-Bold", 24);
        // Half of the 160 x 56 button, so a new button size needs new numbers here and for the
        // quit text.
        pauseText->SetPosition(80, 28);
        pause->AddChild(std::move(pauseText), 5);
        menu->AddItem(std::move(pause));
        auto quit = MenuItemSprite::CreateWithFrames("demo_button_1.png", "demo_button_2.png", "",
                                                     [](MenuItem*) { Director::Instance().End(); });
        quit->SetPosition(win.width * 0.65f, win.height * 0.08f + 28);
        auto quitText = Label::Create("退出", "Verdana-Bold", 24);
        quitText->SetPosition(80, 28);
        quit->AddChild(std::move(quitText), 5);
        menu->AddItem(std::move(quit));
        AddChild(std::move(menu), 3);
    }

    void OnKeyBackClicked() override { Director::Instance().End(); }
    std::string_view ClassName() const override { return "DemoLayer"; }

private:
    Label* counter_ = nullptr;
    double elapsed_ = 0.0;
};

}  // namespace

std::unique_ptr<Scene> CreateDemoScene() {
    LoadDemoFrames();
    auto scene = std::make_unique<Scene>();
    scene->AddChild(std::make_unique<DemoLayer>());
    return scene;
}

}  // namespace demo
