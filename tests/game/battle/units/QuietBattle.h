// A quiet battle of the real level 1 for the units' tests: no story stops
// the clock and no wave comes, so the test's units are the whole fight.
#pragma once

#include <vector>

#include "game/battle/units/Enemy.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"
#include "support/BattleFixture.h"

namespace unitstest {

class QuietBattle : public swtest::BattleFixture {
public:
    void SetUp() override {
        swtest::BattleFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(startBattle(1));
        for (Wave* wave : *model->currentLevelAttr->waveArray) {
            wave->dramaShown = true;
            wave->dialogs.reset();
            if (wave->troops)
                for (TroopNode* troop : *wave->troops) troop->genCount = troop->count;
        }
        frames(1);
        ASSERT_EQ(model->gameState, 1);
    }

    // An enemy from the pool on the map's first route, held still.
    Enemy* stillEnemy() {
        fw::RefPtr<TroopNode> troop = TroopNode::create();
        troop->id = 1;
        troop->rate = 1;
        troop->count = 10;
        util->addEnemy(map(), model->bigPaths.begin()->first, troop.get());
        if (model->enemies.empty()) return nullptr;
        auto* foe = static_cast<Enemy*>(model->enemies.back());
        foe->unscheduleAllSelectors();
        foe->stopAllActions();
        return foe;
    }

    // The nodes of type T now on the map (floating pictures and labels).
    template <class T>
    std::vector<T*> onMap() const {
        std::vector<T*> out;
        for (fw::Node* child : map()->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        return out;
    }
};

}  // namespace unitstest
