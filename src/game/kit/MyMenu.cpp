#include "game/kit/MyMenu.h"

#include <cstdint>

#include "platform/ui/MenuItem.h"

MyMenu* MyMenu::create() {
    return create(std::vector<fw::MenuItem*>{});
}

MyMenu* MyMenu::create(const std::vector<fw::MenuItem*>& items) {
    auto* menu = new MyMenu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    return fw::autoreleased(menu);
}

MyMenu* MyMenu::createWithItem(fw::MenuItem* item) {
    return create(item ? std::vector<fw::MenuItem*>{item} : std::vector<fw::MenuItem*>{});
}

// The platform menu already forgets a tracked item on exit; this one also
// makes sure the item is told first, so its pressed picture goes away.
void MyMenu::onExit() {
    if (getState() == fw::MenuState::TrackingTouch) {
        if (fw::MenuItem* item = getSelectedItem()) item->unselected();
    }
    fw::Menu::onExit();
}

int selectedToggleValue(fw::Ref* toggle) {
    auto* item = dynamic_cast<fw::MenuItemToggle*>(toggle);
    fw::MenuItem* selected = item ? item->selectedItem() : nullptr;
    if (!selected) return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(selected->getUserData()));
}
