// Nodes of the scene graph: plain nodes, scenes, layers and colour layers.
//
// A parent owns its children (`std::unique_ptr`); pointers to children held
// elsewhere are non-owning. Children draw in order of z-order, then of
// arrival; those with a negative z-order draw before their parent. Removing a
// node detaches it at once; when that happens inside an engine dispatch (a
// scheduled callback, an action, a touch or key handler, enter and exit
// notifications) the node is destroyed after the dispatch, so a handler may
// remove itself or its own parent safely.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Touch.h"

namespace engine {

class Action;

// Counts changes of anything drawn, so that a renderer whose target keeps
// its pixels can leave out frames in which nothing changed.
namespace detail {
inline std::uint64_t sceneRevision = 1;
}
inline void MarkSceneChanged() { ++detail::sceneRevision; }
inline std::uint64_t SceneRevision() { return detail::sceneRevision; }

inline constexpr int kNoTag = -1;
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

class Node {
public:
    using ScheduleCallback = std::function<void(float)>;

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Children. AddChild takes ownership and answers the child for further set-up.
    template <class T>
    T* AddChild(std::unique_ptr<T> child, int zOrder = 0, int tag = kNoTag) {
        T* raw = child.get();
        AddChildNode(std::unique_ptr<Node>(std::move(child)), zOrder, tag);
        return raw;
    }
    Node* AddChildNode(std::unique_ptr<Node> child, int zOrder, int tag);
    Node* GetChildByTag(int tag) const;
    // In drawing order.
    std::vector<Node*> Children() const;
    std::size_t ChildCount() const { return children_.size(); }
    Node* Parent() const { return parent_; }
    void ReorderChild(Node* child, int zOrder);
    // Detach the child and destroy it (now, or after the current dispatch).
    void RemoveChild(Node* child);
    void RemoveChildByTag(int tag);
    void RemoveAllChildren();
    void RemoveFromParent();
    // Detach the child and hand it back (to move it under another parent).
    std::unique_ptr<Node> DetachChild(Node* child);

    int ZOrder() const { return zOrder_; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Geometry, in the parent's space.
    Vec2 Position() const { return position_; }
    void SetPosition(Vec2 position) {
        position_ = position;
        MarkSceneChanged();
    }
    void SetPosition(float x, float y) { SetPosition(Vec2{x, y}); }
    Vec2 AnchorPoint() const { return anchor_; }
    void SetAnchorPoint(Vec2 anchor) {
        anchor_ = anchor;
        MarkSceneChanged();
    }
    // Scenes and layers place their bottom-left corner at their position.
    bool IgnoresAnchorPointForPosition() const { return ignoreAnchor_; }
    void SetIgnoreAnchorPointForPosition(bool ignore) {
        ignoreAnchor_ = ignore;
        MarkSceneChanged();
    }
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    float Scale() const { return scaleX_; }
    void SetScale(float scale) { SetScale(scale, scale); }
    void SetScale(float scaleX, float scaleY) {
        scaleX_ = scaleX, scaleY_ = scaleY;
        MarkSceneChanged();
    }
    void SetScaleX(float scale) { SetScale(scale, scaleY_); }
    void SetScaleY(float scale) { SetScale(scaleX_, scale); }
    Size ContentSize() const {
        PrepareContent();
        return contentSize_;
    }
    virtual void SetContentSize(Size size) {
        contentSize_ = size;
        MarkSceneChanged();
    }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) {
        visible_ = visible;
        MarkSceneChanged();
    }
    // The node and all its ancestors are visible.
    bool IsVisibleOnScreen() const;

    // Opacity and tint. Opacity passes down to children of nodes that cascade
    // it (everything but layers and scenes), so a fading popup fades its text
    // too; the tint colours only the node's own drawing.
    std::uint8_t Opacity() const { return opacity_; }
    virtual void SetOpacity(std::uint8_t opacity) {
        opacity_ = opacity;
        MarkSceneChanged();
    }
    Color3B Color() const { return color_; }
    virtual void SetColor(Color3B color) {
        color_ = color;
        MarkSceneChanged();
    }
    bool CascadesOpacity() const { return cascadeOpacity_; }
    void SetCascadeOpacity(bool cascade) {
        cascadeOpacity_ = cascade;
        MarkSceneChanged();
    }

    // The node's rectangle (0, 0, content size) in its parent's space.
    Rect BoundingBox() const;
    Transform2D NodeToParentTransform() const;
    Transform2D NodeToWorldTransform() const;
    Transform2D WorldToNodeTransform() const { return NodeToWorldTransform().Inverse(); }
    Vec2 ConvertToNodeSpace(Vec2 worldPoint) const;
    Vec2 ConvertToWorldSpace(Vec2 nodePoint) const;
    Vec2 ConvertTouchToNodeSpace(const Touch& touch) const { return ConvertToNodeSpace(touch.Location()); }

