#include "game/battle/dialogs/SoliderResourceDialogLayer.h"

#include <algorithm>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/kit/LayoutKit.h"
#include "platform/base/Log.h"
#include "platform/input/Touch.h"

namespace {
// The colour of a price the player can pay, and of a sale's proceeds.
constexpr fw::Color3B kAffordableColor = fw::colors::black;  // readable on every button's face
}  // namespace

// One service of the menu: where it sits (unit directions), its pictures
// when usable and when not, and its price and action.
struct SoliderResourceDialogLayer::ServiceLayout {
    float dx, dy;
    const char* normal;
    const char* pressed;
    const char* locked;  // shown when the price is below 1 or above the money
    const char* none;    // shown when the price is -1 (no such service), or null
    bool alwaysPriced;   // the price shows even when not above 0
    int (Actor::*price)() const;
    void (Actor::*action)(fw::Ref*);
};

// The price and action are Actor methods, called on the menu's unit. The row order fixes the order
// of `services`: upgrade, sale, repair, shield.
constexpr SoliderResourceDialogLayer::ServiceLayout kServices[] = {
    {0, 1, "game-up.png", "game-uppress.png", "game-uplocking.png", "game-upmax.png", false,
     &Actor::canUpdate, &Actor::doUpdate},
    {0, -1, "game-sell.png", "game-sellpress.png", nullptr, nullptr, true, &Actor::canSell, &Actor::doSell},
    {-1, 0, "game-repair.png", "game-repairpress.png", "game-repairlocking.png", nullptr, false,
     &Actor::needRepair, &Actor::doRepair},
    {1, 0, "game-protection.png", "game-protectionpress.png", "game-protectionlocking.png", nullptr, false,
     &Actor::canShield, &Actor::doShield},
};

SoliderResourceDialogLayer* SoliderResourceDialogLayer::create() {
    return kit::createDialog<SoliderResourceDialogLayer>();
}

void SoliderResourceDialogLayer::initDialog() {
    menu = kit::addMenu(this, nullptr, kZButtons);
    fw::Sprite* ring = kit::frameSprite("game-circle.png");
    if (!ring) return;
    circle = ring;
    addChild(ring, 1);
    setContentSize(ring->getContentSize());
}

bool SoliderResourceDialogLayer::initWithPostion(const fw::Point& position, Actor* owner) {
    if (!owner) {
        FW_LOGW("UnitMenu", "no unit at (%.0f, %.0f)", position.x, position.y);
        return false;
    }
    unit = owner;
    setPosition(position);
    if (circle && circle->getContentSize().width > 0) {
        circle->setScale(2.0f * owner->attackRange / circle->getContentSize().width);
    }
    const fw::Node* map = mapNodeOf(model->gameLayer);
    const float mapScale = map && map->getScale() > 0 ? map->getScale() : 1;
    services.clear();
    for (const ServiceLayout& layout : kServices) addService(layout, mapScale);
    if (map) keepOnScreen(map->convertToWorldSpace(position), mapScale);
    schedule(&SoliderResourceDialogLayer::watchUnit);
    return true;
}

// Runs every frame, also while the clock is frozen (a frozen frame still
// calls it, with a tiny dt).
void SoliderResourceDialogLayer::watchUnit(float) {
    if (!unit || unit->isOnField()) return;
    fw::RefPtr<SoliderResourceDialogLayer> keep(this);  // closing removes this menu
    GameHUDLayer* hud = GameHUDLayer::current();
    if (hud && hud->unitMenu == this) {
        hud->closeUnitMenu();
    } else {
        removeFromParent();
    }
}

void SoliderResourceDialogLayer::addService(const ServiceLayout& layout, float mapScale) {
    const Actor* owner = unit.get();
    const int price = (owner->*layout.price)();
    const float k = 1 / mapScale;
    const bool usable = layout.locked == nullptr || (price >= 1 && price <= model->gold);
    Service service;
    fw::MenuItemSprite* button = nullptr;
    if (usable) {
        service.frame = layout.normal;
        button = kit::frameButton(layout.normal, layout.pressed, fw::menuCallback(unit.get(), layout.action));
    } else {
        service.frame = (price == -1 && layout.none) ? layout.none : layout.locked;
        button =
            kit::frameButton(service.frame, "", fw::menuCallback(this, &SoliderResourceDialogLayer::close));
    }
    if (!button) {
        services.push_back(service);
        return;
    }
    const float buttonScale = model->minScale * k;
    const fw::Point at =
        kit::designPoint(model, layout.dx * kButtonDistance * k, layout.dy * kButtonDistance * k);
    button->setScale(buttonScale);
    button->setPosition(at);
    menu->addChild(button, kZButtons);
    if (layout.alwaysPriced || price > 0) {
        service.price = kit::valueLabel(price, 20);
        if (service.price) {
            // Red tells the player the money is short; a sale pays, never costs.
            if (layout.locked == nullptr || price <= model->gold) service.price->setColor(kAffordableColor);
            service.price->setScale(buttonScale);
            service.price->setPosition(at.x, at.y - button->getContentSize().height * buttonScale / 2);
            addChild(service.price, kZButtons);
        }
    }
    services.push_back(service);
}

