/*
 * Builds a JSON snapshot of the running screen in two stages. The first looks at the scene: the
 * running scene's first child is taken as the layer, its children are matched against the known
 * dialog classes, and the online screens add their part. The second copies navigation and choice
 * state from the DataModel and is skipped while no model exists, so the scene keys are present
 * either way. The dialog lookup keeps an unlocked static cache, so calls must not overlap across
 * threads.
 */
#include "game/screens/ScreenDump.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/screens/OnlineScreenDump.h"
#include "game/screens/level/DifficultySelectDialog.h"
#include "game/screens/menu/MenuDialogs.h"
#include "game/screens/rank/MengDialog.h"
#include "platform/app/Director.h"
#include "platform/scene/Scene.h"

namespace {

using nlohmann::json;

fw::Node* runningLayer() {
    fw::Scene* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}

// Compared by address in openDialog, which works because dialogOf hands out this very pointer,
// also from its cache.
constexpr const char* kWaiting = "waiting";

// The dialog a child of the running layer is, or null. Answered once per
// dynamic type: a battle's map layer holds hundreds of children and the
// dump runs several times a second.
const char* dialogOf(const fw::Node* child) {
    static std::vector<std::pair<const std::type_info*, const char*>> known;
    const std::type_info* type = &typeid(*child);
    for (const auto& [t, name] : known) {
        if (t == type) return name;
    }
    const char* name = nullptr;
    if (dynamic_cast<const NewOrContinueDialog*>(child))
        name = "new-or-continue";
    else if (dynamic_cast<const ExitDialog*>(child))
        name = "exit";
    else if (dynamic_cast<const DifficultySelectDialog*>(child))
        name = "difficulty";
    else if (dynamic_cast<const MengDialog*>(child))
        name = kWaiting;
    // Types that are no dialog are stored too, with a null name, so ordinary map children skip the
    // dynamic_casts on later dumps.
    known.emplace_back(type, name);
    return name;
}

// The leaderboard's waiting dialog first, then the first other dialog.
const char* openDialog(const fw::Node* layer) {
    if (!layer) return "none";
    const char* open = nullptr;
    for (const fw::Node* child : layer->getChildren()) {
        const char* name = dialogOf(child);
        if (name == kWaiting) return name;
        // The scan goes on after a match, as a waiting dialog further back still takes precedence.
        if (!open) open = name;
    }
    return open ? open : "none";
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
    // Runs ahead of the model check so that its keys appear without game data; layer may be null
    // here.
    dumpOnlineScreen(layer, out);
    if (!DataModel::hasModel()) return out;
    const DataModel* model = DataModel::getModel();
    out["sceneType"] = model->sceneType;
    out["fromTag"] = model->fromTag;
    out["equipFromTag"] = model->equipFromTag;
    out["currentLevel"] = model->currentLevel;
    out["difficulty"] = model->difficulty;
    if (model->sceneType == kSceneChooseGeneral || model->sceneType == kSceneChooseSoldier) {
        out["general"] = person(model->selectGeneral.get());
        // Starting from an explicit array makes an empty selection come out as [] and not as null.
        json soldiers = json::array();
        for (const MySoliderAttribute* soldier : model->selectSoldiers) soldiers.push_back(person(soldier));
        out["soldiers"] = std::move(soldiers);
    }
    return out;
}
