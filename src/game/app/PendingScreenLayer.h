// PendingScreenLayer: the stand-in for a campaign screen that is not built
// yet. It names the screen in the middle of the window and takes the
// screen's type, so the device's back key and the battle's buttons lead
// where the real screen would.
#pragma once

#include <string>

#include "game/app/MyBaseLayer.h"
#include "platform/scene/Label.h"

class PendingScreenLayer : public MyBaseLayer {
public:
    // A layer for the screen `name` of screen type `sceneType`; null when
    // the base layer cannot be initialised.
    [[nodiscard]] static PendingScreenLayer* create(const std::string& name, int sceneType);
    [[nodiscard]] const char* kind() const override { return "PendingScreenLayer"; }

    [[nodiscard]] int getScreenType() const { return screenType_; }
    [[nodiscard]] const std::string& getScreenName() const { return screenName_; }

private:
    bool initWithScreen(const std::string& name, int sceneType);

    std::string screenName_;
    int screenType_ = 0;
};
