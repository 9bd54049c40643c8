/*
 * Builds the main menu from constant tables and routes its buttons. init() lays down backgrounds,
 * animations, title, buttons and toggles in turn; of these pictures, only the animations can make
 * it fail. Most buttons call Util directly, while start, feedback and exit go through the layer.
 * Start chooses between the level select and the new-or-continue dialog. The exit button and the
 * back key share showDialog(), which closes an open dialog before it would open the quit question.
 */
#include "game/screens/menu/MenuLayer.h"

#include "game/app/SceneUtil.h"
#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/kit/LayoutKit.h"
#include "game/screens/feedback/FeedbackLayer.h"
#include "game/screens/menu/MenuDialogs.h"
#include "platform/actions/Actions.h"
#include "platform/base/Log.h"
#include "platform/scene/Animation.h"
#include "platform/scene/TextureCache.h"

namespace {

using kit::Naming;

// One looping picture: a file holding its frames side by side at equal width, the seconds each
// frame stays, and the design position of its lower-left corner.
struct AnimationSpot {
    const char* file;
    int frames;
    float delay;
    float x, y;
};
// The three fires share one file but run at different delays, so they drift out of step: their
// five-frame loops last 0.65, 0.70 and 0.75 seconds.
constexpr AnimationSpot kAnimations[] = {
    {"animation/menu-blueflag.png", 5, 0.15f, 8, 263}, {"animation/menu-redflag.png", 5, 0.15f, 334, 250},
    {"animation/menu-fire.png", 5, 0.13f, 499, 385},   {"animation/menu-fire.png", 5, 0.14f, 680, 425},
    {"animation/menu-fire.png", 5, 0.15f, 759, 326},
};

// Names the action instead of holding a callback, because the callbacks need the layer and Util
// objects, which exist only at run time. addButtons() turns each value into its callback.
enum class Handler { Start, Shop, Rank, Feedback, About, Help, Exit };
struct ButtonSpot {
    const char* normal;
    const char* pressed;
    Naming naming;
    float x, y;
    int tag;  // -1: none
    Handler handler;
    int z;
};
// Several rows share tag 1, so a tag does not identify a button. The 1000 in the last row is a z
// order, which puts the cross above the other buttons; it is unrelated to ExitDialog::kTag.
constexpr ButtonSpot kButtons[] = {
    {"menu-startbutton.png", "menu-startbuttonpress.png", Naming::Localised, 557, 323, -1, Handler::Start, 2},
    {"menu-shopbutton.png", "menu-shopbuttonpress.png", Naming::Localised, 557, 250, 1, Handler::Shop, 2},
    {"menu-rankbutton.png", "menu-rankbuttonpress.png", Naming::Localised, 557, 177, 1, Handler::Rank, 2},
    {"menu-feedbackbutton.png", "menu-feedbackbuttonpress.png", Naming::Localised, 557, 104, 1,
     Handler::Feedback, 2},
    {"menu-about.png", "menu-aboutpress.png", Naming::Plain, 602, 28, 1, Handler::About, 2},
    {"menu-help.png", "menu-helppress.png", Naming::Plain, 694, 28, 1, Handler::Help, 2},
    {"common-exit.png", "common-exitpress.png", Naming::Plain, 748, 425, -1, Handler::Exit, 1000},
};

// One switch with a picture for each state; both states share the pressed picture. A negative tag
// means none is set, as with the buttons.
struct ToggleSpot {
    const char* on;
    const char* off;
    const char* pressed;
    float x, y;
    int tag;
};
constexpr ToggleSpot kMusicToggle{"menu-music.png", "menu-musicclose.png", "menu-musicpress.png", 510, 28, 1};
constexpr ToggleSpot kSoundToggle{
    "menu-sound.png", "menu-soundclose.png", "menu-soundpress.png", 418, 28, -1};

}  // namespace

MenuLayer* MenuLayer::create() {
    return fw::createWithInit<MenuLayer>();
}

