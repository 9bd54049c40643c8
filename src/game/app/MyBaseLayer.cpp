/*
 * Fills the pointers a full-screen layer works with once the platform layer is initialised;
 * keyBackClicked() uses util unchecked, so init() must have succeeded first.
 */
#include "game/app/MyBaseLayer.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "platform/app/Director.h"
#include "platform/sched/Scheduler.h"

bool MyBaseLayer::init() {
    if (!fw::Layer::init()) return false;
    model = DataModel::getModel();
    util = Util::getUtil();
    setKeypadEnabled(true);
    fw::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    return true;
}

void MyBaseLayer::keyBackClicked() { util->doGoBack(nullptr); }

void MyBaseLayer::keyMenuClicked() {}
