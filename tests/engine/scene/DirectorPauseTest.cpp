// The director's pause reasons and its frame hooks.
#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class DirectorPauseTest : public EngineTest {
protected:
    int ticks = 0;
    void SetUp() override {
        EngineTest::SetUp();
        auto scene = std::make_unique<Scene>();
        // The callback holds a pointer to the fixture. The reset in TearDown drops the scene while
        // the fixture still exists.
        scene->Schedule("tick", [this](float) { ++ticks; });
        Director::Instance().RunWithScene(std::move(scene));
    }
    // One frame; answers whether the scheduler ran.
    bool Frame() {
        // The answer depends on the scene's callback, so it is also false when the scene is gone,
        // even if nothing is paused.
        const int before = ticks;
        Director::Instance().Tick(0.1);
        return ticks > before;
    }
};

TEST_F(DirectorPauseTest, RunsOnlyWhileNoReasonHolds) {
    Director& director = Director::Instance();
    // The host pauses over the game's own pause and resumes: the game stays paused.
    director.Pause();
    // Pause and Resume without an argument stand for the game's reason. Each reason is held
    // separately, so the host's resume below cannot lift the game's pause.
    director.Pause(PauseReason::Host);
    director.Resume(PauseReason::Host);
    EXPECT_TRUE(director.IsPaused());
    EXPECT_TRUE(director.IsPausedFor(PauseReason::Game));
    EXPECT_FALSE(Frame());
    // The game resumes under a host pause: still paused until the host resumes.
    director.Pause(PauseReason::Host);
    director.Resume();
    EXPECT_TRUE(director.IsPaused());
    EXPECT_FALSE(director.IsPausedFor(PauseReason::Game));
    EXPECT_FALSE(Frame());
    director.Resume(PauseReason::Host);
    EXPECT_FALSE(director.IsPaused());
    EXPECT_TRUE(Frame());
    // Pausing twice for one reason is one pause.
    director.Pause();
    director.Pause();
    director.Resume();
    EXPECT_TRUE(Frame());
    // Reset forgets every reason.
    director.Pause(PauseReason::Host);
    director.Reset();
    // Frame() would tell nothing here, because the reset has also removed the scene that counts
    // the ticks.
    EXPECT_FALSE(director.IsPaused());
}

TEST_F(DirectorPauseTest, FrameHooksRunFirstEveryFrameAlsoWhilePaused) {
    Director& director = Director::Instance();
    std::vector<std::string> order;
    int ticksSeenByHook = -1;
    // The hook refers to local variables and a reset does not drop it, so it has to be removed by
    // its id before the test returns.
    const int hook = director.AddFrameHook([&](double delta) {
        EXPECT_DOUBLE_EQ(delta, 0.1);
        ticksSeenByHook = ticks;
        order.push_back("hook");
    });
    EXPECT_TRUE(Frame());
    // Frame() has just seen the tick count rise to 1, but the hook still read 0, so it ran earlier
    // in the same frame.
    EXPECT_EQ(ticksSeenByHook, 0);  // before the scheduler
    director.Pause(PauseReason::Host);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(order.size(), 2u);
    director.Resume(PauseReason::Host);
    director.Reset();  // hooks outlive a reset
    // The director is not paused here. The answer is false because the scene is gone, while the
    // hook runs for the third time.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(order.size(), 3u);
    director.RemoveFrameHook(hook);
    director.Tick(0.1);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(DirectorPauseTest, AHookMayRemoveItselfAndAddAnother) {
    Director& director = Director::Instance();
    int first = 0, second = 0;
    int id = 0, added = 0;
    // The id is captured by reference because it is assigned only after the lambda is made. The
    // hook goes on using its captures after removing itself, so the director must keep it alive
    // until it returns.
    id = director.AddFrameHook([&](double) {
        ++first;
        director.RemoveFrameHook(id);
        added = director.AddFrameHook([&](double) { ++second; });
    });
    director.Tick(0.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // added hooks start with the next frame
    director.Tick(0.1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The second hook also refers to locals of this test and would outlive them.
    director.RemoveFrameHook(added);
}

TEST_F(DirectorPauseTest, KnowsItsOwnThread) {
    EXPECT_TRUE(Director::Instance().IsEngineThread());
    // Starts as true, so only an answer from the other thread can turn it false.
    bool other = true;
    std::thread([&] { other = Director::Instance().IsEngineThread(); }).join();
    EXPECT_FALSE(other);
}

}  // namespace

namespace {

class CountingKeys : public engine::KeypadHandler {
public:
    void OnKeyBackClicked() override { ++backs; }
    int backs = 0;
};

TEST_F(DirectorPauseTest, TheOverlayDrawsOverEverySceneAndHasTheKeys) {
    Director& director = Director::Instance();
    director.RunningScene()->AddChild(enginetest::SolidSprite("scene"));
    auto overlay = std::make_unique<Node>();
    overlay->AddChild(enginetest::SolidSprite("overlay"));
    // The director gets a plain pointer and the test keeps ownership. The overlay must be taken
    // off again before the node is destroyed at the end of the test, which comes before TearDown.
    director.SetOverlay(overlay.get());
    enginetest::RecordingRenderer renderer;
    director.Draw(renderer);
    EXPECT_EQ(renderer.Names(), (std::vector<std::string>{"scene", "overlay"}));
    CountingKeys keys;
    director.GetKeypadDispatcher().AddHandler(&keys);
    director.DispatchBackKey();
    // The handler is registered, but while an overlay is set the key does not get through to it.
    EXPECT_EQ(keys.backs, 0);
    // It stays over the next scene, and over a reset.
    director.ReplaceScene(std::make_unique<Scene>());
    director.Reset();
    // The renderer appends to its list, so the names of the first drawing have to go before the
    // second is checked.
    renderer.calls.clear();
    director.Draw(renderer);
    EXPECT_EQ(renderer.Names(), std::vector<std::string>{"overlay"});
    director.SetOverlay(nullptr);
    // The handler is registered again after the reset, and one key press then counts exactly once.
    director.GetKeypadDispatcher().AddHandler(&keys);
    director.DispatchBackKey();
    EXPECT_EQ(keys.backs, 1);
    // The dispatcher knows the handler by its address, which is invalid once this local object is
    // gone.
    director.GetKeypadDispatcher().RemoveHandler(&keys);
}

}  // namespace