    // Enter and exit: called when the node joins or leaves the running scene.
    // Overrides must call the base, which passes the call on to the children
    // and starts or pauses the node's scheduled callbacks and actions.
    virtual void OnEnter();
    virtual void OnExit();
    bool IsRunning() const { return running_; }

    // Scheduled callbacks, keyed by name per node. An interval of 0 runs on
    // every frame. `repeat` counts the runs after the first. Scheduling an
    // existing key again replaces it. They run only while the node is in the
    // running scene and the director is not paused.
    void Schedule(const std::string& key, ScheduleCallback callback, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void ScheduleOnce(const std::string& key, ScheduleCallback callback, float delay);
    void Unschedule(std::string_view key);
    void UnscheduleAll();
    bool IsScheduled(std::string_view key) const;

    // Actions run on this node; the node owns them until they finish or are stopped.
    Action* RunAction(std::unique_ptr<Action> action);
    void StopAction(Action* action);
    void StopActionByTag(int tag);
    void StopAllActions();
    Action* GetActionByTag(int tag) const;
    std::size_t NumberOfRunningActions() const;

    // The class's name as the game names it, for the scene dump and scripted
    // input ("MyCard", "ActionBatch", ...): every engine class answers its own
    // name; game classes override it with theirs.
    virtual std::string_view ClassName() const { return "Node"; }
    // Whether the node itself takes touches now (a layer registered for
    // touches, an enabled menu item of a touchable menu); for the scene dump.
    virtual bool TakesTouches() const { return false; }

    // A node with a clip draws itself and its children only inside that
    // rectangle of its own coordinates (a scrolling text inside its frame).
    void SetClip(const Rect& area) { clip_ = area, clipped_ = true; }
    void ClearClip() { clipped_ = false; }
    bool HasClip() const { return clipped_; }
    // Drawing: Visit draws the node and its children; Draw draws the node itself.
    void Visit(Renderer& renderer, const Transform2D& parentToWorld, std::uint8_t parentOpacity);
    virtual void Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity);

protected:
    // Brings the content size up to date (labels lay out their text lazily).
    virtual void PrepareContent() const {}
    mutable Size contentSize_;

private:
    void SortChildren() const;
    std::unique_ptr<Node> TakeChild(Node* child);

    mutable std::vector<std::unique_ptr<Node>> children_;
    mutable bool childrenSorted_ = true;
    Node* parent_ = nullptr;
    int zOrder_ = 0;
    int tag_ = kNoTag;
    std::uint64_t arrival_ = 0;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_ = kWhite;
    bool cascadeOpacity_ = true;
    bool running_ = false;
    bool clipped_ = false;
    Rect clip_;
};

// The root of a screen; the director runs one at a time.
class Scene : public Node {
public:
    Scene();
    std::string_view ClassName() const override { return "Scene"; }
};

// A full-screen node that can take touches and the back and menu keys.
class Layer : public Node, public TouchHandler, public KeypadHandler {
public:
    Layer();
    ~Layer() override;

    // Touch: a targeted single-touch handler while the layer is in the running
    // scene. Lower priorities get touches first; a swallowing handler that
    // takes a touch keeps it from the handlers after it.
    void SetTouchEnabled(bool enabled);
    bool IsTouchEnabled() const { return touchEnabled_; }
    void SetTouchPriority(int priority);
    int TouchPriority() const { return touchPriority_; }
    void SetTouchSwallows(bool swallows);
    bool TouchSwallows() const { return touchSwallows_; }
    // The back key (Escape, Backspace, Android back) and the menu key.
    void SetKeypadEnabled(bool enabled);
    bool IsKeypadEnabled() const { return keypadEnabled_; }

    bool OnTouchBegan(Touch& touch) override;

    void OnEnter() override;
    void OnExit() override;
    std::string_view ClassName() const override { return "Layer"; }
    bool TakesTouches() const override { return touchRegistered_; }

private:
    void RegisterTouch();
    void UnregisterTouch();
    bool touchEnabled_ = false;
    bool touchRegistered_ = false;
    int touchPriority_ = 0;
    bool touchSwallows_ = true;
    bool keypadEnabled_ = false;
    bool keypadRegistered_ = false;
};

// A layer filled with one colour; its colour and opacity are the fill's.
class ColorLayer : public Layer {
public:
    explicit ColorLayer(Color4B color = {0, 0, 0, 0});
    ColorLayer(Color4B color, Size size);
    void Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) override;
    std::string_view ClassName() const override { return "ColorLayer"; }
};

}  // namespace engine
