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
    // Tested first so that the call gives null, rather than reaching for the layer, while there is
    // no model.
    if (!DataModel::hasModel()) return nullptr;
    return static_cast<MainGameLayer*>(DataModel::getModel()->gameLayer);
}

MainGameLayer::~MainGameLayer() {
    // The pool is unset only while it is still this layer's own; one registered since by another
    // battle layer must stay.
    if (FloatingPictures::battlePool() == &floatingPictures) FloatingPictures::setBattlePool(nullptr);
}

bool MainGameLayer::init() {
    if (!MyBaseLayer::init()) return false;
    // Registered before the map checks below can fail; if they do, the destructor takes the
    // registration back.
    FloatingPictures::setBattlePool(&floatingPictures);
    model->sceneType = kSceneBattle;
    setAnchorPoint(fw::Point{0, 0});
    util->stopBackgroundMusic();
    util->playGameBackgroundMusic();

    LevelAttribute* level = model->currentLevelAttr.get();
    const std::string mapName = level ? level->mapName : std::string();
    tileMap = mapName.empty() ? nullptr : fw::TiledMap::create(mapName);
    if (tileMap) {
        // Both sizes must be in the model before addKeyPoint, which needs them for the zoom and
        // for turning object pixels into tiles.
        model->mapSize = tileMap->getMapSize();
        model->tileSize = tileMap->getTileSize();
        addChild(tileMap.get(), kZMap);
        util->addKeyPoint(tileMap.get(), this);
    }
    const bool hasLord = tileMap && tileMap->objectGroupNamed("lord") != nullptr;
    // A battle needs the general's group, where the lanes end, and at least one route for enemies
    // to walk. The routes can be tested only now, after addKeyPoint has read them.
    if (!tileMap || !hasLord || model->bigPaths.empty()) {
        FW_LOGW(kTag, "level %d: map '%s' %s", model->currentLevel, mapName.c_str(),
                !tileMap   ? "cannot be loaded"
                : !hasLord ? "has no \"lord\" group"
                           : "has no route");
        return false;
    }

    // May stay null when the frame is missing; Placement then still answers its checks, just
    // without a marker.
    model->pointerSprite = fw::Sprite::createWithSpriteFrameName("game-pointright.png");
    if (fw::Sprite* pointer = model->pointerSprite.get()) {
        addChild(pointer, kZPointer);
        pointer->setVisible(false);
    }
    schedule(&MainGameLayer::updateWave, kTimerInterval);
    schedule(&MainGameLayer::updateTroop, kTimerInterval);
    schedule(&MainGameLayer::checkActorDead);
    touchActive = 0;
    // The clock that troop wait times are measured against, so its start value shifts all troops
    // of the first wave alike.
    waveTimer = kFirstWaveDelay;
    return true;
}

void MainGameLayer::onEnter() {
    MyBaseLayer::onEnter();
    util->addMyGeneral(this);
    // Relies on the layer scale and the placement points that addKeyPoint set during init.
    openCamera();
    setTouchEnabled(true);
    util->doResumeGame(nullptr);
}

void MainGameLayer::onExit() {
    stopAllActions();
    unscheduleAllSelectors();
    MyBaseLayer::onExit();
    // The unit lists are emptied before the shared sheets are forgotten and the model's resources
    // recycled.
    model->enemies.clear();
    model->myActors.clear();
    model->enemyPool.clear();
    Actor::forgetSharedSheets();
    floatingPictures.clear();
    model->recycleGameResource();
    // Cleared only if the model still points here, so a layer that has already taken the place is
    // not lost.
    if (model->gameLayer == this) model->gameLayer = nullptr;
}

void MainGameLayer::keyBackClicked() {}

// [SECTION] Camera

