// Actions and the scheduler under a manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ActionSchedulerTest : public EngineTest {
protected:
    // The director owns the scene, so the returned pointer is good only while that scene and the
    // node in it live.
    Node* RunningNode() {
        auto scene = std::make_unique<Scene>();
        Node* node = scene->AddChild(std::make_unique<Node>());
        Director::Instance().RunWithScene(std::move(scene));
        return node;
    }
    // Frames of 1/60 s until the time has passed (the last frame shortened).
    static void Advance(double seconds) {
        const double frame = 1.0 / 60.0;
        // The slack of 1e-9 absorbs the rounding of repeated additions of 1/60. Without it, a sum
        // just below the target would add one more tiny frame. Advance(0.75) is 45 frames.
        for (double done = 0.0; done + 1e-9 < seconds; done += frame) {
            Director::Instance().Tick(std::min(frame, seconds - done));
        }
    }
};

TEST_F(ActionSchedulerTest, MoveIsHalfwayAtHalfTimeAndDoneAtItsEnd) {
    Node* node = RunningNode();
    node->SetPosition(100, 100);
    node->RunAction(MoveTo::Create(1.5, {400, 40}));
    Advance(0.75);
    // Half of 1.5 s has passed: x = 100 + 300 / 2 = 250 and y = 100 - 60 / 2 = 70.
    EXPECT_NEAR(node->Position().x, 250, 0.01);
    EXPECT_NEAR(node->Position().y, 70, 0.01);
    EXPECT_EQ(node->NumberOfRunningActions(), 1u);
    Advance(0.75);
    EXPECT_EQ(node->Position(), (Vec2{400, 40}));
    EXPECT_EQ(node->NumberOfRunningActions(), 0u);
}

TEST_F(ActionSchedulerTest, SequenceCarriesTimeOverAndSpawnRunsTogether) {
    Node* node = RunningNode();
    bool called = false;
    node->RunAction(Sequence::Create(DelayTime::Create(1.0), MoveBy::Create(0.5, {100, 0}),
                                     CallFunc::Create([&] { called = true; })));
    Advance(1.0);
    EXPECT_EQ(node->Position().x, 0);
    // One frame that straddles the end of the delay moves by the part after it.
    Director::Instance().Tick(0.25);
    // The delay is used up, so 0.25 s of the 0.5 s move has run: half of 100.
    EXPECT_NEAR(node->Position().x, 50, 0.01);
    EXPECT_FALSE(called);
    Director::Instance().Tick(0.25);
    EXPECT_NEAR(node->Position().x, 100, 0.01);
    // The call takes no time of its own, so it runs in the same frame in which the move ends.
    EXPECT_TRUE(called);

    node->SetOpacity(255);
    // A spawn lasts as long as its longest part. At 0.5 s the fade is complete, while the scale is
    // halfway from 1 to 3, at 2.
    node->RunAction(Spawn::Create(ScaleTo::Create(1.0, 3.0f), FadeOut::Create(0.5)));
    Advance(0.5);
    EXPECT_NEAR(node->ScaleX(), 2.0, 0.01);
    EXPECT_EQ(node->Opacity(), 0);
    Advance(0.5);
    EXPECT_EQ(node->ScaleX(), 3.0f);
    EXPECT_EQ(node->NumberOfRunningActions(), 0u);
    node->RunAction(FadeIn::Create(1.0));
    Advance(0.5);
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(node->Opacity(), 128, 1);
}

TEST_F(ActionSchedulerTest, PauseStopsActionsAndCallbacksButNotDrawing) {
    Node* node = RunningNode();
    node->RunAction(MoveBy::Create(1.0, {60, 0}));
    int ticks = 0;
    // The first 0.5 s brings one call and 30 units of movement. The 3 s under pause add nothing,
    // neither at once nor as a backlog after the resume, so the last 0.5 s brings just the second
    // call and the other 30 units.
    node->Schedule("tick", [&](float) { ++ticks; }, 0.5f);
    Advance(0.5);
    Director::Instance().Pause();
    Advance(3.0);
    EXPECT_NEAR(node->Position().x, 30, 0.01);
    EXPECT_EQ(ticks, 1);
    enginetest::RecordingRenderer renderer;
    node->AddChild(enginetest::SolidSprite("still drawn"));
    Director::Instance().Draw(renderer);
    EXPECT_EQ(renderer.Names(), std::vector<std::string>{"still drawn"});
    Director::Instance().Resume();
    Advance(0.5);
    EXPECT_NEAR(node->Position().x, 60, 0.01);
    EXPECT_EQ(ticks, 2);
}

