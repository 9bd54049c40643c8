// fw::Menu: a layer of MenuItems that tracks one touch at a time.
//
// A menu fills the window and sits with its lower-left corner at the window
// centre, so an item at (0, 0) is in the middle of the screen. While on stage
// it is a targeted touch delegate at kMenuHandlerPriority (-128) that
// swallows the touches it claims.
//
// Touch rules:
//  - began: claims the touch if it lands on an item that is enabled and
//    visible with every ancestor visible (the topmost such item when items
//    overlap); that item is selected and the menu is tracking;
//  - moved: the item under the touch becomes the selected one (none when
//    the touch is off every item);
//  - ended: the selected item is unselected and then activated;
//  - cancelled: the selected item is unselected, nothing is activated.
// A menu that leaves the stage while tracking unselects its item and goes
// back to waiting. Handlers may be called directly by a dialog that routes
// touches itself; a move or end while not tracking is ignored.
#pragma once

#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/scene/Layer.h"
#include "platform/ui/MenuItem.h"

namespace fw {

enum class MenuState { Waiting, TrackingTouch };

// Gap between items of alignItems*() without a padding.
inline constexpr float kDefaultMenuPadding = 5;

class Menu : public Layer {
public:
    static Menu* create();
    // Null-terminated: Menu::create(start, options, nullptr).
    template <class... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        return createWithArray(detail::nullTerminated(first, rest...));
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithArray(const Vector<MenuItem>& items);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    // Targeted at getTouchPriority() (kMenuHandlerPriority unless changed),
    // swallowing.
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;
    void onExit() override;

    // A disabled menu claims no touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setHandlerPriority(int priority) { setTouchPriority(priority); }

    // Items in a column centred on the menu's origin, top to bottom in
    // child order; or in a row, left to right.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultMenuPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultMenuPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    [[nodiscard]] MenuState getState() const { return state_; }
    [[nodiscard]] MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    // The item a touch would select (see the rules above), or null.
    [[nodiscard]] MenuItem* itemForTouch(const Touch* touch) const;

    [[nodiscard]] const char* kind() const override { return "Menu"; }

protected:
    // Reachable by subclasses that refine the tracking (e.g. their own onExit).
    MenuState state_ = MenuState::Waiting;
    RefPtr<MenuItem> selectedItem_;  // the item being pressed, while tracking
    bool enabled_ = true;
};

}  // namespace fw
