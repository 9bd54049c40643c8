// A modal dialog of the base library: a layer above everything on screen
// that, while it is on stage, takes every touch first (a targeted delegate
// at priority -129, under the menus' -128, swallowing) and hands it on to
// its own menu and sliders only. Subclasses fill it in initDialog() with
// pictures, buttons (addMenuItem) and sliders (addSlider), and close it
// with cancel().
#pragma once

#include <memory>

#include "game/kit/CCMyControlSlider.h"
#include "platform/base/Containers.h"
#include "platform/scene/Layer.h"
#include "platform/ui/Menu.h"

class BaseDialog : public fw::Layer {
public:
    // The touch priority of every dialog: before any menu (-128).
    static constexpr int kDialogTouchPriority = -129;

    BaseDialog() { initField(); }
    ~BaseDialog() override;

    // The layer's initialisation, then initDialog(); false when the layer
    // cannot be initialised.
    bool init() override;
    // The subclasses' filling hook (empty here).
    virtual void initDialog() {}

    // Adds an item to the dialog's menu, made on first use: the first form
    // places a new menu at (0, 0); the others leave a new menu at the
    // framework's default (the middle of the window) and add the item with
    // that z-order (and tag).
    virtual void addMenuItem(fw::MenuItem* item);
    virtual void addMenuItem(fw::MenuItem* item, int z);
    virtual void addMenuItem(fw::MenuItem* item, int z, int tag);
    // Adds a slider as a child (with that z-order) and to the sliders the
    // dialog hands touches to.
    virtual void addSlider(CCMyControlSlider* slider);
    virtual void addSlider(CCMyControlSlider* slider, int z);
    // Adds any node as a child.
    virtual void setContent(fw::Node* node);
    // Releases the slider list (a second cancel releases nothing) and takes
    // the dialog off its parent without stopping its actions or timers.
    virtual void cancel();
    // Adds the dialog to `parent` at z-order 10000 (or `z`).
    virtual void show(fw::Node* parent);
    virtual void show(fw::Node* parent, int z);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    void ccTouchCancelled(fw::Touch* touch) override;

    [[nodiscard]] fw::Menu* getMenu() const { return menu_; }
    [[nodiscard]] bool isMenuHasTouch() const { return menuHasTouch_; }
    [[nodiscard]] fw::Node* getParentNode() const { return parent_; }
    [[nodiscard]] CCMyControlSlider* getTouchedSlider() const { return touchedSlider_; }
    [[nodiscard]] const char* kind() const override { return "BaseDialog"; }

protected:
    // No menu, flag false, a new empty slider list.
    void initField();
    // The first visible, enabled slider whose rectangle holds the touch, or
    // null.
    [[nodiscard]] CCMyControlSlider* findTouchedSlider(fw::Touch* touch) const;

private:
    fw::Menu* menu_ = nullptr;  // a child of the dialog
    bool menuHasTouch_ = false;
    fw::Node* parent_ = nullptr;  // the node shown on (the parent holds the dialog)
    std::unique_ptr<fw::Vector<CCMyControlSlider>> sliders_;  // null after cancel
    CCMyControlSlider* touchedSlider_ = nullptr;              // held by sliders_ / as a child
};
