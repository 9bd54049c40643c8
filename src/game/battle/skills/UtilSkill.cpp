// Util's skill firing: the effect picture, the sound and the damage of a
// skill dropped on the map.
#include "game/app/Util.h"
#include "game/battle/skills/MySkillEffextion.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/records/MySkillAttribute.h"
#include "platform/base/Log.h"

namespace {

// Drawing order of a skill's effect on the map layer: the two general's
// skills lie among the units, any other kind above them.
constexpr int kZSkillEffect = 10000;
constexpr int kZOtherEffect = 20000;

// The effect of the skill at `position` on `layer`, stretched so that its
// frame covers a circle of the skill's radius.
void showSkillEffect(fw::Node* layer, const fw::Point& position, MySkillAttribute* skill) {
    MySkillEffextion* effect = MySkillEffextion::skillEffextion(position, skill);
    if (!effect) return;
    const bool generals = skill->attrackType == 1 || skill->attrackType == 2;
    layer->addChild(effect, generals ? kZSkillEffect : kZOtherEffect);
    const int halfWidth = effect->frameWidth / 2;
    const int halfHeight = effect->frameHeight / 2;
    if (halfWidth > 0 && halfHeight > 0) {
        const auto radius = static_cast<float>(skill->attrackRangeRun);
        effect->setScaleX(radius / static_cast<float>(halfWidth));
        effect->setScaleY(radius / static_cast<float>(halfHeight));
    }
}

}  // namespace

void Util::addOneSkill(const fw::Point& position, MySkillAttribute* skill) {
    DataModel* m = DataModel::getModel();
    if (!skill) return;
    if (m->gameLayer) {
        showSkillEffect(m->gameLayer->mapNode(), position, skill);
    } else {
        FW_LOGD("SKILL", "skill %d fired without a map layer: no effect picture", skill->id);
    }
    if (skill->attrackType == 2) {
        playKillBigSkillEffect();
    } else {
        playKillSkillEffect();
    }
    // Damage once, now, to every enemy strictly inside the radius; the list
    // is walked on a retaining copy because a death may change it.
    const auto radius = static_cast<float>(skill->attrackRangeRun);
    const fw::Vector<fw::Node> targets = m->enemies;
    for (fw::Node* node : targets) {
        auto* enemy = dynamic_cast<Actor*>(node);
        if (enemy && enemy->getPosition().distance(position) < radius) enemy->addSkill(skill);
    }
}
