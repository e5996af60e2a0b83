// Scene graph: drawing order, geometry, lifecycle, and removal from inside
// engine dispatches.
#include <gtest/gtest.h>

#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::RecordingRenderer;
using enginetest::SolidSprite;

namespace {

// Counts its own destruction, so that tests see when removal really frees a node.
class Probe : public Node {
public:
    // The counters are plain ints owned by the test, since they must still be readable once the
    // node is gone. Several probes may share one counter, which then holds their total.
    explicit Probe(int* destroyed, int* enteredTotal = nullptr) : destroyed_(destroyed), enteredTotal_(enteredTotal) {}
    ~Probe() override {
        ++*destroyed_;
        // Copies the exit count out while it can still be read. An exit that came after
        // destruction, or not at all, would be missing from the copy.
        if (exitsSeen) *exitsSeen = exited;
    }
    void OnEnter() override {
        Node::OnEnter();
        ++entered;
        if (enteredTotal_) ++*enteredTotal_;
    }
    void OnExit() override {
        Node::OnExit();
        ++exited;
    }
    int entered = 0;
    int exited = 0;
    int* exitsSeen = nullptr;

private:
    int* destroyed_;
    int* enteredTotal_;
};

class SceneGraphTest : public EngineTest {};

TEST_F(SceneGraphTest, ChildrenDrawByZOrderThenArrivalAndNegativeZBeforeTheParent) {
    auto scene = std::make_unique<Scene>();
    Sprite* parent = scene->AddChild(SolidSprite("parent"));
    // Added first but with the highest z, so it must still be drawn last; arrival order alone
    // would put it ahead of its siblings.
    parent->AddChild(SolidSprite("z2"), 2);
    parent->AddChild(SolidSprite("z-1"), -1);
    parent->AddChild(SolidSprite("z0-first"), 0);
    Sprite* second = parent->AddChild(SolidSprite("z0-second"), 0);
    parent->AddChild(SolidSprite("z0-third"), 0);
    Sprite* hidden = parent->AddChild(SolidSprite("hidden"), 1);
    // Hiding covers the whole subtree: neither this sprite nor its child may show up in the
    // recorded names.
    hidden->SetVisible(false);
    hidden->AddChild(SolidSprite("child-of-hidden"));

    RecordingRenderer renderer;
    scene->Visit(renderer, {}, 255);
    EXPECT_EQ(renderer.Names(),
              (std::vector<std::string>{"z-1", "parent", "z0-first", "z0-second", "z0-third", "z2"}));

    // Reordering to the same z puts the child last among its equals.
    parent->ReorderChild(second, 0);
    renderer.calls.clear();
    scene->Visit(renderer, {}, 255);
    EXPECT_EQ(renderer.Names(),
              (std::vector<std::string>{"z-1", "parent", "z0-first", "z0-third", "z0-second", "z2"}));
    // kNoTag stands for the lack of a tag and is no key to search by, so the untagged children are
    // not found with it.
    EXPECT_EQ(parent->GetChildByTag(kNoTag), nullptr);
}

TEST_F(SceneGraphTest, BoundingBoxesAndSpaceConversions) {
    struct Case {
        const char* what;
        Vec2 position, anchor, scale;
        bool ignoreAnchor;
        // The expected corner is the position minus anchor times scaled size: in the first row 100
        // - 0.5 * 40 = 80 and 50 - 0.5 * 20 = 40. With the anchor ignored, the unscaled corner
        // sits at (100, 50) and the anchor point at (120, 60); halving about that point gives 120
        // - 10 = 110 and 60 - 5 = 55. The mirrored row runs from x = 100 down to 60 and is still
        // reported with a positive width.
        Rect box;
    };
    const Case cases[] = {
        {"anchor in the middle", {100, 50}, {0.5f, 0.5f}, {1, 1}, false, {80, 40, 40, 20}},
        {"scaled about the anchor", {100, 50}, {0.5f, 0.5f}, {2, 2}, false, {60, 30, 80, 40}},
        {"anchor bottom-left", {100, 50}, {0, 0}, {1, 0.5f}, false, {100, 50, 40, 10}},
        {"anchor top-right", {100, 50}, {1, 1}, {1, 1}, false, {60, 30, 40, 20}},
        {"mirrored", {100, 50}, {0, 0}, {-1, 1}, false, {60, 50, 40, 20}},
        // Layers: the position places the corner, scaling stays about the anchor.
        {"anchor ignored", {100, 50}, {0.5f, 0.5f}, {0.5f, 0.5f}, true, {110, 55, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node node;
        node.SetContentSize({40, 20});
        node.SetPosition(c.position);
        node.SetAnchorPoint(c.anchor);
        node.SetScale(c.scale.x, c.scale.y);
        node.SetIgnoreAnchorPointForPosition(c.ignoreAnchor);
        EXPECT_EQ(node.BoundingBox(), c.box);
    }

    Node root;
    root.SetPosition(200, 100);
    root.SetScale(2);
    Node* child = root.AddChild(std::make_unique<Node>());
    child->SetPosition(10, 20);
    child->SetScale(0.5f, 3);
    // The child's scale applies first, then its position, then the root's scale and position: x is
    // 200 + 2 * (10 + 2) = 224 and y is 100 + 2 * (20 + 6) = 152.
    const Vec2 world = child->ConvertToWorldSpace({4, 2});
    EXPECT_FLOAT_EQ(world.x, 200 + 2 * (10 + 0.5f * 4));
    EXPECT_FLOAT_EQ(world.y, 100 + 2 * (20 + 3 * 2));
    const Vec2 back = child->ConvertToNodeSpace(world);
    EXPECT_NEAR(back.x, 4, 1e-4);
    EXPECT_NEAR(back.y, 2, 1e-4);
    // A zero scale must not produce infinities.
    child->SetScale(0);
    const Vec2 collapsed = child->ConvertToNodeSpace({1, 1});
    EXPECT_TRUE(std::isfinite(collapsed.x) && std::isfinite(collapsed.y));
}

TEST_F(SceneGraphTest, OpacityPassesDownExceptThroughLayersAndTintStaysOnTheNode) {
    auto scene = std::make_unique<Scene>();
    auto* shade = scene->AddChild(std::make_unique<ColorLayer>(Color4B{0, 0, 0, 150}));
    shade->AddChild(SolidSprite("on-shade"));
    Sprite* popup = scene->AddChild(SolidSprite("popup"));
    popup->SetOpacity(128);
    popup->SetColor({80, 80, 80});
    popup->AddChild(SolidSprite("text"));

    RecordingRenderer renderer;
    scene->Visit(renderer, {}, 255);
    // Stops the test on a wrong count, because the lines below index into the calls.
    ASSERT_EQ(renderer.calls.size(), 4u);
    EXPECT_EQ(renderer.calls[0].tint, (Color4B{0, 0, 0, 150}));       // the shade itself
    EXPECT_EQ(renderer.calls[1].tint, (Color4B{255, 255, 255, 255}));  // not faded by the shade
    EXPECT_EQ(renderer.calls[2].tint, (Color4B{80, 80, 80, 128}));
    EXPECT_EQ(renderer.calls[3].tint, (Color4B{255, 255, 255, 128}));  // faded with the popup, not tinted
}

TEST_F(SceneGraphTest, EnterAndExitFollowTheRunningScene) {
    int destroyed = 0;
    auto scene = std::make_unique<Scene>();
    auto* probe = scene->AddChild(std::make_unique<Probe>(&destroyed));
    EXPECT_FALSE(probe->IsRunning());
    // The director takes over the scene and the scene owns the probe, so the raw pointer stays
    // usable after the move.
    Director::Instance().RunWithScene(std::move(scene));
    EXPECT_TRUE(probe->IsRunning());
    EXPECT_EQ(probe->entered, 1);

    // Moving a node under another parent keeps it alive and re-enters it.
    Scene* running = Director::Instance().RunningScene();
    Node* holder = running->AddChild(std::make_unique<Node>());
    // Detaching hands ownership back to the caller, which is what keeps the probe alive between
    // its two parents.
    std::unique_ptr<Node> detached = running->DetachChild(probe);
    EXPECT_EQ(probe->exited, 1);
    holder->AddChildNode(std::move(detached), 0, 7);
    EXPECT_EQ(probe->entered, 2);
    EXPECT_EQ(holder->GetChildByTag(7), probe);

    // Replacing the scene outside a dispatch exits and destroys the old one at once.
    int exitsBeforeDestruction = 0;
    probe->exitsSeen = &exitsBeforeDestruction;
    // No tick follows, so this never fires. It is there to leave an entry in the scheduler, which
    // must be gone once the node is destroyed.
    probe->Schedule("never", [](float) {});
    Director::Instance().ReplaceScene(std::make_unique<Scene>());
    // One exit comes from the detaching above and one from the scene change. Seeing 2 here proves
    // that the second exit ran before the destructor.
    EXPECT_EQ(exitsBeforeDestruction, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Director::Instance().GetScheduler().Count(), 0u);
}

TEST_F(SceneGraphTest, RemovalInsideADispatchWaitsUntilTheDispatchEnds) {
    int destroyed = 0;
    auto scene = std::make_unique<Scene>();
    auto* probe = scene->AddChild(std::make_unique<Probe>(&destroyed));
    Director::Instance().RunWithScene(std::move(scene));
    {
        // Stands in for the engine being in the middle of a dispatch. The inner block matters: the
        // removed node is freed when this scope ends.
        Director::DispatchScope scope;
        probe->RemoveFromParent();
        EXPECT_EQ(probe->Parent(), nullptr);  // detached at once
        EXPECT_EQ(probe->exited, 1);
        EXPECT_EQ(destroyed, 0);              // still usable by the code that removed it
        EXPECT_EQ(probe->Tag(), kNoTag);
    }
    EXPECT_EQ(destroyed, 1);
    // Outside any dispatch removal destroys at once.
    auto* other = Director::Instance().RunningScene()->AddChild(std::make_unique<Probe>(&destroyed));
    other->RemoveFromParent();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(SceneGraphTest, CallbacksThatRemoveTheirOwnNodesOrReplaceTheScene) {
    int destroyed = 0;
    auto scene = std::make_unique<Scene>();
    auto* parent = scene->AddChild(std::make_unique<Probe>(&destroyed));
    auto* child = parent->AddChild(std::make_unique<Probe>(&destroyed));
    auto* actor = scene->AddChild(std::make_unique<Probe>(&destroyed));
    Director::Instance().RunWithScene(std::move(scene));

    // A scheduled callback of the child removes the child's own parent.
    int calls = 0;
    // The scheduler is running the child's callback while the child's owner goes away, so both
    // nodes have to outlive the call.
    child->Schedule("remove-parent", [&](float) {
        ++calls;
        parent->RemoveFromParent();
        child->SetTag(3);  // the child is still alive inside its callback
    });
    // An action removes its own node halfway through a sequence.
    bool afterRemoval = false;
    actor->RunAction(Sequence::Create(DelayTime::Create(0.1), RemoveSelf::Create(),
                                      CallFunc::Create([&] { afterRemoval = true; })));
    // One tick of 0.2 passes the 0.1 delay with time to spare, so the sequence could reach its
    // last step in this same tick if removal did not stop it.
    Director::Instance().Tick(0.2);
    // A second tick would raise the call count to 2 if the removed child were still scheduled.
    Director::Instance().Tick(0.2);
    EXPECT_EQ(calls, 1);
    // The parent, the child that went with it, and the actor.
    EXPECT_EQ(destroyed, 3);
    EXPECT_FALSE(afterRemoval);
    EXPECT_EQ(Director::Instance().GetScheduler().Count(), 0u);

    // A callback replaces the scene twice: the last one wins, the first never runs.
    int replacedDestroyed = 0;
    int replacedEntered = 0;
    Scene* current = Director::Instance().RunningScene();
    Scene* target = nullptr;
    current->Schedule("replace", [&](float) {
        auto first = std::make_unique<Scene>();
        first->AddChild(std::make_unique<Probe>(&replacedDestroyed, &replacedEntered));
        Director::Instance().ReplaceScene(std::move(first));
        auto second = std::make_unique<Scene>();
        // The pointer is noted before the move, so that the scene that ends up running can be told
        // apart from the first replacement.
        target = second.get();
        Director::Instance().ReplaceScene(std::move(second));
        EXPECT_EQ(Director::Instance().RunningScene(), current);  // not yet
    });
    Director::Instance().Tick(0.016);
    EXPECT_EQ(Director::Instance().RunningScene(), target);
    EXPECT_EQ(replacedEntered, 0);
    // The scene that lost is still freed together with its probe, though it was never entered.
    EXPECT_EQ(replacedDestroyed, 1);
}

}  // namespace