bool MenuLayer::init() {
    if (!MyBaseLayer::init()) return false;
    // Coming from a battle, the battle music gives way to the menu's;
    // from any other screen the music goes on as it is.
    const bool fromBattle = model->sceneType == kSceneBattle;
    // Must follow the test above, which needs the type left by the previous screen. Set earlier,
    // it would make the test look at this screen's own type.
    model->sceneType = kSceneType;
    kit::loadSheets({"image/menu.plist", "image/common.plist"});
    const kit::Factors f = kit::factorsOf(model);
    // Both pictures have the same z, so the second is drawn over the first by order of adding.
    // Either may be missing.
    for (const char* frame : {"menu-background.png", "menu-background2.png"}) {
        fw::Sprite* background = kit::frameSprite(frame);
        if (!background) continue;
        kit::stretchCentred(background, f, model->winSize);
        addChild(background, 1);
    }
    // A missing animation fails the whole init(), while a missing background, title, button or
    // toggle is just left out.
    if (!addAnimations()) return false;
    if (fw::Sprite* title = kit::frameSprite(model->language == 1 ? "menu-title.png" : "menu-title-en.png")) {
        kit::placeAt(title, f, 48, 262);
        addChild(title, 2);
    }
    addButtons();
    addToggles();
    // Left to the end so that an init() that fails on the way does not change the music.
    if (fromBattle) util->playMenuBackgroundMusic();
    return true;
}

// Stops at the first animation that cannot be built; the ones before it have already been added to
// the layer.
bool MenuLayer::addAnimations() {
    const kit::Factors f = kit::factorsOf(model);
    for (const AnimationSpot& spot : kAnimations) {
        fw::Sprite* sprite = createAnimate(spot.file, spot.frames, spot.delay);
        if (!sprite) {
            FW_LOGW("Menu", "animation '%s' cannot be built: no main menu", spot.file);
            return false;
        }
        // The size uses the smaller factor for both axes to keep the picture's shape, while the
        // position follows each axis on its own.
        sprite->setScale(f.minScale);
        sprite->setPosition(spot.x * f.scale.width, spot.y * f.scale.height);
        addChild(sprite, 1);
    }
    return true;
}

// Cuts the texture into equal columns and loops through them. A strip 500 wide with 5 frames gives
// columns of 100, starting at 0, 100, 200, 300 and 400. Returns null when the texture does not
// load or frames is not positive, which also keeps the division below from dividing by zero.
fw::Sprite* MenuLayer::createAnimate(const std::string& file, int frames, float delay) {
    fw::Texture2D* texture = fw::TextureCache::getInstance()->addImage(file);
    if (!texture || frames <= 0) return nullptr;
    const fw::Size size = texture->getContentSize();
    const float width = size.width / static_cast<float>(frames);
    fw::Animation* animation = fw::Animation::create();
    for (int i = 0; i < frames; ++i)
        animation->addSpriteFrameWithTexture(texture, fw::Rect(i * width, 0, width, size.height));
    animation->setDelayPerUnit(delay);
    // Starts on the first column, so the sprite has the size of one frame and not of the whole
    // strip.
    fw::Sprite* sprite = fw::Sprite::createWithTexture(texture, fw::Rect(0, 0, width, size.height));
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(fw::Point(0, 0));
    sprite->runAction(fw::RepeatForever::create(fw::Animate::create(animation)));
    return sprite;
}

// Walks the table in order, picks the callback for each row and passes it to the kit with the
// row's pictures, position and z. A new Handler value needs a case here, or its button gets an
// empty callback.
void MenuLayer::addButtons() {
    for (const ButtonSpot& spot : kButtons) {
        fw::MenuCallback callback;
        switch (spot.handler) {
            case Handler::Start:
                callback = fw::menuCallback(this, &MenuLayer::goNeworContinue);
                break;
            case Handler::Shop:
                callback = fw::menuCallback(util, &Util::doGoShop);
                break;
            case Handler::Rank:
                callback = fw::menuCallback(util, &Util::doGoRank);
                break;
            case Handler::Feedback:
                callback = fw::menuCallback(this, &MenuLayer::onFeedbackClick);
                break;
            case Handler::About:
                callback = fw::menuCallback(util, &Util::doGoAbout);
                break;
            case Handler::Help:
                callback = fw::menuCallback(util, &Util::doGoHelp);
                break;
            case Handler::Exit:
                callback = fw::menuCallback(this, &MenuLayer::onExitClick);
                break;
        }
        fw::MenuItemSprite* item =
            kit::addButton(this, {spot.normal, spot.pressed, spot.naming, fw::Point(spot.x, spot.y)},
                           std::move(callback), spot.z);
        // A button whose item could not be made is skipped, and the rest are still added.
        if (item && spot.tag >= 0) item->setTag(spot.tag);
    }
}

