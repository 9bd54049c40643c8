// MyBaseLayer: the base of every full-screen layer of the game (screens and
// the battle's map and HUD layers). Its initialisation fills `model` and
// `util`, enables the device's back and menu keys and resets the
// scheduler's time scale to 1, so a stopped battle clock never carries into
// another screen.
#pragma once

#include "platform/scene/Layer.h"

class DataModel;
class Util;

class MyBaseLayer : public fw::Layer {
public:
    // The layer's own initialisation, then the above. False only when the
    // layer's initialisation fails.
    bool init() override;
    // The device's back key: Util::doGoBack(null).
    void keyBackClicked() override;
    // The device's menu key: nothing.
    void keyMenuClicked() override;
    [[nodiscard]] const char* kind() const override { return "MyBaseLayer"; }

    Util* util = nullptr;
    DataModel* model = nullptr;
};
