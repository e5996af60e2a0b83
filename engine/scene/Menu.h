// Menus of picture buttons.
//
// A menu is a touch handler at priority kMenuTouchPriority (before layers at
// priority 0) that swallows the touches it takes. It takes a touch only when
// the touch begins on an enabled, visible item; the item shows its pressed
// look while the finger stays on it and its callback runs when the finger is
// lifted on it. Items show a normal, a pressed and a disabled look (frames of
// a sprite sheet or picture files); without a disabled look a disabled item
// shows its normal look.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;

    MenuItem();
    void SetCallback(Callback callback) { callback_ = std::move(callback); }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    bool IsSelected() const { return selected_; }
    virtual void Selected();
    virtual void Unselected();
    // Runs the callback (when enabled).
    virtual void Activate();
    // The item's rectangle in world (design) coordinates.
    Rect WorldRect() const;
    std::string_view ClassName() const override { return "MenuItem"; }
    // Enabled, in a menu that takes touches.
    bool TakesTouches() const override;

protected:
    virtual void UpdateLook() {}

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    static std::unique_ptr<MenuItemSprite> Create(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed,
                                                  std::unique_ptr<Sprite> disabled, Callback callback);
    // Looks from frames of loaded sheets; an empty name means no such look.
    static std::unique_ptr<MenuItemSprite> CreateWithFrames(std::string_view normal, std::string_view pressed,
                                                            std::string_view disabled, Callback callback);
    // Looks from picture files.
    static std::unique_ptr<MenuItemSprite> CreateWithFiles(std::string_view normal, std::string_view pressed,
                                                           std::string_view disabled, Callback callback);

    Sprite* NormalLook() const { return normal_; }
    Sprite* PressedLook() const { return pressed_; }
    Sprite* DisabledLook() const { return disabled_; }
    std::string_view ClassName() const override { return "MenuItemSprite"; }

protected:
    void UpdateLook() override;

private:
    Sprite* normal_ = nullptr;  // children, owned by the item
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class Menu : public Layer {
public:
    Menu();
    static std::unique_ptr<Menu> Create() { return std::make_unique<Menu>(); }
    MenuItem* AddItem(std::unique_ptr<MenuItem> item, int zOrder = 0, int tag = kNoTag);
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    bool OnTouchBegan(Touch& touch) override;
    void OnTouchMoved(Touch& touch) override;
    void OnTouchEnded(Touch& touch) override;
    void OnTouchCancelled(Touch& touch) override;
    void OnExit() override;
    std::string_view ClassName() const override { return "Menu"; }
    bool TakesTouches() const override { return enabled_ && Layer::TakesTouches(); }

private:
    MenuItem* ItemAt(Vec2 location) const;
    bool IsOwnItem(const MenuItem* item) const;
    MenuItem* selected_ = nullptr;  // a child, not owned here
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
