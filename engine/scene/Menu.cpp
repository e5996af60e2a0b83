/*
 * Turns a touch into a button press. OnTouchBegan picks an item and starts tracking, OnTouchMoved
 * moves the selection with the finger, and OnTouchEnded activates the item under it;
 * OnTouchCancelled and OnExit drop the selection without activating. The menu holds that item as a
 * raw pointer and checks it against its current children before using it from an earlier event.
 * Items keep the enabled and selected flags and call UpdateLook on a change, which lets a sprite
 * item switch its picture.
 */
#include "engine/scene/Menu.h"

#include "engine/scene/Director.h"

namespace engine {

MenuItem::MenuItem() { SetAnchorPoint({0.5f, 0.5f}); }

void MenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Without this an item disabled while pressed would show its pressed look again once enabled.
    if (!enabled) selected_ = false;
    UpdateLook();
}

void MenuItem::Selected() {
    selected_ = true;
    UpdateLook();
}

void MenuItem::Unselected() {
    selected_ = false;
    UpdateLook();
}

void MenuItem::Activate() {
    if (enabled_ && callback_) {
        Director::DispatchScope scope;
        // The callback may remove the item; keep the function alive while it runs.
        Callback callback = callback_;
        // No member is used after this call, since the item may no longer be in its menu.
        callback(this);
    }
}

// Only a direct parent counts: an item wrapped in another node inside a menu reports false.
bool MenuItem::TakesTouches() const {
    const auto* menu = dynamic_cast<const Menu*>(Parent());
    return IsEnabled() && menu && menu->TakesTouches();
}

Rect MenuItem::WorldRect() const {
    const Size size = ContentSize();
    return NodeToWorldTransform().ApplyRect(Rect(0, 0, size.width, size.height));
}

std::unique_ptr<MenuItemSprite> MenuItemSprite::Create(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed,
                                                       std::unique_ptr<Sprite> disabled, Callback callback) {
    auto item = std::make_unique<MenuItemSprite>();
    item->SetCallback(std::move(callback));
    // Puts the look's bottom-left corner on the item's own and hands ownership to the item; the
    // returned raw pointer is just for switching visibility.
    auto place = [&](std::unique_ptr<Sprite> look) -> Sprite* {
        if (!look) return nullptr;
        look->SetAnchorPoint({0.0f, 0.0f});
        look->SetPosition(0, 0);
        return item->AddChild(std::move(look));
    };
    item->normal_ = place(std::move(normal));
    item->pressed_ = place(std::move(pressed));
    item->disabled_ = place(std::move(disabled));
    // The normal look alone sets the size, and WorldRect uses it, so a larger pressed picture does
    // not widen the touch area.
    if (item->normal_) item->SetContentSize(item->normal_->ContentSize());
    item->UpdateLook();
    return item;
}

std::unique_ptr<MenuItemSprite> MenuItemSprite::CreateWithFrames(std::string_view normal, std::string_view pressed,
                                                                 std::string_view disabled, Callback callback) {
    auto look = [](std::string_view name) { return name.empty() ? nullptr : Sprite::CreateWithFrameName(name); };
    return Create(look(normal), look(pressed), look(disabled), std::move(callback));
}

std::unique_ptr<MenuItemSprite> MenuItemSprite::CreateWithFiles(std::string_view normal, std::string_view pressed,
                                                                std::string_view disabled, Callback callback) {
    auto look = [](std::string_view name) { return name.empty() ? nullptr : Sprite::Create(name); };
    return Create(look(normal), look(pressed), look(disabled), std::move(callback));
}

// Disabled is tested before selected, so it wins. A missing look falls back to the normal one; if
// that is missing too, shown is null and every look is hidden.
void MenuItemSprite::UpdateLook() {
    Sprite* shown = normal_;
    if (!IsEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (IsSelected() && pressed_) {
        shown = pressed_;
    }
    for (Sprite* look : {normal_, pressed_, disabled_}) {
        if (look) look->SetVisible(look == shown);
    }
}

Menu::Menu() {
    // The menu's items are placed in window coordinates: it sits at the origin.
    SetPosition(0, 0);
    SetTouchPriority(kMenuTouchPriority);
    SetTouchSwallows(true);
    // The menu is not running yet, so this only records the wish; Layer::OnEnter registers the
    // handler with the priority and swallowing set above.
    SetTouchEnabled(true);
    // Layer turns cascading off; a menu needs it on for its items to fade with it.
    SetCascadeOpacity(true);
}

MenuItem* Menu::AddItem(std::unique_ptr<MenuItem> item, int zOrder, int tag) {
    return AddChild(std::move(item), zOrder, tag);
}

// Compares addresses and never reads through item, so it can be asked about a pointer whose item
// has since been removed.
bool Menu::IsOwnItem(const MenuItem* item) const {
    if (!item) return false;
    for (Node* child : Children()) {
        if (child == item) return true;
    }
    return false;
}

MenuItem* Menu::ItemAt(Vec2 location) const {
    // Top-most first: the reverse of drawing order.
    std::vector<Node*> children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Hidden and disabled items are passed over, so an enabled item lying beneath one can take
        // the touch.
        if (item && item->IsVisible() && item->IsEnabled() && item->WorldRect().ContainsPoint(location)) return item;
    }
    return nullptr;
}

bool Menu::OnTouchBegan(Touch& touch) {
    // One touch at a time: while tracking_ is set, a second finger is refused.
    if (tracking_ || !enabled_ || !IsVisibleOnScreen()) return false;
    selected_ = ItemAt(touch.Location());
    if (!selected_) return false;
    tracking_ = true;
    selected_->Selected();
    return true;
}

void Menu::OnTouchMoved(Touch& touch) {
    if (!tracking_) return;
    MenuItem* under = ItemAt(touch.Location());
    if (under == selected_) return;
    if (IsOwnItem(selected_)) selected_->Unselected();
    // May become null when the finger slides off. Tracking goes on, so sliding back, or onto
    // another item, selects that one, and lifting there activates it.
    selected_ = under;
    if (selected_) selected_->Selected();
}

void Menu::OnTouchEnded(Touch& touch) {
    if (!tracking_) return;
    // The state is cleared before the callback runs, so an OnExit it causes finds nothing left to
    // unselect.
    tracking_ = false;
    MenuItem* item = selected_;
    selected_ = nullptr;
    if (IsOwnItem(item)) {
        item->Unselected();
        // Checked again at the end: the menu or the item may have been hidden
        // or disabled while the finger was down (a bar closed by a timeout).
        if (enabled_ && item->IsVisibleOnScreen() && ItemAt(touch.Location()) == item) item->Activate();
    }
}

void Menu::OnTouchCancelled(Touch&) {
    if (!tracking_) return;
    tracking_ = false;
    if (IsOwnItem(selected_)) selected_->Unselected();
    selected_ = nullptr;
}

// Leaving in mid-touch must reset tracking_, or OnTouchBegan would refuse every touch after the
// menu is entered again.
void Menu::OnExit() {
    if (IsOwnItem(selected_)) selected_->Unselected();
    selected_ = nullptr;
    tracking_ = false;
    Layer::OnExit();
}

}  // namespace engine
