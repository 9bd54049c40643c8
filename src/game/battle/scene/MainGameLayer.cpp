// MainGameLayer: map loading, the camera, touches on the map, the wave and
// troop timers and the per-frame removal and depth sort of units.
#include "game/battle/scene/MainGameLayer.h"

#include <algorithm>
#include <cmath>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/units/Actor.h"
#include "game/battle/units/Gold.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/records/PathNodes.h"
#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/input/Touch.h"

namespace {

constexpr const char* kTag = "Battle";
constexpr int kZMap = 0;
constexpr int kZPointer = 1;

}  // namespace

MainGameLayer* MainGameLayer::create() {
    return fw::createWithInit<MainGameLayer>();
}

// The map layer is the only BattleMapLayer, so the model's one is this class.
MainGameLayer* MainGameLayer::current() {
    if (!DataModel::hasModel()) return nullptr;
    return static_cast<MainGameLayer*>(DataModel::getModel()->gameLayer);
}

MainGameLayer::~MainGameLayer() {
    if (FloatingPictures::battlePool() == &floatingPictures) FloatingPictures::setBattlePool(nullptr);
}

bool MainGameLayer::init() {
    if (!MyBaseLayer::init()) return false;
    FloatingPictures::setBattlePool(&floatingPictures);
    model->sceneType = kSceneBattle;
    setAnchorPoint(fw::Point{0, 0});
    util->stopBackgroundMusic();
    util->playGameBackgroundMusic();

    LevelAttribute* level = model->currentLevelAttr.get();
    const std::string mapName = level ? level->mapName : std::string();
    tileMap = mapName.empty() ? nullptr : fw::TiledMap::create(mapName);
    if (tileMap) {
        model->mapSize = tileMap->getMapSize();
        model->tileSize = tileMap->getTileSize();
        addChild(tileMap.get(), kZMap);
        util->addKeyPoint(tileMap.get(), this);
    }
    const bool hasLord = tileMap && tileMap->objectGroupNamed("lord") != nullptr;
    if (!tileMap || !hasLord || model->bigPaths.empty()) {
        FW_LOGW(kTag, "level %d: map '%s' %s", model->currentLevel, mapName.c_str(),
                !tileMap   ? "cannot be loaded"
                : !hasLord ? "has no \"lord\" group"
                           : "has no route");
        return false;
    }

    model->pointerSprite = fw::Sprite::createWithSpriteFrameName("game-pointright.png");
    if (fw::Sprite* pointer = model->pointerSprite.get()) {
        addChild(pointer, kZPointer);
        pointer->setVisible(false);
    }
    schedule(&MainGameLayer::updateWave, kTimerInterval);
    schedule(&MainGameLayer::updateTroop, kTimerInterval);
    schedule(&MainGameLayer::checkActorDead);
    touchActive = 0;
    waveTimer = kFirstWaveDelay;
    return true;
}

void MainGameLayer::onEnter() {
    MyBaseLayer::onEnter();
    util->addMyGeneral(this);
    setViewpointCenter(util->PostionFromTile(model->generalPoint));
    setTouchEnabled(true);
    util->doResumeGame(nullptr);
}

void MainGameLayer::onExit() {
    stopAllActions();
    unscheduleAllSelectors();
    MyBaseLayer::onExit();
    model->enemies.clear();
    model->myActors.clear();
    model->enemyPool.clear();
    floatingPictures.clear();
    model->recycleGameResource();
    if (model->gameLayer == this) model->gameLayer = nullptr;
}

void MainGameLayer::keyBackClicked() {}

// [SECTION] Camera

void MainGameLayer::setViewpointCenter(const fw::Point& p) {
    if (!tileMap) return;
    const float s = getScale();
    const fw::Size win = model->winSize;
    const float mapWidth = model->mapSize.width * model->tileSize.width;
    const float mapHeight = model->mapSize.height * model->tileSize.height;
    float x = std::trunc(std::max(win.width / 2, p.x * s));
    float y = std::trunc(std::max(win.height / 2, p.y * s));
    x = std::trunc(std::min(x, mapWidth * s - win.width / 2));
    y = std::trunc(std::min(y, mapHeight * s - win.height / 2));
    setPosition(fw::Point{win.width / 2 - x, win.height / 2 - y});
}

fw::Point MainGameLayer::boundLayerPos(const fw::Point& p) const {
    if (!tileMap) return p;
    const float s = getScale();
    const fw::Size win = model->winSize;
    const fw::Size content = tileMap->getContentSize();
    fw::Point bounded = p;
    bounded.x = std::max(std::min(p.x, 0.0f), win.width - content.width * s);
    bounded.y = std::max(std::min(p.y, 0.0f), win.height - content.height * s);
    return bounded;
}

// [SECTION] Touches

void MainGameLayer::ccTouchesBegan(const std::vector<fw::Touch*>& touches) {
    if (touches.empty()) return;
    if (model->isHudTouching) {
        touchActive = 0;
        return;
    }
    lastTouch = touches.front()->getLocation();
    layerPosAtTouch = getPosition();
    touchActive = 1;
    touchMoved = false;
}

