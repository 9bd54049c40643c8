// SoliderResourceDialogLayer: the unit menu around a placed soldier or
// money building -- upgrade above, sale below, repair left and shield right,
// each with its price (red only when the money is short), inside the unit's
// range circle, a picture under them; near a window edge or the HUD the four
// move inward together so that all stay on the screen. It is a child of the
// map layer (so it sits on the unit's point at any zoom) while the game is
// frozen; a tap off its buttons (inside the circle, or elsewhere on the map)
// or on a locked service closes it. It also closes itself (and lets the clock
// run again unless something else holds it) once its unit dies or leaves the
// field; open hosted dialogs stay.
//
// Touches go to the button menu first; a touch it does not take that starts
// inside the circle is the menu's own and closes it when it ends inside the
// circle; any other touch is left to the map below, whose tap closes it.
#pragma once

#include <string>
#include <vector>

#include "game/app/MyBaseDialog.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"

class Actor;

class SoliderResourceDialogLayer : public MyBaseDialog {
public:
    // Distance of the four buttons from the unit, before the zoom correction.
    static constexpr float kButtonDistance = 80;
    // Z-order of the buttons and price texts.
    static constexpr int kZButtons = 36000;

    [[nodiscard]] static SoliderResourceDialogLayer* create();
    // The button menu and the range circle under it.
    void initDialog() override;
    // Places the menu on `position` (map pixels), builds the unit's four
    // services and starts watching the unit. False without a unit.
    bool initWithPostion(const fw::Point& position, Actor* unit);

    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    void ccTouchCancelled(fw::Touch* touch) override;
    void cleanup() override;

    [[nodiscard]] const char* kind() const override { return "SoliderResourceDialogLayer"; }

    // [SECTION] Fields
    fw::RefPtr<Actor> unit;        // the unit the menu belongs to
    fw::Sprite* circle = nullptr;  // the range circle, a child
    bool buttonsTracking = false;  // the button menu took the current touch
    bool circleTracking = false;   // the circle took it

    // The picture each service shows and its price text (null when no price
    // shows), for the four services in the order upgrade, sale, repair, shield.
    struct Service {
        std::string frame;
        fw::LabelTTF* price = nullptr;
    };
    std::vector<Service> services;

    // Where a service sits, its pictures, price and action (the .cpp's table).
    struct ServiceLayout;

private:
    void addService(const ServiceLayout& layout, float mapScale);
    void close(fw::Ref* sender);
    // Whether `touch` lies inside the range circle.
    [[nodiscard]] bool insideCircle(const fw::Touch* touch) const;
    // Shifts the buttons and prices inside the window, clear of the HUD.
    void keepOnScreen(const fw::Point& unitOnScreen, float mapScale);
    [[nodiscard]] static float inward(float low, float high, float from, float to);
    // Closes the menu once its unit is no longer on the field.
    void watchUnit(float dt);
};
