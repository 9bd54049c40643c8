#include "game/app/MyMenu.h"

MyMenu* MyMenu::create() { return create(std::vector<fw::MenuItem*>{}); }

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