void MainGameLayer::ccTouchesMoved(const std::vector<fw::Touch*>& touches) {
    if (touches.empty() || model->isHudTouching || touchActive == 0) return;
    const fw::Point touch = touches.front()->getLocation();
    setPosition(boundLayerPos(getPosition() + (touch - lastTouch)));
    if (layerPosAtTouch.distance(getPosition()) > kTapSlop) touchMoved = true;
    lastTouch = touch;
}

void MainGameLayer::ccTouchesEnded(const std::vector<fw::Touch*>& touches) {
    if (touches.empty() || model->isHudTouching || touchActive == 0) return;
    touchActive = 0;
    if (touchMoved) return;
    tapAt(convertToNodeSpace(touches.front()->getLocation()));
}

void MainGameLayer::ccTouchesCancelled(const std::vector<fw::Touch*>& touches) {
    ccTouchesEnded(touches);
}

void MainGameLayer::tapAt(const fw::Point& mapPoint) {
    GameHUDLayer* hud = GameHUDLayer::current();
    PointNode* point = util->getPointNode(mapPoint, PointNode::kSoldierFree);
    const bool taken =
        point && (point->kind == PointNode::kSoldierTaken || point->kind == PointNode::kResourceTaken);
    if (!hud) return;
    hud->resumeFromDialog();
    if (!taken || !point->unit) return;
    fw::Layer* menu =
        hud->createUnitMenu(util->PostionFromTile(point->tile), static_cast<Actor*>(point->unit));
    if (!menu) return;
    addChild(menu, kZUnitMenu);
    hud->unitMenu = menu;
    util->setMenuPaused(true);
}

// [SECTION] Timers

void MainGameLayer::updateTroop(float dt) {
    waveTimer += dt;
    if (model->gameState != 1) return;
    Wave* wave = util->getCurrentWave();
    if (!wave) return;
    if (wave->dialogs && !wave->dialogs->empty() && !wave->dramaShown) {
        wave->dramaShown = true;
        if (model->hudLayer) model->hudLayer->genDramaDialog(nullptr);
        return;
    }
    if (!wave->troops) return;
    for (TroopNode* troop : *wave->troops) {
        if (waveTimer >= troop->waitTime) troop->lastAdd += dt;
        if (troop->genCount < troop->count && troop->lastAdd >= troop->spawnRate) {
            const int before = troop->genCount;
            util->addEnemy(this, troop->path, troop);
            // A troop whose enemy type or route does not exist counts its
            // enemies as spawned, so the wave (and the battle) can end.
            if (troop->genCount == before) {
                FW_LOGW(kTag, "level %d: troop of enemy %d on route %d cannot spawn; counted as spawned",
                        model->currentLevel, troop->id, troop->path);
                troop->genCount = troop->count;
            }
            troop->lastAdd -= troop->spawnRate;
        }
    }
}

void MainGameLayer::updateWave(float dt) {
    model->battleTime += dt;
    if (model->gameState != 1) return;
    LevelAttribute* level = model->currentLevelAttr.get();
    if (!level) return;
    Gold(*model).regenerate(dt);
    Wave* wave = util->getCurrentWave();
    bool victoryCheck = wave && level->isFinish();
    if (!victoryCheck) {
        const bool cleared = model->enemies.empty() && wave && wave->isFinish();
        if (!cleared && !level->skipCountdown) return;
        if (level->isFinish()) {
            victoryCheck = true;
        } else {
            Wave* next = util->getNextWave();
            waveTimer = kNextWaveDelay;
            if (!next) return;
            if (next->dialogs && !next->dialogs->empty() && !next->dramaShown) {
                next->dramaShown = true;
                if (model->hudLayer) model->hudLayer->genDramaDialog(nullptr);
                return;
            }
            if (model->hudLayer) model->hudLayer->updateWaveCount();
            util->playNextWaveEffect();
            return;
        }
    }
    if (!model->enemies.empty()) return;
    level->levelState = 1;
    model->isLevelOver = true;
    model->isLevelEndShown = false;
    if (model->hudLayer) model->hudLayer->genLevelEndDialog(nullptr);
}

void MainGameLayer::checkActorDead(float) {
    sweepList(model->enemies);
    sweepList(model->myActors);
    sweepList(model->deadActors);
}

void MainGameLayer::sweepList(fw::Vector<fw::Node>& list) {
    collected_.clear();
    for (fw::Node* node : list) {
        auto* unit = static_cast<Actor*>(node);
        const int z = kZUnitBase + static_cast<int>(util->tileCoordForPosition(unit->getPosition()).y);
        if (unit->getZOrder() != z && unit->getParent()) unit->getParent()->reorderChild(unit, z);
        if (unit->state != Actor::kStateDead) continue;
        if (unit->removalMarked)
            collected_.push_back(unit);
        else
            unit->removalMarked = true;
    }
    for (fw::Node* node : collected_) list.eraseObject(node);
}
