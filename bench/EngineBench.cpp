// Frame cost of a table-sized scene: 400 sprites from one sheet and 40
// Chinese labels at 1138 x 640, drawn by the software renderer on an
// offscreen surface (as the headless runner does), and the memory it takes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/backend/Backend.h"
#include "engine/scene/SceneGraph.h"

using namespace engine;

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A sheet of 27 tile faces, 54 x 80 each, in one texture: opaque faces with
// transparent rounded corners and a half-transparent rim, like real tile pictures.
std::shared_ptr<Texture> TileSheet() {
    const int tileW = 54, tileH = 80, count = 27;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(tileW) * count * tileH * 4);
    for (int y = 0; y < tileH; ++y) {
        for (int x = 0; x < tileW * count; ++x) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * tileW * count + x) * 4;
            const int tx = x % tileW;
            const bool edge = tx < 2 || tx >= tileW - 2 || y < 2 || y >= tileH - 2;
            const int cx = tx < 6 ? 6 - tx : (tx >= tileW - 6 ? tx - (tileW - 7) : 0);
            const int cy = y < 6 ? 6 - y : (y >= tileH - 6 ? y - (tileH - 7) : 0);
            const bool outside = cx * cx + cy * cy > 36;
            p[0] = edge ? 60 : 250, p[1] = edge ? 60 : static_cast<std::uint8_t>(200 + x % 50), p[2] = 230;
            p[3] = outside ? 0 : (edge ? 128 : 255);
        }
    }
    return std::make_shared<Texture>(tileW * count, tileH, std::move(pixels), "tiles");
}

struct TableScene {
    std::vector<Label*> labels;
    std::vector<Sprite*> sprites;
};

TableScene BuildTable(bool moving) {
    TableScene table;
    auto sheet = TileSheet();
    auto scene = std::make_unique<Scene>();
    scene->AddChild(std::make_unique<ColorLayer>(Color4B{20, 90, 60, 255}), -1);
    auto batch = SpriteBatchNode::CreateWithTexture(sheet);
    for (int i = 0; i < 400; ++i) {
        auto frame = std::make_shared<SpriteFrame>();
        frame->texture = sheet;
        frame->rect = Rect(static_cast<float>((i % 27) * 54), 0, 54, 80);
        auto sprite = Sprite::CreateWithFrame(frame);
        // Hands along the edges, discards in the middle, as on the table; small tiles scaled down.
        sprite->SetScale(i < 56 ? 1.0f : 0.6f);
        sprite->SetPosition(40.0f + static_cast<float>((i * 37) % 1060), 40.0f + static_cast<float>((i * 53) % 560));
        if (moving) {
            sprite->RunAction(RepeatForever::Create(
                Sequence::Create(MoveBy::Create(0.5, {0, 10}), MoveBy::Create(0.5, {0, -10}))));
        }
        table.sprites.push_back(batch->AddSprite(std::move(sprite)));
    }
    scene->AddChild(std::move(batch));
    for (int i = 0; i < 40; ++i) {
        auto label = Label::Create("玩家" + std::to_string(i) + " 积分:" + std::to_string(1000 + i), "Verdana", 20);
        label->SetColor({255, 240, 0});
        label->SetPosition(80.0f + static_cast<float>((i % 8) * 140), 60.0f + static_cast<float>((i / 8) * 120));
        table.labels.push_back(scene->AddChild(std::move(label), 2));
    }
    Director::Instance().RunWithScene(std::move(scene));
    return table;
}

void ReportFrames(benchmark::State& state) { state.counters["rss_mb"] = ResidentMegabytes(); }

// Nothing changes between frames: the target keeps the last picture.
void BM_FrameUnchanged(benchmark::State& state) {
    HeadlessRunner runner;
    BuildTable(false);
    runner.Step();
    for (auto _ : state) runner.Step();
    ReportFrames(state);
}
BENCHMARK(BM_FrameUnchanged)->Unit(benchmark::kMicrosecond);

// The whole table drawn again every frame (label textures reused).
void BM_FrameFullRedraw(benchmark::State& state) {
    HeadlessRunner runner;
    BuildTable(false);
    runner.Step();
    for (auto _ : state) {
        runner.Renderer().Invalidate();
        runner.Step();
    }
    ReportFrames(state);
}
BENCHMARK(BM_FrameFullRedraw)->Unit(benchmark::kMillisecond);

// Every sprite runs an action: the scheduler and action manager work each frame.
void BM_FrameAllSpritesMoving(benchmark::State& state) {
    HeadlessRunner runner;
    BuildTable(true);
    runner.Step();
    for (auto _ : state) runner.Step();
    ReportFrames(state);
}
BENCHMARK(BM_FrameAllSpritesMoving)->Unit(benchmark::kMillisecond);

// The worst case: every label's text changes every frame and is rendered again.
void BM_FrameAllLabelsChanging(benchmark::State& state) {
    HeadlessRunner runner;
    TableScene table = BuildTable(false);
    runner.Step();
    int counter = 0;
    for (auto _ : state) {
        ++counter;
        for (Label* label : table.labels) label->SetString("积分:" + std::to_string(counter));
        runner.Step();
    }
    ReportFrames(state);
}
BENCHMARK(BM_FrameAllLabelsChanging)->Unit(benchmark::kMillisecond);

// Building the scene once: how much memory the process holds afterwards.
void BM_BuildTableScene(benchmark::State& state) {
    HeadlessRunner runner;
    for (auto _ : state) {
        BuildTable(false);
        runner.Step();  // labels render and textures upload on the first frame
    }
    state.counters["rss_mb"] = ResidentMegabytes();
}
BENCHMARK(BM_BuildTableScene)->Unit(benchmark::kMillisecond);

}  // namespace