namespace {

// Builds a two-state switch whose handler is a Util method. Returns null if either picture button
// or the toggle itself cannot be made.
fw::MenuItemToggle* makeToggle(const ToggleSpot& spot, bool on, Util* util, void (Util::*handler)(fw::Ref*)) {
    fw::MenuItemSprite* onItem = kit::frameButton(spot.on, spot.pressed, {});
    fw::MenuItemSprite* offItem = kit::frameButton(spot.off, spot.pressed, {});
    if (!onItem || !offItem) return nullptr;
    // The user data holds the state, 1 for on and 0 for off. This runs opposite to the item index,
    // where on is 0 and off is 1.
    onItem->setUserData(kit::intUserData(1));
    offItem->setUserData(kit::intUserData(0));
    fw::MenuItemToggle* toggle =
        fw::MenuItemToggle::createWithTarget(util, handler, onItem, offItem, nullptr);
    if (!toggle) return nullptr;
    // The index follows the order in which the items were passed: onItem first, then offItem.
    // Swapping them would show the wrong state at start.
    toggle->setSelectedIndex(on ? 0 : 1);
    if (spot.tag >= 0) toggle->setTag(spot.tag);
    return toggle;
}

}  // namespace

// Shows each switch as the model holds it; a stored value other than 1 shows as off. A toggle that
// could not be built leaves its member null and is passed over in the loop.
void MenuLayer::addToggles() {
    const kit::Factors f = kit::factorsOf(model);
    musicToggle_ = makeToggle(kMusicToggle, DataModel::musicSwitch == 1, util, &Util::doSetMusic);
    soundToggle_ = makeToggle(kSoundToggle, model->soundSwitch == 1, util, &Util::doSetEffect);
    for (auto [toggle, spot] :
         {std::pair{musicToggle_, kMusicToggle}, std::pair{soundToggle_, kSoundToggle}}) {
        if (!toggle) continue;
        kit::placeAt(toggle, f, spot.x, spot.y);
        kit::addMenu(this, toggle, 2);
    }
}

// The saved battle is read before runningData is tested, so the choice rests on the state after
// the read: with a battle there the dialog opens, without one the level select follows at once.
// busy makes a second call return while the first is still running.
void MenuLayer::goNeworContinue(fw::Ref* sender) {
    if (busy) return;
    busy = true;
    util->readSavedBattle();
    if (model->runningData)
        genNewOrContinueDialog();
    else
        util->doGoLevel(sender);
    busy = false;
}

void MenuLayer::genNewOrContinueDialog() {
    if (NewOrContinueDialog* dialog = NewOrContinueDialog::create()) dialog->show(this);
}

void MenuLayer::onFeedbackClick(fw::Ref*) {
    if (busy) return;
    SceneUtil::replaceSceneWithLayer(FeedbackLayer::create());
    busy = false;
}

void MenuLayer::onExitClick(fw::Ref*) {
    if (busy) return;
    busy = true;
    showDialog();
    busy = false;
}

// Acts as a switch with at most one outcome per call: cancel the new-or-continue dialog, else
// cancel the quit dialog, else open the quit dialog. Pressing back twice therefore opens the
// question and closes it again. The cast passes over a child that has the tag but is no dialog.
void MenuLayer::showDialog() {
    if (auto* open = dynamic_cast<BaseDialog*>(getChildByTag(NewOrContinueDialog::kTag))) {
        open->cancel();
    } else if (auto* exit = dynamic_cast<BaseDialog*>(getChildByTag(ExitDialog::kTag))) {
        exit->cancel();
    } else if (ExitDialog* dialog = ExitDialog::create()) {
        dialog->show(this);
    }
}

// Same effect as the cross button, but without the busy test.
void MenuLayer::keyBackClicked() {
    showDialog();
}

// The menu key does nothing on this screen.
void MenuLayer::keyMenuClicked() {}
