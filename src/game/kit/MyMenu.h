// MyMenu: a menu that, when it leaves the stage while tracking a touch,
// unselects its pressed item first, so a button never stays stuck pressed
// after its screen went away.
#pragma once

#include <vector>

#include "platform/ui/Menu.h"

class MyMenu : public fw::Menu {
public:
    [[nodiscard]] static MyMenu* create();
    [[nodiscard]] static MyMenu* create(const std::vector<fw::MenuItem*>& items);
    [[nodiscard]] static MyMenu* createWithItem(fw::MenuItem* item);
    void onExit() override;
};

// The user data of a toggle's shown sub-item (0 or 1), or -1 when `toggle`
// is not a toggle or shows none.
[[nodiscard]] int selectedToggleValue(fw::Ref* toggle);
