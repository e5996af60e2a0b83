// Touch priority and swallowing, menus over layers, keys, and the notification centre.
#include <gtest/gtest.h>

#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::SolidSprite;

namespace {

// A layer that logs what it receives into a shared journal.
class JournalLayer : public Layer {
public:
    // The journal is borrowed and must outlive the layer. The last argument is what OnTouchBegan
    // answers, which decides whether the layer gets the rest of the touch.
    JournalLayer(std::string name, std::vector<std::string>* journal, bool takes = true)
        : name_(std::move(name)), journal_(journal), takes_(takes) {}
    bool OnTouchBegan(Touch& touch) override {
        // Written before the hook runs, so the entry is there even if the hook removes the layer.
        journal_->push_back(name_ + " began");
        if (onBegan) onBegan(touch);
        // Reads a member after the hook. A layer that removed itself there must therefore stay
        // alive until this call returns.
        return takes_;
    }
    void OnTouchMoved(Touch&) override { journal_->push_back(name_ + " moved"); }
    void OnTouchEnded(Touch&) override { journal_->push_back(name_ + " ended"); }
    void OnTouchCancelled(Touch&) override { journal_->push_back(name_ + " cancelled"); }
    void OnKeyBackClicked() override { journal_->push_back(name_ + " back"); }
    void OnKeyMenuClicked() override { journal_->push_back(name_ + " menu"); }
    std::function<void(Touch&)> onBegan;

private:
    std::string name_;
    std::vector<std::string>* journal_;
    bool takes_;
};

class InputTest : public EngineTest {
protected:
    Scene* Run() {
        Director::Instance().RunWithScene(std::make_unique<Scene>());
        return Director::Instance().RunningScene();
    }
    // Layers are registered in the order of these calls, which matters between equal priorities.
    JournalLayer* AddLayer(Node* parent, const std::string& name, int priority, bool swallows, bool takes = true) {
        auto* layer = parent->AddChild(std::make_unique<JournalLayer>(name, &journal, takes));
        layer->SetTouchPriority(priority);
        layer->SetTouchSwallows(swallows);
        layer->SetTouchEnabled(true);
        return layer;
    }
    // A whole touch with finger 0 at one point. Both halves use the same id, which ties the end to
    // those who took the beginning.
    void Tap(Vec2 point) {
        Director::Instance().DispatchTouchBegan(0, point);
        Director::Instance().DispatchTouchEnded(0, point);
    }
    // Layers keep a pointer to this list. It outlives them because TearDown resets the director
    // before the fixture's members are destroyed.
    std::vector<std::string> journal;
};

TEST_F(InputTest, LowerPriorityFirstSwallowingStopsTheRestAndOnlyTakersGetTheEnd) {
    Scene* scene = Run();
    // Added first but asked last, since priority goes before the order of registration.
    AddLayer(scene, "late", 5, true);
    AddLayer(scene, "first", -10, false);        // takes, but lets others see the touch
    AddLayer(scene, "refuses", -5, true, false);  // swallows only what it takes
    AddLayer(scene, "equal-old", 0, true);
    AddLayer(scene, "equal-new", 0, true);        // registered last: goes first among equals

    // The order is -10, -5, 0, 0, 5. "first" takes the touch without swallowing it, and "refuses"
    // would swallow but does not take it, so it goes on. "equal-new" takes and swallows it, which
    // ends the round before "equal-old" and "late".
    Director::Instance().DispatchTouchBegan(0, {10, 10});
    Director::Instance().DispatchTouchMoved(0, {12, 10});
    Director::Instance().DispatchTouchEnded(0, {12, 10});
    EXPECT_EQ(journal, (std::vector<std::string>{"first began", "refuses began", "equal-new began", "first moved",
                                                 "equal-new moved", "first ended", "equal-new ended"}));
    // A touch nobody took produces nothing more.
    journal.clear();
    // The touch with id 0 has ended above and its takers are forgotten, so these events find
    // nobody.
    Director::Instance().DispatchTouchMoved(0, {1, 1});
    Director::Instance().DispatchTouchEnded(0, {1, 1});
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputTest, MenuOverALayerTakesTouchesOnItsItemsOnly) {
    Scene* scene = Run();
    AddLayer(scene, "layer", 0, true);
    auto* menu = scene->AddChild(Menu::Create(), 1);
    std::vector<int> pressed;
    // The menu takes over the item, and the plain pointer is kept for the checks. The cast is
    // needed to reach the looks that belong to MenuItemSprite.
    auto make = [&](int tag, Vec2 at) {
        auto item = MenuItemSprite::Create(SolidSprite("normal", 100, 40), SolidSprite("pressed", 100, 40),
                                           SolidSprite("disabled", 100, 40),
                                           [&](MenuItem* item) { pressed.push_back(item->Tag()); });
        item->SetPosition(at);
        return static_cast<MenuItemSprite*>(menu->AddItem(std::move(item), 0, tag));
    };
    MenuItemSprite* play = make(1, {200, 100});   // covers x 150..250, y 80..120
    MenuItemSprite* help = make(2, {500, 100});

    // Inside the first item: 210 lies within 150..250 and 110 within 80..120.
    Tap({210, 110});
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_TRUE(journal.empty());  // swallowed by the menu

    Tap({700, 400});  // no item there: the layer gets it
    EXPECT_EQ(journal, (std::vector<std::string>{"layer began", "layer ended"}));

    // The pressed look shows while the finger is on the item; leaving it cancels the press.
    journal.clear();
    Director::Instance().DispatchTouchBegan(0, {500, 100});
    EXPECT_TRUE(help->PressedLook()->IsVisible());
    EXPECT_FALSE(help->NormalLook()->IsVisible());
    // The finger leaves the second item, which covers x 450..550. The press is off, but the menu
    // still holds the touch, so the layer under it hears nothing, not even the end.
    Director::Instance().DispatchTouchMoved(0, {900, 500});
    EXPECT_TRUE(help->NormalLook()->IsVisible());
    Director::Instance().DispatchTouchEnded(0, {900, 500});
    // The 1 is from the first tap. Releasing outside the item added no 2.
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_TRUE(journal.empty());

    // A disabled item shows its third look and lets the touch through.
    play->SetEnabled(false);
    EXPECT_TRUE(play->DisabledLook()->IsVisible());
    Tap({200, 100});
    EXPECT_EQ(pressed, std::vector<int>{1});
    // One entry for the beginning and one for the end: the layer got the whole tap.
    EXPECT_EQ(journal.size(), 2u);

    // A hidden menu takes nothing.
    journal.clear();
    menu->SetVisible(false);
    // This point is on the second item, which is still enabled, so only the hidden menu explains
    // why nothing is pressed.
    Tap({500, 100});
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(InputTest, HandlersMayRemoveThemselvesOrReplaceTheSceneMidTouch) {
    Scene* scene = Run();
    JournalLayer* top = AddLayer(scene, "top", -1, false);
    AddLayer(scene, "below", 0, true);
    // The layer is removed in the middle of its own OnTouchBegan. It still answers that it takes
    // the touch, yet must not be called again, and the round must go on to the next layer although
    // the list of handlers has changed.
    top->onBegan = [&](Touch&) { top->RemoveFromParent(); };
    Director::Instance().DispatchTouchBegan(0, {5, 5});
    Director::Instance().DispatchTouchEnded(0, {5, 5});
    // The removed layer gets no end; the one below still sees the whole touch.
    EXPECT_EQ(journal, (std::vector<std::string>{"top began", "below began", "below ended"}));

    // A menu callback that replaces the scene: the old scene lives until the touch is done.
    auto* menu = Director::Instance().RunningScene()->AddChild(Menu::Create());
    Scene* next = nullptr;
    // The pressed and disabled looks may be left out.
    auto item = MenuItemSprite::Create(SolidSprite("n", 50, 50), nullptr, nullptr, [&](MenuItem* pressed) {
        auto scene2 = std::make_unique<Scene>();
        // Kept before ownership moves to the director, and used only to compare identities
        // afterwards.
        next = scene2.get();
        Director::Instance().ReplaceScene(std::move(scene2));
        pressed->SetTag(9);  // still alive here
        // The item leaves its menu while the menu is still handling the touch, so the menu must
        // cope with losing it before the callback returns.
        pressed->RemoveFromParent();
    });
    item->SetPosition(300, 300);
    menu->AddItem(std::move(item));
    Tap({300, 300});
    EXPECT_EQ(Director::Instance().RunningScene(), next);
    // The touch is closed properly even though its taker's scene was replaced while the end was
    // being delivered.
    EXPECT_FALSE(Director::Instance().GetTouchDispatcher().IsTouchActive(0));
    // The new scene starts with no handlers of the old one.
    journal.clear();
    // The layer "below" in the old scene took a touch at this same point, so silence shows that it
    // is no longer registered.
    Tap({5, 5});
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputTest, BackAndMenuKeysReachKeypadEnabledLayers) {
    Scene* scene = Run();
    auto* a = scene->AddChild(std::make_unique<JournalLayer>("a", &journal));
    auto* b = scene->AddChild(std::make_unique<JournalLayer>("b", &journal));
    // Never enabled for keys, so it must not appear in the journal although it is in the scene.
    scene->AddChild(std::make_unique<JournalLayer>("deaf", &journal));
    a->SetKeypadEnabled(true);
    b->SetKeypadEnabled(true);
    Director::Instance().DispatchBackKey();
    Director::Instance().DispatchMenuKey();
    // Keys are not swallowed: both layers get each one, with "a" before "b". Among touch handlers
    // of equal priority the newest goes first instead.
    EXPECT_EQ(journal, (std::vector<std::string>{"a back", "b back", "a menu", "b menu"}));
    journal.clear();
    b->SetKeypadEnabled(false);
    // The layer is removed with its keypad still enabled, so leaving the scene alone has to end
    // its registration.
    a->RemoveFromParent();
    Director::Instance().DispatchBackKey();
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputTest, NotificationsReachMatchingObserversUntilRemoved) {
    NotificationCenter& center = NotificationCenter::Instance();
    std::vector<std::string> got;
    // These integers serve only as addresses that identify observers, and the payload as one that
    // identifies an object. Their values are never read.
    int observerA = 0, observerB = 0, filtered = 0;
    int payload = 0;
    center.AddObserver(&observerA, "REWARDCALLBACK", [&](void* object) {
        got.push_back("a " + std::to_string(NotificationCenter::IntegerFromObject(object)));
    });
    center.AddObserver(&observerB, "REWARDCALLBACK", [&](void*) {
        got.push_back("b");
        // The first observer has already been called in this post, so it still appears once and is
        // missing from the next. Only its entry for this name goes; the one for "OTHER" stays.
        center.RemoveObserver(&observerA, "REWARDCALLBACK");  // removal during a post
    });
    // The last argument is a filter: this observer hears only posts that carry the same object.
    // The number 52019 does not match it, while the observers without a filter hear both posts.
    center.AddObserver(&filtered, "REWARDCALLBACK", [&](void*) { got.push_back("filtered"); }, &payload);
    // This entry is still registered when the test ends and refers to its locals. TearDown empties
    // the centre before another test can post to it.
    center.AddObserver(&observerA, "OTHER", [&](void*) { got.push_back("other"); });

    center.PostNotification("REWARDCALLBACK", NotificationCenter::ObjectFromInteger(52019));
    EXPECT_EQ(got, (std::vector<std::string>{"a 52019", "b"}));
    got.clear();
    center.PostNotification("REWARDCALLBACK", &payload);
    EXPECT_EQ(got, (std::vector<std::string>{"b", "filtered"}));
    got.clear();
    center.PostNotification("NOBODY");
    EXPECT_TRUE(got.empty());
    // An observing node that is destroyed leaves the centre.
    {
        Node node;
        center.AddObserver(&node, "OTHER", [&](void*) { got.push_back("node"); });
        // The fixture's integer and the node both observe this name. At the end of the block the
        // node's destructor takes its own entry out and leaves the other.
        EXPECT_EQ(center.ObserverCount("OTHER"), 2u);
    }
    EXPECT_EQ(center.ObserverCount("OTHER"), 1u);
    center.PostNotification("OTHER");
    EXPECT_EQ(got, std::vector<std::string>{"other"});
}

}  // namespace
