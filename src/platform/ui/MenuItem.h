// Menu items: the buttons a Menu tracks and activates.
//
//   MenuItem        the base: enabled/selected state, a callback, rect()
//   MenuItemSprite  shows a normal, a selected and a disabled image (any nodes)
//   MenuItemImage   a MenuItemSprite made from image files or sprite frames
//   MenuItemLabel   a label (any node) that grows while selected
//   MenuItemToggle  shows one of its sub-items; activation steps to the next
//
// Callbacks are (target, member function) pairs taking the sender:
//   MenuItemSprite::create(normal, pressed, this, &MyLayer::onStart)
// where onStart is `void MyLayer::onStart(fw::Ref* sender)` (a parameter of
// any Ref-derived type works: the sender is dynamic_cast to it, null if it is
// not one). The target is borrowed, not retained: it must outlive the item
// or the item must be given another callback. Items are anchored at their
// centre (0.5, 0.5).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Node.h"

namespace fw {

class LabelTTF;
class MenuItem;

using MenuCallback = std::function<void(Ref* sender)>;

// Binds a (target, member) pair into a MenuCallback; an empty callback when
// either is null.
template <class T, class C, class U>
MenuCallback menuCallback(T* target, void (C::*fn)(U*)) {
    static_assert(std::is_base_of_v<Ref, U>, "a menu callback takes a pointer to a fw::Ref type");
    if (!target || !fn) return {};
    C* object = target;
    return [object, fn](Ref* sender) { (object->*fn)(dynamic_cast<U*>(sender)); };
}

namespace detail {
inline MenuItem* asMenuItem(MenuItem* item) {
    return item;
}
inline MenuItem* asMenuItem(std::nullptr_t) {
    return nullptr;
}
// The items of a null-terminated list (everything after the first null is
// ignored, as the list is meant to end there).
template <class... Items>
std::vector<MenuItem*> nullTerminated(Items... items) {
    std::vector<MenuItem*> out;
    bool ended = false;
    auto take = [&](MenuItem* item) {
        if (!item) ended = true;
        if (!ended) out.push_back(item);
    };
    (take(asMenuItem(items)), ...);
    return out;
}
}  // namespace detail

// [SECTION] MenuItem

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(MenuCallback callback);
    template <class T, class C, class U>
    static MenuItem* create(T* target, void (C::*fn)(U*)) {
        return create(menuCallback(target, fn));
    }

    bool init() override;
    bool initWithCallback(MenuCallback callback);

    // Calls the callback with this item as sender, if enabled.
    virtual void activate();
    // The menu's pressed / released feedback.
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    [[nodiscard]] bool isSelected() const { return selected_; }

    // The content rectangle in the parent's space, ignoring scale and
    // rotation: (position - anchor in points, content size).
    [[nodiscard]] Rect rect() const;

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    template <class T, class C, class U>
    void setTarget(T* target, void (C::*fn)(U*)) {
        callback_ = menuCallback(target, fn);
    }
    [[nodiscard]] bool hasCallback() const { return static_cast<bool>(callback_); }

    [[nodiscard]] const char* kind() const override { return "MenuItem"; }

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// [SECTION] MenuItemSprite

class MenuItemSprite : public MenuItem {
public:
    // `normal` is required; `selected` and `disabled` may be null (the
    // normal image shows instead). The images become children of the item,
    // anchored at (0, 0); the item takes the normal image's content size.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    template <class T, class C, class U>
    static MenuItemSprite* create(Node* normal, Node* selected, T* target, void (C::*fn)(U*)) {
        return create(normal, selected, nullptr, menuCallback(target, fn));
    }
    template <class T, class C, class U>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target,
                                  void (C::*fn)(U*)) {
        return create(normal, selected, disabled, menuCallback(target, fn));
    }

    // False when `normal` is null.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    // Replacing an image swaps the child; the normal image also sets the
    // item's content size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    [[nodiscard]] Node* getNormalImage() const { return normal_.get(); }
    [[nodiscard]] Node* getSelectedImage() const { return selected_.get(); }
    [[nodiscard]] Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Passed on to the three images.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    [[nodiscard]] const char* kind() const override { return "MenuItemSprite"; }

private:
    void replaceImage(RefPtr<Node>& slot, Node* image, int z);
    void updateImagesVisibility();

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
};

// [SECTION] MenuItemImage

