// The SDL_Renderer backend (used with a hardware renderer in the window),
// driven here through SDL's software renderer on a surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/backend/Backend.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::SolidSprite;

namespace {

Color4B ReadPixel(SDL_Surface* surface, int x, int y) {
    Uint32 value = 0;
    std::memcpy(&value, static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    Color4B c;
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

class SdlRendererTest : public EngineTest {};

TEST_F(SdlRendererTest, DrawsAtExactFitAndOutlivesNoTexture) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 569, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    auto scene = std::make_unique<Scene>();
    Sprite* sprite = scene->AddChild(SolidSprite("red", 100, 100, {255, 0, 0, 255}));
    sprite->SetAnchorPoint({0, 0});
    sprite->SetPosition(200, 100);  // design x 200..300 = pixels 100..150, y 440..540 from the top
    sprite->SetColor({255, 255, 0});
    auto* shade = scene->AddChild(std::make_unique<ColorLayer>(Color4B{0, 0, 255, 128}, Size{50, 50}));
    shade->SetPosition(600, 300);
    Director::Instance().RunWithScene(std::move(scene));

    for (int round = 0; round < 2; ++round) {
        // A second renderer after the first is gone: the texture's old copy must not be reused.
        SCOPED_TRACE(round);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        {
            SdlRenderer renderer(sdl);
            renderer.BeginFrame({0, 0, 0, 255});
            Director::Instance().Draw(renderer);
            SDL_RenderPresent(sdl);
            EXPECT_EQ(renderer.Uploads(), 1u);
            EXPECT_EQ(renderer.DrawCalls(), 2u);
        }
        SDL_DestroyRenderer(sdl);
        EXPECT_EQ(ReadPixel(surface, 101, 538), (Color4B{255, 0, 0, 255}));  // red tinted yellow stays red
        EXPECT_EQ(ReadPixel(surface, 98, 538).r, 0);
        const Color4B shaded = ReadPixel(surface, 310, 300);
        EXPECT_NEAR(shaded.b, 128, 2);
        EXPECT_EQ(shaded.r, 0);
    }
    Director::Instance().Reset();
    SDL_FreeSurface(surface);
}

// The same picture through SDL's renderer: a letterbox leaves its bars the
// clear colour, a node's clip keeps its children inside.
TEST_F(SdlRendererTest, LetterboxesAndClips) {
    Director::Instance().SetDesignResolutionSize({1138, 640}, ResolutionPolicy::ShowAll);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 700, 700, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    auto scene = std::make_unique<Scene>();
    Node* clipped = scene->AddChild(std::make_unique<Node>());
    clipped->SetClip({0, 0, 569, 640});  // the left half
    clipped->AddChild(SolidSprite("red", 2000, 2000, {255, 0, 0, 255}))->SetPosition(569, 320);
    Director::Instance().RunWithScene(std::move(scene));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        SdlRenderer renderer(sdl);
        renderer.BeginFrame({0, 0, 0, 255});
        Director::Instance().Draw(renderer);
        SDL_RenderPresent(sdl);
    }
    SDL_DestroyRenderer(sdl);
    // The picture is 700 x 394 from y 153; the left half of it is red.
    EXPECT_EQ(ReadPixel(surface, 100, 350), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(surface, 600, 350).r, 0);   // right of the clip
    EXPECT_EQ(ReadPixel(surface, 100, 140).r, 0);   // the bar above
    EXPECT_EQ(ReadPixel(surface, 100, 560).r, 0);   // the bar below
    Director::Instance().Reset();
    SDL_FreeSurface(surface);
}

// OpenGL drivers that rasterise on the processor leave the window to the surface renderer.
TEST(SoftwareGl, MesaRasterisersAreToldFromGpus) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::IsSoftwareGl(c.renderer), c.software) << c.renderer;
}

}  // namespace
