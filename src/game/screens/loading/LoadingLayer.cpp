#include "game/screens/loading/LoadingLayer.h"

#include <cstdio>
#include <string>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/kit/LayoutKit.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Texture2D.h"
#include "platform/scene/TextureCache.h"

namespace {

constexpr const char* kBattleSheets[] = {"image/common.plist", "image/gamepage.plist", "image/setup.plist",
                                         "image/enemy.plist", "image/player.plist"};
constexpr int kFirstSheetStep = 5;

// Decodes the picture of a loaded sheet now, in its own loading step,
// rather than in the battle frame that first shows one of its frames. Where
// no frame is shown (headless) the picture stays undecoded until a
// screenshot draws it: neither its time nor its memory is spent otherwise.
void decodeSheetPicture(const std::string& plist) {
    if (!fw::Director::getInstance()->framesShown()) return;
    fw::TextureCache* cache = fw::TextureCache::getInstance();
    const std::string base = plist.substr(0, plist.rfind(".plist"));
    for (const char* extension : {".pvr.ccz", ".png"}) {
        if (fw::Texture2D* texture = cache->textureForKey(base + extension)) {
            (void)texture->pixels();
            return;
        }
    }
}
constexpr int kStartStep = 10;

}  // namespace

LoadingLayer* LoadingLayer::create() {
    return fw::createWithInit<LoadingLayer>();
}

bool LoadingLayer::init() {
    if (!MyBaseLayer::init()) return false;
    model->sceneType = kSceneType;
    kit::loadSheets({"image/loading.plist"});
    fw::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    const kit::Factors f = kit::factorsOf(model);
    const fw::Size& win = model->winSize;

    if (fw::Sprite* background = kit::frameSprite("loading-bg.png")) {
        background->setAnchorPoint(fw::Point(0, 0));
        background->setPosition(0, 0);
        background->setScaleX(f.scale.width);
        background->setScaleY(f.scale.height);
        addChild(background, 1);
    }
    if (fw::Sprite* title = kit::frameSprite("menu-title.png", kit::Naming::Localised)) {
        title->setScale(f.minScale);
        const float h = title->getContentSize().height;
        title->setPosition(win.width / 2, (h / 2 + 284) * f.scale.height);
        addChild(title, 4);
    }
    fw::Sprite* frame = kit::frameSprite("loading-frame.png");
    if (frame) {
        kit::placeAt(frame, f, 122, 184);
        addChild(frame, 4);
    }
    fw::Sprite* fill = kit::frameSprite("loading-progress.png");
    bar_ = fill ? fw::ProgressTimer::create(fill) : nullptr;
    if (bar_) {
        bar_->setType(fw::ProgressTimerType::Bar);
        bar_->setMidpoint(fw::Point(0, 0));
        bar_->setBarChangeRate(fw::Point(1, 0));
        bar_->setPercentage(0);
        if (frame) bar_->setPosition(frame->getPosition());
        bar_->setScale(f.minScale);
        // Over the frame: the frame picture is a solid trough, so the bar
        // goes on top of it to be seen.
        addChild(bar_, 5);
    }
    if (fw::Sprite* label = kit::frameSprite("loading-label.png", kit::Naming::Localised)) {
        label->setAnchorPoint(fw::Point(0, 0));
        label->setPosition(325 * f.scale.width, 128 * f.scale.height);
        label->setScale(f.minScale);
        addChild(label, 4);
    }
    increment_ = 10;
    schedule(&LoadingLayer::scheduleTime, kTickSeconds);
    return true;
}

// The steps, one per tick:
//   0 the tip                          4 the enemy pool
//   1 nothing                          5-9 the battle's five sheets
//   2 battle values and the level      10 the battle starts; done
//   3 the level's map sheet
void LoadingLayer::scheduleTime(float dt) {
    if (busy_ || done_) return;
    busy_ = true;
    switch (step_) {
        case 0:
            showLabel();
            break;
        case 1:
            break;
        case 2:
            // The argument is true when no saved run is held in runningData, that is for a battle
            // that is not being continued.
            model->calcuAttriData(model->runningData == nullptr);
            model->initCurrentLevel();
            break;
        case 3:
            loadAndRealeseImage(0);
            break;
        case 4:
            model->initEnemyPool();
            break;
        case kStartStep:
            // Set before the call, because the timer is not unscheduled here: any later tick
            // returns at the top and cannot start the battle twice.
            done_ = true;
            loadGame(dt);
            break;
        default:
            // Step 5 gives index 1 and step 9 gives index 5; index 0 is kept for the map sheet of
            // step 3.
            loadAndRealeseImage(step_ - kFirstSheetStep + 1);
            break;
    }
    step_ += 1;
    // Ten steps of 10 fill the bar at step 9, one tick before the battle starts; the minimum holds
    // it at 100 through step 10.
    progress_ = std::min(100.0f, progress_ + increment_);
    if (bar_) bar_->setPercentage(progress_);
    busy_ = false;
}

void LoadingLayer::showLabel() {
    // Drawn from the game's one random source, so a seeded run shows the
    // same tip every time.
    const int n = fw::Random::next() % kTipCount + 1;
    char key[24];
    std::snprintf(key, sizeof key, "tipContent%d", n);
    const std::string& text = KeyString::getKeyString()->getValue(key);
    if (text.empty()) return;
    // Light ink on the dark hills; a box as wide as the screen's text column,
    // so that a long tip wraps (and shrinks) rather than leaving the screen.
    tip_ = fw::LabelTTF::create(text, "Arial", 24, fw::Size(720, 64), fw::TextAlignment::Center,
                                fw::VerticalTextAlignment::Center);
    if (!tip_) return;
    tip_->setColor(fw::Color3B{250, 240, 215});
    tip_->setScale(model->minScale);
    tip_->setPosition(model->winSize.width / 2, 60 * model->scale.height);
    addChild(tip_, 4);
}

void LoadingLayer::loadAndRealeseImage(int index) {
    std::string sheet;
    if (index == 0) {
        if (model->currentLevel < 1 || model->currentLevel > DataModel::kLevelCount) {
            FW_LOGW("Loading", "no map sheet for level %d", model->currentLevel);
            return;
        }
        char mapSheet[32];
        std::snprintf(mapSheet, sizeof mapSheet, "image/map%d.plist", model->currentLevel);
        sheet = mapSheet;
    } else if (index >= 1 && index <= static_cast<int>(std::size(kBattleSheets))) {
        sheet = kBattleSheets[index - 1];
    } else {
        FW_LOGW("Loading", "no battle sheet %d", index);
        return;
    }
    if (!fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) {
        FW_LOGW("Loading", "sprite sheet '%s' did not load", sheet.c_str());
        return;
    }
    decodeSheetPicture(sheet);
}

void LoadingLayer::loadGame(float) {
    util->doGoGame(nullptr);
}