// The buttons and prices move as one, inward from the window's sides and
// out from under the HUD's bands, so that every service stays in reach;
// near the palette the cross rises above the unit.
void SoliderResourceDialogLayer::keepOnScreen(const fw::Point& unitOnScreen, float mapScale) {
    if (!menu) return;
    fw::Rect box;
    bool any = false;
    auto grow = [&](const fw::Rect& r) {
        box = any ? box.unionWith(r) : r;
        any = true;
    };
    for (fw::Node* button : menu->getChildren()) {
        const fw::Rect r = button->boundingBox();
        grow(fw::Rect(r.origin + menu->getPosition(), r.size));
    }
    for (const Service& service : services) {
        if (service.price) grow(service.price->boundingBox());
    }
    if (!any) return;
    const fw::Size& win = model->winSize;
    const fw::Size& k = model->scale;
    // The free part of the window in this layer's coordinates.
    const float left = -unitOnScreen.x / mapScale;
    const float right = (win.width - unitOnScreen.x) / mapScale;
    const float bottom = (GameHUDLayer::kPaletteTop * k.height - unitOnScreen.y) / mapScale;
    const float top = (win.height - GameHUDLayer::kTopBarHeight * k.height - unitOnScreen.y) / mapScale;
    const fw::Point shift{inward(box.getMinX(), box.getMaxX(), left, right),
                          inward(box.getMinY(), box.getMaxY(), bottom, top)};
    if (shift == fw::Point()) return;
    menu->setPosition(menu->getPosition() + shift);
    for (const Service& service : services) {
        if (service.price) service.price->setPosition(service.price->getPosition() + shift);
    }
}

// The shift that brings the span [low, high] inside [from, to], the low
// side first when it cannot fit.
float SoliderResourceDialogLayer::inward(float low, float high, float from, float to) {
    if (low < from) return from - low;
    if (high > to) return std::max(to - high, from - low);
    return 0;
}

void SoliderResourceDialogLayer::close(fw::Ref*) {
    fw::RefPtr<SoliderResourceDialogLayer> keep(this);  // closing removes this menu
    if (model->hudLayer) {
        model->hudLayer->resumeFromDialog();
    } else {
        util->doResumeGame(this);
    }
}

// The circle's picture is a disc of its width, centred on the unit; a
// circle scaled to nothing (a unit without range) holds no touch.
bool SoliderResourceDialogLayer::insideCircle(const fw::Touch* touch) const {
    if (!circle || !circle->isVisible()) return false;
    const float radius = circle->getContentSize().width / 2 * circle->getScale();
    const fw::Point at = convertToNodeSpace(touch->getLocation());
    return at.distance(circle->getPosition()) < radius;
}

bool SoliderResourceDialogLayer::ccTouchBegan(fw::Touch* touch) {
    buttonsTracking = menu && menu->ccTouchBegan(touch);
    circleTracking = !buttonsTracking && insideCircle(touch);
    return buttonsTracking || circleTracking;
}

void SoliderResourceDialogLayer::ccTouchMoved(fw::Touch* touch) {
    if (buttonsTracking) menu->ccTouchMoved(touch);
}

void SoliderResourceDialogLayer::ccTouchEnded(fw::Touch* touch) {
    fw::RefPtr<SoliderResourceDialogLayer> keep(this);
    const bool buttons = buttonsTracking;
    const bool ring = circleTracking;
    buttonsTracking = circleTracking = false;
    if (buttons) menu->ccTouchEnded(touch);
    if (ring && insideCircle(touch)) close(nullptr);
}

void SoliderResourceDialogLayer::ccTouchCancelled(fw::Touch* touch) {
    const bool buttons = buttonsTracking;
    buttonsTracking = circleTracking = false;
    if (buttons) menu->ccTouchCancelled(touch);
}

void SoliderResourceDialogLayer::cleanup() {
    // Drops the reference to the unit, so a closed menu no longer keeps it alive.
    unit = nullptr;
    MyBaseDialog::cleanup();
}
