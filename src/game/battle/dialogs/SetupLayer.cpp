/*
 * Lays out the pause menu and handles the two buttons that need work of their own before Util
 * takes over. Restart and both switches go straight to Util, while continue first clears the
 * button pause and menu first saves a battle that is not over. The switches start from the
 * settings in DataModel, so the pictures match the state in force when the menu opens.
 */
#include "game/battle/dialogs/SetupLayer.h"

#include "game/app/Util.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"
#include "platform/base/Log.h"

using kit::frameButton;
using kit::frameSprite;
using kit::Naming;

namespace {

constexpr float kButtonDx = 66;

// A two-state switch: its pictures (on, off), position and setting.
struct SwitchLayout {
    const char* on;
    const char* off;
    float dx, dy;
    int tag;
};
constexpr SwitchLayout kMusicSwitch{"setup-music.png", "setup-musicclose.png", 171, 16,
                                    SetupLayer::kMusicToggleTag};
constexpr SwitchLayout kSoundSwitch{"setup-Sound.png", "setup-Soundclose.png", 34, 16, 0};

}  // namespace

SetupLayer* SetupLayer::create() {
    return kit::createDialog<SetupLayer>();
}

void SetupLayer::initDialog() {
    kit::addDim(this, model, 1000);
    kit::addPanel(this, "setup-box.png", model, 1);
    menu = kit::addMenu(this, nullptr, 2);

    struct Button {
        const char* normal;
        const char* pressed;
        float dy;
        // A ready callback rather than a method pointer, because the buttons call two different
        // objects: `util` and this dialog.
        fw::MenuCallback action;
    };
    const Button buttons[] = {
        {"common-restart.png", "common-restartpress.png", 263, fw::menuCallback(util, &Util::doRestartGame)},
        {"common-continue.png", "common-continuepress.png", 193,
         fw::menuCallback(this, &SetupLayer::doContinue)},
        {"common-menu.png", "common-menupress.png", 123, fw::menuCallback(this, &SetupLayer::doGoMenu)},
    };
    for (const Button& b : buttons) {
        fw::MenuItemSprite* item = frameButton(b.normal, b.pressed, b.action, Naming::Localised);
        kit::placeAt(item, kit::factorsOf(model), kButtonDx, b.dy);
        if (item) menu->addChild(item);
    }

    auto addSwitch = [this](const SwitchLayout& layout, bool on, fw::MenuCallback action) {
        fw::MenuItemSprite* onItem = frameButton(layout.on, "", {});
        fw::MenuItemSprite* offItem = frameButton(layout.off, "", {});
        // A switch needs both pictures; if either is missing it is left out and the rest of the
        // menu still works.
        if (!onItem || !offItem) return;
        // Each picture carries the state it stands for, 1 for on and 0 for off.
        onItem->setUserData(kit::intUserData(1));
        offItem->setUserData(kit::intUserData(0));
        fw::MenuItemToggle* toggle =
            fw::MenuItemToggle::createWithItems({onItem, offItem}, std::move(action));
        toggle->setTag(layout.tag);
        // The index follows the order given to createWithItems: 0 is the on picture, 1 the off
        // picture.
        toggle->setSelectedIndex(on ? 0 : 1);
        kit::placeAt(toggle, kit::factorsOf(model), layout.dx, layout.dy);
        menu->addChild(toggle);
    };
    addSwitch(kMusicSwitch, DataModel::musicSwitch != 0, fw::menuCallback(util, &Util::doSetMusic));
    addSwitch(kSoundSwitch, model->soundSwitch != 0, fw::menuCallback(util, &Util::doSetEffect));
}

void SetupLayer::doContinue(fw::Ref* sender) {
    util->buttonPaused = false;
    util->doResumeGame(sender);
}

void SetupLayer::doGoMenu(fw::Ref* sender) {
    if (busy) return;
    // Set before saving and not cleared in this class, so one dialog saves and leaves at most
    // once.
    busy = true;
    LevelAttribute* level = model->currentLevelAttr.get();
    // Without a level only the enemies decide. A finished level is still saved while enemies
    // remain, since the battle is not won yet.
    if ((level && !level->isFinish()) || !model->enemies.empty()) saveRunning2Db();
    util->doGoMenu(sender);
}

void SetupLayer::saveRunning2Db() {
    // A failed save is logged and nothing more: doGoMenu still leaves for the menu.
    if (SaveOrReadRunUtil::getUtil()->saveRunning()) return;
    FW_LOGW("Setup", "the battle of level %d was not saved", model->currentLevel);
}