namespace {

// How far (design points) the map may be pulled past each of its edges, so
// that every road tile and pad can be brought out from under the HUD's
// bands, and a finger has room at the sides.
constexpr float kFingerMargin = 24;
constexpr float kPaletteTop = GameHUDLayer::kPaletteTop;
constexpr float kTopBarHeight = GameHUDLayer::kTopBarHeight;
struct Insets {
    float left, right, bottom, top;
};
constexpr Insets kOverScroll{kFingerMargin, kFingerMargin, kPaletteTop + kFingerMargin, kTopBarHeight};
// The opening camera shows no ground beyond the map except under the
// palette, unless framing the pads needs more.
constexpr Insets kOpeningScroll{0, 0, kPaletteTop, 0};
// The screen point (design) the opening camera puts the framed area on: the
// middle of what the palette and the top bars leave free.
constexpr fw::Point kOpeningCentre{kDesignWidth / 2, (kPaletteTop + kDesignHeight - kTopBarHeight) / 2};
// The pads nearest the first wave's entry that the opening camera frames.
constexpr std::size_t kFramedPads = 3;
// The opening camera is nudged by up to this many design points, in steps
// of kFrameStep, until no pad's drop lies in the finger margin.
constexpr float kFrameReach = 80;
constexpr float kFrameStep = 2;

// The upper limit is applied first and the lower last, so when the map is too small and low
// exceeds high, low wins.
fw::Point clampTo(const fw::Point& p, const fw::Point& low, const fw::Point& high) {
    return {std::max(std::min(p.x, high.x), low.x), std::max(std::min(p.y, high.y), low.y)};
}

// Whether a pad's drop (where the finger ends, `lift` below the pad on the
// screen) is on the window but closer than the finger margin to an edge.
bool dropInMargin(const fw::Point& screen, const fw::Point& lift, const fw::Size& win,
                  const fw::Size& scale) {
    // With a 24-pixel margin on a 960-pixel wide window and y well inside, a drop at x = 10 counts
    // and one at x = 24 does not. A drop at x = -5 does not count either, as it is off the window.
    const fw::Point drop = screen - lift;
    const bool onScreen = drop.x >= 0 && drop.x <= win.width && drop.y >= 0 && drop.y <= win.height;
    const float mx = kFingerMargin * scale.width;
    const float my = kFingerMargin * scale.height;
    const bool inside = drop.x >= mx && drop.x <= win.width - mx && drop.y >= my && drop.y <= win.height - my;
    return onScreen && !inside;
}

// Nudges of the opening camera, nearest first (design points).
std::vector<fw::Point> frameNudges() {
    // From -80 to 80 in steps of 2 is 81 values per axis, so 6561 nudges.
    std::vector<fw::Point> nudges;
    for (float dx = -kFrameReach; dx <= kFrameReach; dx += kFrameStep) {
        for (float dy = -kFrameReach; dy <= kFrameReach; dy += kFrameStep) nudges.push_back({dx, dy});
    }
    // The sort puts (0, 0) first, and being stable it keeps equally long nudges in the order they
    // were generated, so the camera's choice is repeatable.
    std::stable_sort(nudges.begin(), nudges.end(), [](const fw::Point& a, const fw::Point& b) {
        return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    return nudges;
}

}  // namespace

fw::Point MainGameLayer::boundLayerPos(const fw::Point& p) const {
    // The wide limits used for dragging; openCamera starts from the tighter kOpeningScroll.
    return boundWithin(p, kOverScroll.left, kOverScroll.right, kOverScroll.bottom, kOverScroll.top);
}

fw::Point MainGameLayer::boundWithin(const fw::Point& p, float left, float right, float bottom,
                                     float top) const {
    if (!tileMap) return p;
    const float s = getScale();
    const fw::Size win = model->winSize;
    const fw::Size k = model->scale;
    const fw::Size content = tileMap->getContentSize();
    // The lowest position shows the map's right and top edges pulled in by their insets: a 960
    // window, a 1280 map at scale 1 and a 24 inset give 960 - 1280 - 24 = -344. The highest is the
    // left inset, 24.
    const fw::Point low{win.width - content.width * s - right * k.width,
                        win.height - content.height * s - top * k.height};
    return clampTo(p, low, fw::Point{left * k.width, bottom * k.height});
}

void MainGameLayer::setViewpointCenter(const fw::Point& p) {
    if (!tileMap) return;
    const float s = getScale();
    const fw::Size win = model->winSize;
    // Puts map point p in the middle of the window on whole pixels; near an edge the bounds win
    // and p ends up off centre.
    setPosition(
        boundLayerPos(fw::Point{std::trunc(win.width / 2 - p.x * s), std::trunc(win.height / 2 - p.y * s)}));
}

fw::Point MainGameLayer::firstEntry() const {
    Wave* wave = util->getCurrentWave();
    const TroopNode* first = nullptr;
    if (wave && wave->troops) {
        for (const TroopNode* troop : *wave->troops) {
            // The troop with the shortest wait enters first; on a tie the earlier in the list is
            // kept.
            if (!first || troop->waitTime < first->waitTime) first = troop;
        }
    }
    const auto* route = first ? static_cast<BigPathNode*>(model->bigPaths.get(first->path)) : nullptr;
    fw::Point sum;
    float lanes = 0;
    if (route) {
        for (auto& [id, lane] : route->lanes) {
            // Lanes without waypoints are neither summed nor counted, which keeps the mean right:
            // starts at (0, 100) and (0, 300) give (0, 200).
            if (!lane || lane->wayPoints.empty()) continue;
            sum = sum + util->PostionFromTile(lane->wayPoints.front()->getPosition());
            lanes += 1;
        }
    }
    // With no troop, route or usable lane, the general's tile stands in and the division by zero
    // is avoided.
    return lanes > 0 ? sum / lanes : util->PostionFromTile(model->generalPoint);
}

fw::Point MainGameLayer::openingFocus() const {
    const fw::Point entry = firstEntry();
    std::vector<fw::Point> pads;
    for (fw::Ref* ref : model->pointNodes)
        pads.push_back(util->PostionFromTile(static_cast<PointNode*>(ref)->tile));
    const std::size_t framed = std::min(kFramedPads, pads.size());
    // Only the first `framed` pads are put in order, nearest to the entry first; the rest may
    // stand anywhere behind them.
    std::partial_sort(
        pads.begin(), pads.begin() + static_cast<std::ptrdiff_t>(framed), pads.end(),
        [&](const fw::Point& a, const fw::Point& b) { return a.distance(entry) < b.distance(entry); });
    // The box starts at the entry itself, so the entry is framed too, and without pads it is the
    // whole box.
    fw::Point low = entry;
    fw::Point high = entry;
    for (std::size_t i = 0; i < framed; ++i) {
        low = fw::Point{std::min(low.x, pads[i].x), std::min(low.y, pads[i].y)};
        high = fw::Point{std::max(high.x, pads[i].x), std::max(high.y, pads[i].y)};
    }
    // The middle of the box, not the mean of the points: an entry at (0, 0) with pads at (100, 0),
    // (100, 40) and (200, 100) gives (100, 50).
    return (low + high) / 2;
}

int MainGameLayer::padsInMargin(const fw::Point& layerPos) const {
    const float s = getScale();
    int count = 0;
    for (fw::Ref* ref : model->pointNodes) {
        // Works for a position the layer has not taken yet, so candidates can be tried without
        // moving it. The sum holds because the layer's anchor is (0, 0) and scaling leaves its
        // origin in place.
        const fw::Point screen = layerPos + util->PostionFromTile(static_cast<PointNode*>(ref)->tile) * s;
        if (dropInMargin(screen, model->hudOffset, model->winSize, model->scale)) ++count;
    }
    return count;
}

void MainGameLayer::openCamera() {
    if (!tileMap) return;
    const float s = getScale();
    const fw::Size k = model->scale;
    const fw::Point focus = openingFocus();
    const fw::Point aim{std::trunc(kOpeningCentre.x * k.width - focus.x * s),
                        std::trunc(kOpeningCentre.y * k.height - focus.y * s)};
    // The start obeys the opening limits; the nudges below are held to the wider dragging limits,
    // so they may show some ground beyond the map.
    const fw::Point base = boundWithin(aim, kOpeningScroll.left, kOpeningScroll.right, kOpeningScroll.bottom,
                                       kOpeningScroll.top);
    fw::Point best = base;
    int fewest = padsInMargin(base);
    for (const fw::Point& nudge : frameNudges()) {
        if (fewest == 0) break;
        const fw::Point at = boundLayerPos(base + fw::Point{nudge.x * k.width, nudge.y * k.height});
        const int count = padsInMargin(at);
        // Strictly fewer, and the nudges come shortest first, so among equal counts the smallest
        // shift is kept. The loop stops as soon as no pad is left in the margin.
        if (count < fewest) {
            best = at;
            fewest = count;
        }
    }
    if (fewest > 0)
        FW_LOGW(kTag, "level %d: %d pads stay in the finger margin at the opening", model->currentLevel,
                fewest);
    setPosition(best);
}

// [SECTION] Touches

void MainGameLayer::ccTouchesBegan(const std::vector<fw::Touch*>& touches) {
    if (touches.empty()) return;
    if (model->isHudTouching) {
        // A touch the HUD owns clears the flag, so its later move and end events do nothing here
        // even after isHudTouching is reset.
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
    // Applies the finger's step since the last event, held within the dragging limits.
    setPosition(boundLayerPos(getPosition() + (touch - lastTouch)));
    // Measures how far the layer has moved, not the finger, so pulling against a limit can still
    // end as a tap. Once set, the flag stays until the next touch begins, even if the map is
    // dragged back.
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
    // A cancelled touch is treated as lifted, so one that has not dragged the map still counts as
    // a tap.
    ccTouchesEnded(touches);
}

void MainGameLayer::tapAt(const fw::Point& mapPoint) {
    GameHUDLayer* hud = GameHUDLayer::current();
    // The kind passed here only has to be a valid one: getPointNode does not filter by it, so
    // taken points are found too.
    PointNode* point = util->getPointNode(mapPoint, PointNode::kSoldierFree);
    const bool taken =
        point && (point->kind == PointNode::kSoldierTaken || point->kind == PointNode::kResourceTaken);
    if (!hud) return;
    // Runs on each tap, on empty ground as well, and before a new menu is made.
    hud->resumeFromDialog();
    if (!taken || !point->unit) return;
    fw::Layer* menu =
        hud->createUnitMenu(util->PostionFromTile(point->tile), static_cast<Actor*>(point->unit));
    // The HUD's unitMenu and the pause are set only once there is a menu, so a failed creation
    // does not leave the battle paused.
    if (!menu) return;
    addChild(menu, kZUnitMenu);
    hud->unitMenu = menu;
    util->setMenuPaused(true);
}

// [SECTION] Timers

void MainGameLayer::updateTroop(float dt) {
    // Counted before the state test, so the wave clock also advances on ticks where gameState is
    // not 1.
    waveTimer += dt;
    if (model->gameState != 1) return;
    Wave* wave = util->getCurrentWave();
    if (!wave) return;
    if (wave->dialogs && !wave->dialogs->empty() && !wave->dramaShown) {
        // Marked before the dialog opens, so the next tick goes on to the troops instead of
        // showing it again.
        wave->dramaShown = true;
        if (model->hudLayer) model->hudLayer->genDramaDialog(nullptr);
        return;
    }
    if (!wave->troops) return;
    for (TroopNode* troop : *wave->troops) {
        // A troop gathers time only once its wait is over, so its first enemy comes about one
        // spawnRate after waitTime.
        if (waveTimer >= troop->waitTime) troop->lastAdd += dt;
        if (troop->genCount < troop->count && troop->lastAdd >= troop->spawnRate) {
            // addEnemy is expected to raise genCount; an unchanged value is how a failed spawn is
            // noticed.
            const int before = troop->genCount;
            util->addEnemy(this, troop->path, troop);
            // A troop whose enemy type or route does not exist counts its
            // enemies as spawned, so the wave (and the battle) can end.
            if (troop->genCount == before) {
                FW_LOGW(kTag, "level %d: troop of enemy %d on route %d cannot spawn; counted as spawned",
                        model->currentLevel, troop->id, troop->path);
                troop->genCount = troop->count;
            }
            // Subtracting instead of zeroing keeps the remainder: at a rate of 1.0, 1.1 gathered
            // leaves 0.1, so spawns do not drift with the tick length. At most one enemy per troop
            // comes each tick.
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
        // The next wave comes either when the current one is finished with no enemy left, or when
        // skipCountdown is set, even with enemies still on the map.
        if (!cleared && !level->skipCountdown) return;
        if (level->isFinish()) {
            victoryCheck = true;
        } else {
            Wave* next = util->getNextWave();
            // Restarts the clock that updateTroop compares with the troops' wait times.
            waveTimer = kNextWaveDelay;
            if (!next) return;
            if (next->dialogs && !next->dialogs->empty() && !next->dramaShown) {
                // The flag is shared with updateTroop, so the dialog opens once, whichever timer
                // reaches it first. The wave count and the effect below are skipped on this tick.
                next->dramaShown = true;
                if (model->hudLayer) model->hudLayer->genDramaDialog(nullptr);
                return;
            }
            if (model->hudLayer) model->hudLayer->updateWaveCount();
            util->playNextWaveEffect();
            return;
        }
    }
    // Reached only when the level's waves are finished; victory waits, tick by tick, until the
    // last enemy has left the list.
    if (!model->enemies.empty()) return;
    // Either this or isLevelOver is enough to close NextWaveCall, so no early call is taken after
    // the win.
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
    // Units to remove are gathered first, because erasing from the list while looping over it
    // would upset the loop.
    collected_.clear();
    for (fw::Node* node : list) {
        auto* unit = static_cast<Actor*>(node);
        const int z = kZUnitBase + static_cast<int>(util->tileCoordForPosition(unit->getPosition()).y);
        // The z-order follows the tile row, so units lower on the map are drawn over those above.
        // Reordering is done only when the row has changed and the unit has a parent.
        if (unit->getZOrder() != z && unit->getParent()) unit->getParent()->reorderChild(unit, z);
        if (unit->state != Actor::kStateDead) continue;
        // A dead unit is marked on one sweep and removed on the next, so it stays listed for one
        // more pass after its death is first seen.
        if (unit->removalMarked)
            collected_.push_back(unit);
        else
            unit->removalMarked = true;
    }
    for (fw::Node* node : collected_) list.eraseObject(node);
}
