/*
 * Keeps the tree of owned nodes in drawing order, carries enter and exit through it, and draws it
 * depth first with transforms and opacity combined on the way down. Adding to or taking from a
 * running parent triggers OnEnter or OnExit, which resume or pause the timers and actions held by
 * the director under the node's pointer. Sorting is lazy: changes clear a flag and the next reader
 * sorts. Layers add touch and key registration that follows the same enter and exit calls.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

namespace engine {

namespace {
// One counter serves all parents, so no two children share a number; std::sort is not stable and
// needs this tie-break for equal z-orders.
std::uint64_t nextArrival = 1;
}  // namespace

Node::Node() = default;

// OnExit is not called from here. The scheduler, action manager and notification center know the
// node by its address, so its entries must go before that address dies. Remaining children are
// destroyed after this body and clean up after themselves in the same way.
Node::~Node() {
    Director& director = Director::Instance();
    director.GetScheduler().UnscheduleAllForTarget(this);
    director.GetActionManager().RemoveAllForTarget(this);
    NotificationCenter::Instance().RemoveAllObservers(this);
}

Node* Node::AddChildNode(std::unique_ptr<Node> child, int zOrder, int tag) {
    if (!child) {
        DebugLog("Node: AddChild without a child ignored");
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    raw->zOrder_ = zOrder;
    // With kNoTag, a tag given earlier through SetTag survives.
    if (tag != kNoTag) raw->tag_ = tag;
    raw->arrival_ = nextArrival++;
    children_.push_back(std::move(child));
    childrenSorted_ = false;
    MarkSceneChanged();
    if (running_ && !raw->running_) {
        // The scope spans the whole virtual call, so code that an override runs outside
        // Node::OnEnter is covered too.
        Director::DispatchScope scope;
        raw->OnEnter();
    }
    return raw;
}

Node* Node::GetChildByTag(int tag) const {
    if (tag == kNoTag) return nullptr;
    // With duplicate tags the first child in drawing order wins, so the sort has to come before
    // the search.
    SortChildren();
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

void Node::SortChildren() const {
    if (childrenSorted_) return;
    std::sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

std::vector<Node*> Node::Children() const {
    SortChildren();
    std::vector<Node*> result;
    result.reserve(children_.size());
    for (const auto& child : children_) result.push_back(child.get());
    return result;
}

void Node::ReorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh number puts the child last among its equals even if the z-order stays the same: with
    // A then B at 0, ReorderChild(A, 0) draws B, then A.
    child->arrival_ = nextArrival++;
    childrenSorted_ = false;
    MarkSceneChanged();
}

// Shared by RemoveChild and DetachChild. Returns null for a null pointer or another parent's
// child. Erasing keeps the others in order, so the sorted flag stays as it is.
std::unique_ptr<Node> Node::TakeChild(Node* child) {
    if (!child || child->parent_ != this) return nullptr;
    auto found = std::find_if(children_.begin(), children_.end(),
                              [&](const auto& owned) { return owned.get() == child; });
    if (found == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*found);
    children_.erase(found);
    // The link is cut before OnExit runs, so exit handlers already see a node without a parent,
    // while the local pointer keeps it alive.
    owned->parent_ = nullptr;
    MarkSceneChanged();
    if (owned->running_) {
        Director::DispatchScope scope;
        owned->OnExit();
    }
    return owned;
}

void Node::RemoveChild(Node* child) { Director::Instance().DestroyNode(TakeChild(child)); }

void Node::RemoveChildByTag(int tag) {
    if (Node* child = GetChildByTag(tag)) RemoveChild(child);
}

void Node::RemoveAllChildren() {
    // One scope around the loop holds destruction back until all children are detached. The loop
    // looks at the list afresh on each turn, because exit handlers may change it.
    Director::DispatchScope scope;
    while (!children_.empty()) RemoveChild(children_.back().get());
}

void Node::RemoveFromParent() {
    if (parent_) parent_->RemoveChild(this);
}

std::unique_ptr<Node> Node::DetachChild(Node* child) { return TakeChild(child); }

// Checks only the visible flags up to the root; a node outside the running scene can still answer
// true.
bool Node::IsVisibleOnScreen() const {
    for (const Node* node = this; node; node = node->parent_) {
        if (!node->visible_) return false;
    }
    return true;
}

Transform2D Node::NodeToParentTransform() const {
    // ContentSize() first lets lazily laid out nodes update, so the anchor offset uses the current
    // size.
    const Size size = ContentSize();
    const Vec2 anchorPoints{anchor_.x * size.width, anchor_.y * size.height};
    Transform2D transform;
    transform.scaleX = scaleX_;
    transform.scaleY = scaleY_;
    // Scaling is always about the anchor point; the position places either the
    // anchor point or, for scenes and layers, the bottom-left corner.
    const Vec2 placed = ignoreAnchor_ ? position_ + anchorPoints : position_;
    // Example: width 100, anchor 0.5, scale 2, position 200 gives 200 - 2 * 50 = 100, so the node
    // spans 100 to 300 around 200. With the anchor ignored, placed is 250 and the left edge is
    // 150; at scale 1 it would be exactly 200.
    transform.translateX = placed.x - scaleX_ * anchorPoints.x;
    transform.translateY = placed.y - scaleY_ * anchorPoints.y;
    return transform;
}

Transform2D Node::NodeToWorldTransform() const {
    Transform2D transform = NodeToParentTransform();
    for (const Node* node = parent_; node; node = node->parent_) {
        transform = transform.Then(node->NodeToParentTransform());
    }
    return transform;
}

Vec2 Node::ConvertToNodeSpace(Vec2 worldPoint) const { return WorldToNodeTransform().Apply(worldPoint); }
Vec2 Node::ConvertToWorldSpace(Vec2 nodePoint) const { return NodeToWorldTransform().Apply(nodePoint); }

Rect Node::BoundingBox() const {
    const Size size = ContentSize();
    return NodeToParentTransform().ApplyRect(Rect(0, 0, size.width, size.height));
}

void Node::OnEnter() {
    Director::DispatchScope scope;
    // Set before the children enter, so a child added by a handler meanwhile enters at once
    // through AddChildNode.
    running_ = true;
    Director::Instance().GetScheduler().ResumeTarget(this);
    Director::Instance().GetActionManager().ResumeTarget(this);
    for (Node* child : Children()) {
        // Children() is a snapshot; an earlier sibling's handler may have detached this child or
        // already started it, hence both tests.
        if (child->parent_ == this && !child->running_) child->OnEnter();
    }
}

void Node::OnExit() {
    Director::DispatchScope scope;
    running_ = false;
    Director::Instance().GetScheduler().PauseTarget(this);
    Director::Instance().GetActionManager().PauseTarget(this);
    for (Node* child : Children()) {
        if (child->parent_ == this && child->running_) child->OnExit();
    }
}

void Node::Schedule(const std::string& key, ScheduleCallback callback, float interval, unsigned repeat,
                    float delay) {
    // The last argument starts the entry paused while the node is not running; OnEnter resumes it
    // later. RunAction does the same.
    Director::Instance().GetScheduler().Schedule(this, key, std::move(callback), interval, repeat, delay,
                                                 !running_);
}

void Node::ScheduleOnce(const std::string& key, ScheduleCallback callback, float delay) {
    // Repeat counts the runs after the first, so 0 means a single run.
    Schedule(key, std::move(callback), 0.0f, 0, delay);
}

void Node::Unschedule(std::string_view key) { Director::Instance().GetScheduler().Unschedule(this, key); }
void Node::UnscheduleAll() { Director::Instance().GetScheduler().UnscheduleAllForTarget(this); }
bool Node::IsScheduled(std::string_view key) const {
    return Director::Instance().GetScheduler().IsScheduled(this, key);
}

Action* Node::RunAction(std::unique_ptr<Action> action) {
    return Director::Instance().GetActionManager().Add(this, std::move(action), !running_);
}
void Node::StopAction(Action* action) { Director::Instance().GetActionManager().Remove(action); }
void Node::StopActionByTag(int tag) { Director::Instance().GetActionManager().RemoveByTag(this, tag); }
void Node::StopAllActions() { Director::Instance().GetActionManager().RemoveAllForTarget(this); }
Action* Node::GetActionByTag(int tag) const { return Director::Instance().GetActionManager().GetByTag(this, tag); }
std::size_t Node::NumberOfRunningActions() const {
    return Director::Instance().GetActionManager().CountForTarget(this);
}

void Node::Visit(Renderer& renderer, const Transform2D& parentToWorld, std::uint8_t parentOpacity) {
    if (!visible_) return;
    const Transform2D world = NodeToParentTransform().Then(parentToWorld);
    const std::uint8_t displayed = MultiplyChannel(opacity_, parentOpacity);
    // A node that does not cascade passes on 255, so its children ignore its own opacity and that
    // of all its ancestors.
    const std::uint8_t passed = cascadeOpacity_ ? displayed : 255;
    SortChildren();
    if (clipped_) renderer.PushClip(world.ApplyRect(clip_));
    std::size_t index = 0;
    // The list is sorted, so negative z-orders form its front part; the same index then carries on
    // after the node's own drawing.
    for (; index < children_.size() && children_[index]->zOrder_ < 0; ++index) {
        children_[index]->Visit(renderer, world, passed);
    }
    Draw(renderer, world, displayed);
    for (; index < children_.size(); ++index) children_[index]->Visit(renderer, world, passed);
    if (clipped_) renderer.PopClip();
}

void Node::Draw(Renderer&, const Transform2D&, std::uint8_t) {}

Scene::Scene() {
    SetIgnoreAnchorPointForPosition(true);
    SetAnchorPoint({0.5f, 0.5f});
    SetContentSize(Director::Instance().WinSize());
    // Fading a scene or layer therefore leaves its children at full opacity.
    SetCascadeOpacity(false);
}

Layer::Layer() {
    SetIgnoreAnchorPointForPosition(true);
    SetAnchorPoint({0.5f, 0.5f});
    SetContentSize(Director::Instance().WinSize());
    SetCascadeOpacity(false);
}

// A layer can be destroyed without a preceding OnExit, so both handlers are removed whatever the
// flags say.
Layer::~Layer() {
    Director::Instance().GetTouchDispatcher().RemoveHandler(this);
    Director::Instance().GetKeypadDispatcher().RemoveHandler(this);
}

void Layer::RegisterTouch() {
    Director::Instance().GetTouchDispatcher().AddTargetedHandler(this, touchPriority_, touchSwallows_);
    touchRegistered_ = true;
}

void Layer::UnregisterTouch() {
    Director::Instance().GetTouchDispatcher().RemoveHandler(this);
    touchRegistered_ = false;
}

void Layer::SetTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // Outside the running scene only the wish is stored; OnEnter acts on it.
    if (!IsRunning()) return;
    if (enabled && !touchRegistered_) RegisterTouch();
    else if (!enabled && touchRegistered_) UnregisterTouch();
}

void Layer::SetTouchPriority(int priority) {
    touchPriority_ = priority;
    // An unregistered layer needs no call, since RegisterTouch passes the stored priority and
    // swallow setting.
    if (touchRegistered_) Director::Instance().GetTouchDispatcher().SetPriority(this, priority);
}

void Layer::SetTouchSwallows(bool swallows) {
    touchSwallows_ = swallows;
    if (touchRegistered_) Director::Instance().GetTouchDispatcher().SetSwallows(this, swallows);
}

void Layer::SetKeypadEnabled(bool enabled) {
    keypadEnabled_ = enabled;
    if (!IsRunning()) return;
    if (enabled && !keypadRegistered_) {
        Director::Instance().GetKeypadDispatcher().AddHandler(this);
        keypadRegistered_ = true;
    } else if (!enabled && keypadRegistered_) {
        Director::Instance().GetKeypadDispatcher().RemoveHandler(this);
        keypadRegistered_ = false;
    }
}

// By default a layer declines each touch; subclasses override this to take one.
bool Layer::OnTouchBegan(Touch&) { return false; }

void Layer::OnEnter() {
    Node::OnEnter();
    // The flag is tested again because a handler run by Node::OnEnter may have enabled touch
    // already, when the layer counted as running.
    if (touchEnabled_ && !touchRegistered_) RegisterTouch();
    if (keypadEnabled_ && !keypadRegistered_) {
        Director::Instance().GetKeypadDispatcher().AddHandler(this);
        keypadRegistered_ = true;
    }
}

void Layer::OnExit() {
    // Input stops before the children exit. The enabled settings are kept, so entering again
    // registers the layer anew.
    if (touchRegistered_) UnregisterTouch();
    if (keypadRegistered_) {
        Director::Instance().GetKeypadDispatcher().RemoveHandler(this);
        keypadRegistered_ = false;
    }
    Node::OnExit();
}

ColorLayer::ColorLayer(Color4B color) {
    SetColor({color.r, color.g, color.b});
    // Alpha becomes the node's opacity, so {0, 0, 0, 128} is a black fill at opacity 128 that
    // SetOpacity can fade later.
    SetOpacity(color.a);
}

// The delegated constructor leaves the window size in place, and this call then replaces it.
ColorLayer::ColorLayer(Color4B color, Size size) : ColorLayer(color) { SetContentSize(size); }

void ColorLayer::Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) {
    const Size size = ContentSize();
    const Color3B tint = Color();
    // The fill uses the displayed opacity, not the layer's own, so a cascading parent's fade
    // applies as well.
    renderer.FillRect(nodeToWorld.ApplyRect(Rect(0, 0, size.width, size.height)),
                      {tint.r, tint.g, tint.b, displayedOpacity});
}

}  // namespace engine
