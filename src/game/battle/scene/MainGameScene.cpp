#include "game/battle/scene/MainGameScene.h"

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/scene/MainGameLayer.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/persistence/MyDbUtil.h"

namespace {

constexpr int kZMapLayer = 1;
constexpr int kZHud = 1000;

// A continued battle's clocks as they stood when it was left: the wave
// timer, the countdown between waves (and a call of the next wave, so an
// early call is neither lost nor paid twice) and the skills' charge.
void restoreClocks(const LevelRunningData& saved, DataModel& model, MainGameLayer& map, GameHUDLayer* hud) {
    map.waveTimer = saved.waveTimer;
    GameHUDLayer::resumeCountdown(model.currentWave.get(), saved.countdownLeft);
    if (model.currentLevelAttr) model.currentLevelAttr->skipCountdown = saved.waveCalled;
    if (!hud) return;
    hud->setSkillCharge(1, saved.skill1Charge);
    hud->setSkillCharge(2, saved.skill2Charge);
}

}  // namespace

fw::Scene* MainGameScene::scene() {
    DataModel* model = DataModel::getModel();
    Util* util = Util::getUtil();
    fw::Scene* scene = fw::Scene::create();
    MainGameLayer* map = MainGameLayer::create();
    if (!scene || !map) return nullptr;
    scene->addChild(map, kZMapLayer);
    model->sceneType = kSceneBattle;
    model->gameLayer = map;
    GameHUDLayer* hud = GameHUDLayer::create();
    if (hud) scene->addChild(hud, kZHud);
    model->hudLayer = hud;
    util->doZoomOut(nullptr);
    util->doZoomOut(nullptr);

    if (model->runningData) {
        restoreClocks(*model->runningData, *model, *map, hud);
        for (EnemyAttribute* record : model->runEnemies) util->addOldEnemy(map, record);
        model->runEnemies.clear();
        for (MyResourceAttribute* record : model->runResources) util->addOldMyResource(record, map);
        model->runResources.clear();
        for (MySoliderAttribute* record : model->runSoldiers) util->addOldMySolder(record, map);
        model->runSoldiers.clear();
    } else if (model->selectGeneral) {
        model->addOtherEquipAtt(model->selectGeneral.get());
    }
    model->runningData = nullptr;
    model->dbUtil->clearAllRunning();
    util->synchronousData();
    return scene;
}
