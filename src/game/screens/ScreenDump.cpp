#include "game/screens/ScreenDump.h"

#include "game/data/DataModel.h"
#include "game/screens/OnlineScreenDump.h"
#include "game/screens/level/DifficultySelectDialog.h"
#include "game/screens/menu/MenuDialogs.h"
#include "platform/app/Director.h"
#include "platform/scene/Scene.h"

namespace {

using nlohmann::json;

constexpr int kChooseGeneral = 3;
constexpr int kChooseSoldier = 4;

fw::Node* runningLayer() {
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

const char* openDialog(const fw::Node* layer) {
    if (!layer) return "none";
    for (fw::Node* child : layer->getChildren()) {
        if (dynamic_cast<NewOrContinueDialog*>(child)) return "new-or-continue";
        if (dynamic_cast<ExitDialog*>(child)) return "exit";
        if (dynamic_cast<DifficultySelectDialog*>(child)) return "difficulty";
    }
    return "none";
}

json person(const PeopleAttribute* who) {
    if (!who) return nullptr;
    return {{"id", who->id}, {"key", who->key}};
}

}  // namespace

json dumpScreen() {
    const fw::Node* layer = runningLayer();
    json out = {{"sceneType", nullptr},
                {"layer", layer ? json(layer->kind()) : json(nullptr)},
                {"dialog", openDialog(layer)}};
    dumpOnlineScreen(layer, out);
    if (!DataModel::hasModel()) return out;
    const DataModel* model = DataModel::getModel();
    out["sceneType"] = model->sceneType;
    out["fromTag"] = model->fromTag;
    out["equipFromTag"] = model->equipFromTag;
    out["currentLevel"] = model->currentLevel;
    out["difficulty"] = model->difficulty;
    if (model->sceneType == kChooseGeneral || model->sceneType == kChooseSoldier) {
        out["general"] = person(model->selectGeneral.get());
        json soldiers = json::array();
        for (const MySoliderAttribute* soldier : model->selectSoldiers) soldiers.push_back(person(soldier));
        out["soldiers"] = std::move(soldiers);
    }
    return out;
}