TEST_F(ActionSchedulerTest, StoppingActionsAndActionsOfNodesOffStage) {
    Node* node = RunningNode();
    // The node owns the action. The returned pointer serves as a handle for StopAction and must
    // not be used once the action is gone.
    Action* move = node->RunAction(MoveBy::Create(1.0, {100, 0}));
    auto fade = FadeTo::Create(1.0, 0);
    fade->SetTag(5);
    node->RunAction(std::move(fade));
    EXPECT_NE(node->GetActionByTag(5), nullptr);
    node->StopActionByTag(5);
    node->StopAction(move);
    Advance(1.0);
    EXPECT_EQ(node->Position().x, 0);
    EXPECT_EQ(node->Opacity(), 255);

    // A node not yet on stage keeps its actions waiting.
    auto offStage = std::make_unique<Node>();
    offStage->RunAction(MoveBy::Create(1.0, {10, 0}));
    Advance(1.0);
    EXPECT_EQ(offStage->Position().x, 0);
    // The node's second of waiting does not count: the move starts from its beginning once the
    // node is on stage.
    Node* added = Director::Instance().RunningScene()->AddChild(std::move(offStage));
    Advance(1.0);
    EXPECT_NEAR(added->Position().x, 10, 0.01);

    // A call-back that stops every action of its node ends the sequence there.
    int after = 0;
    // The stop comes from inside the running sequence. Neither the next call nor another round may
    // follow, although 1 s would have room for several rounds of 0.2 s.
    node->RunAction(RepeatForever::Create(Sequence::Create(
        DelayTime::Create(0.2), CallFunc::Create([&] { node->StopAllActions(); }),
        CallFunc::Create([&] { ++after; }))));
    Advance(1.0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->NumberOfRunningActions(), 0u);
}

TEST_F(ActionSchedulerTest, IntervalsRepeatsDelaysAndUnschedulingFromInside) {
    Node* node = RunningNode();
    std::vector<double> fired;
    double clock = 0.0;
    node->Schedule("second", [&](float) { fired.push_back(clock); }, 1.0f);
    int everyFrame = 0;
    node->Schedule("frame", [&](float) { ++everyFrame; });
    int limited = 0;
    // The last argument counts repeats after the first call, so 2 gives three calls in all.
    node->Schedule("three times", [&](float) { ++limited; }, 0.25f, 2);
    int once = 0;
    node->ScheduleOnce("once", [&](float) { ++once; }, 0.5f);
    int selfStop = 0;
    // The callback unschedules itself while it is running, and its second call is its last
    // although many frames follow.
    node->Schedule("self-stop", [&](float) {
        if (++selfStop == 2) node->Unschedule("self-stop");
    }, 0.1f);
    for (int frame = 0; frame < 30; ++frame) {  // 3 s in steps of 0.1 s
        // The clock moves before the tick, so a callback records the time at the end of its frame.
        clock += 0.1;
        Director::Instance().Tick(0.1);
    }
    ASSERT_EQ(fired.size(), 3u);
    // Added as doubles, ten steps of 0.1 come to slightly less than 1. A strict comparison would
    // put the first call a frame late, at 1.1.
    EXPECT_NEAR(fired[0], 1.0, 1e-6);  // ten deltas of 0.1 make a full second
    EXPECT_NEAR(fired[1], 2.0, 1e-6);
    EXPECT_EQ(everyFrame, 30);
    EXPECT_EQ(limited, 3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(selfStop, 2);

    // A long stall fires an interval callback once, not in a burst.
    fired.clear();
    Director::Instance().Tick(5.0);
    // Five whole intervals fit into this one tick, yet they give a single call.
    EXPECT_EQ(fired.size(), 1u);

    node->UnscheduleAll();
    EXPECT_FALSE(node->IsScheduled("second"));
    Director::Instance().Tick(2.0);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ActionSchedulerTest, RemovedNodesStopTheirCallbacks) {
    Node* node = RunningNode();
    int calls = 0;
    Node* child = node->AddChild(std::make_unique<Node>());
    child->Schedule("tick", [&](float) { ++calls; });
    Director::Instance().Tick(0.1);
    node->RemoveChild(child);
    Director::Instance().Tick(0.1);
    EXPECT_EQ(calls, 1);
    // The count shows that the entry has left the scheduler, rather than being skipped on each
    // tick.
    EXPECT_EQ(Director::Instance().GetScheduler().Count(), 0u);
}

}  // namespace