class MenuItemImage : public MenuItemSprite {
public:
    // Sprites of the image files (see Sprite::create). A normal image that
    // cannot be loaded gives null; an empty or unloadable selected/disabled
    // file leaves that image out.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile = "");
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback);
    template <class T, class C, class U>
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, T* target,
                                 void (C::*fn)(U*)) {
        return create(normalFile, selectedFile, "", menuCallback(target, fn));
    }
    template <class T, class C, class U>
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, T* target, void (C::*fn)(U*)) {
        return create(normalFile, selectedFile, disabledFile, menuCallback(target, fn));
    }

    // The same from sprite frames of the SpriteFrameCache (frame names).
    static MenuItemImage* createWithSpriteFrameName(const std::string& normalFrame,
                                                    const std::string& selectedFrame,
                                                    const std::string& disabledFrame, MenuCallback callback);
    template <class T, class C, class U>
    static MenuItemImage* createWithSpriteFrameName(const std::string& normalFrame,
                                                    const std::string& selectedFrame, T* target,
                                                    void (C::*fn)(U*)) {
        return createWithSpriteFrameName(normalFrame, selectedFrame, "", menuCallback(target, fn));
    }

    [[nodiscard]] const char* kind() const override { return "MenuItemImage"; }
};

// [SECTION] MenuItemLabel

class MenuItemLabel : public MenuItem {
public:
    // `label` is any node (normally a LabelTTF); it becomes the item's
    // child at (0, 0) and gives the item its content size.
    static MenuItemLabel* create(Node* label, MenuCallback callback = {});
    template <class T, class C, class U>
    static MenuItemLabel* create(Node* label, T* target, void (C::*fn)(U*)) {
        return create(label, menuCallback(target, fn));
    }

    bool initWithLabel(Node* label, MenuCallback callback);

    void setLabel(Node* label);
    [[nodiscard]] Node* getLabel() const { return label_.get(); }
    // Sets the text of a LabelTTF label (other labels: ignored) and takes
    // its new size.
    void setString(const std::string& text);

    // While disabled the label shows this colour (default grey 126).
    void setDisabledColor(const Color3B& color);
    [[nodiscard]] const Color3B& getDisabledColor() const { return disabledColor_; }

    // Selected: the item grows to 1.2 x its scale at once; unselected and
    // activate restore the scale.
    void selected() override;
    void unselected() override;
    void activate() override;
    void setEnabled(bool enabled) override;

    [[nodiscard]] const char* kind() const override { return "MenuItemLabel"; }

private:
    RefPtr<Node> label_;
    Color3B disabledColor_{126, 126, 126};
    Color3B colorBackup_ = colors::white;
    float originalScale_ = 1;
};

// [SECTION] MenuItemToggle

class MenuItemToggle : public MenuItem {
public:
    // Null-terminated sub-items:
    //   MenuItemToggle::createWithTarget(this, &Hud::onPause, playItem, pauseItem, nullptr)
    template <class T, class C, class U, class... Items>
    static MenuItemToggle* createWithTarget(T* target, void (C::*fn)(U*), Items... items) {
        return createWithItems(detail::nullTerminated(items...), menuCallback(target, fn));
    }
    template <class... Items>
    static MenuItemToggle* createWithCallback(MenuCallback callback, Items... items) {
        return createWithItems(detail::nullTerminated(items...), std::move(callback));
    }
    // One sub-item, no callback.
    static MenuItemToggle* create(MenuItem* item);
    static MenuItemToggle* createWithItems(const std::vector<MenuItem*>& items, MenuCallback callback);

    bool initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback);

    void addSubItem(MenuItem* item);
    [[nodiscard]] const Vector<MenuItem>& getSubItems() const { return subItems_; }
    // Shows sub-item `index` (out of range: ignored); the item takes its size.
    void setSelectedIndex(unsigned index);
    [[nodiscard]] unsigned getSelectedIndex() const { return selectedIndex_; }
    // The sub-item shown, or null when there is none.
    [[nodiscard]] MenuItem* selectedItem() const;

    // Steps to the next sub-item (wrapping) first, then calls back.
    void activate() override;
    void selected() override;
    void unselected() override;
    // Also enables / disables every sub-item.
    void setEnabled(bool enabled) override;
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    [[nodiscard]] const char* kind() const override { return "MenuItemToggle"; }

private:
    Vector<MenuItem> subItems_;
    unsigned selectedIndex_ = 0;
    bool hasShown_ = false;  // a sub-item is currently a child
};

}  // namespace fw
