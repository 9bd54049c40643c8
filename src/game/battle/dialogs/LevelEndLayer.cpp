/*
 * Settles a finished battle and shows its outcome. initDialog runs in a fixed order:
 * computeResults reads DataModel without changing it, recordResults stores the outcome and may
 * raise the rewards by the bonuses, and the build methods then draw `results` as it stands.
 * DataModel's gameState carries the once-only mark from one dialog of the same end to the next,
 * while `appliedHere` tells whether this dialog applied the rewards. The level's levelState picks
 * the victory or the defeat branch.
 */
#include "game/battle/dialogs/LevelEndLayer.h"

#include <algorithm>
#include <span>

#include "game/app/Util.h"
#include "game/battle/hud/GameHUDLayer.h"
#include "game/battle/units/Actor.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/kit/LayoutKit.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"

using kit::frameButton;
using kit::frameSprite;
using kit::Naming;

namespace {

constexpr int kLevelWon = 1;
constexpr int kHardDifficulty = 3;
constexpr int kFewLosses = 4;  // units lost that still earn the star
// Sheet of the star pictures (left in the cache by the level select).
constexpr const char* kStarSheet = "image/level.plist";

// Reward multipliers: by difficulty 1..3, then by the stars earned.
constexpr float kDifficultyFactor[] = {1.0f, 1.2f, 1.5f};
constexpr float kStarFactor[] = {1.0f, 1.0f, 1.0f, 1.2f, 1.5f};

// One victory row: its text key, bar and star positions (panel coordinates).
struct RowLayout {
    // Looked up through KeyString when the row is drawn, so the table holds no text of its own.
    const char* key;
    float x, y, starX, starY;
};
// The order must match the indexes computeResults fills in `bars` and `achieved`: 0 the general, 1
// the losses, 2 the level finished.
constexpr RowLayout kRows[LevelEndLayer::kRows] = {
    {"generalIsOK", 99, 271, 322, 262},
    {"myLose", 99, 211, 322, 201},
    {"standEnd", 99, 151, 322, 140},
};

// A button of the right-hand column: pictures, height and action.
struct ButtonLayout {
    const char* normal;
    const char* pressed;
    float dy;
    // Bound to the dialog's `util` in buildButtons, so the tables can stay constant and name no
    // object.
    void (Util::*action)(fw::Ref*);
};
constexpr float kButtonDx = 397;
constexpr ButtonLayout kVictoryButtons[] = {
    {"common-restart.png", "common-restartpress.png", 254, &Util::doRestartGame},
    {"game-nextlevel.png", "game-nextlevelpress.png", 170, &Util::doGoNextLevel},
    {"common-menu.png", "common-menupress.png", 86, &Util::doGoMenu},
};
// A lost level has no next one to go to.
constexpr ButtonLayout kDefeatButtons[] = {
    {"common-restart.png", "common-restartpress.png", 254, &Util::doRestartGame},
    {"common-menu.png", "common-menupress.png", 170, &Util::doGoMenu},
};
// The revive button's tint when no revive is offered: it looks out of use.
constexpr fw::Color3B kReviveRefused{110, 110, 110};

// Returns the first general among the units, or null when none is left on the field; nodes that
// are not an Actor are passed over.
Actor* findGeneral(const fw::Vector<fw::Node>& units) {
    for (fw::Node* node : units) {
        auto* actor = dynamic_cast<Actor*>(node);
        if (actor && actor->type == Actor::kTypeGeneral) return actor;
    }
    return nullptr;
}

// Copies only what a level-up can change, so the other fields of `to` keep their values. A new
// growth field has to be added here too, or the listed general falls behind the selected one.
void copyGrowth(const MyGeneralAttribute* from, MyGeneralAttribute* to) {
    to->experience = from->experience;
    to->level = from->level;
    to->attackDamage = from->attackDamage;
    to->attackRange = from->attackRange;
    to->attackSpeed = from->attackSpeed;
    to->leaderShip = from->leaderShip;
    to->crit = from->crit;
}

}  // namespace

LevelEndLayer* LevelEndLayer::create() {
    return kit::createDialog<LevelEndLayer>();
}

// Both arguments are clamped, so no value can index outside the tables. Stars 0..3 read entries
// 1..4 of kStarFactor: 0 or 1 star gives 1.0, 2 give 1.2 and 3 give 1.5. Difficulty 2 with 3 stars
// therefore multiplies by 1.2 * 1.5 = 1.8.
float LevelEndLayer::rewardFactor(int difficulty, int stars) {
    const float byDifficulty = kDifficultyFactor[std::clamp(difficulty, 1, 3) - 1];
    return byDifficulty * kStarFactor[std::clamp(stars, 0, 3) + 1];
}

LevelEndLayer::Results LevelEndLayer::computeResults(const DataModel* model) {
    Results r;
    const LevelAttribute* level = model->currentLevelAttr.get();
    // Without a level the result is all zeros, which reads as a defeat that earned nothing.
    if (!level) return r;
    if (level->levelState == kLevelWon) {
        r.stars = 1;
        const Actor* general = findGeneral(model->myActors);
        // A victory without a general on the field leaves row 0 at 0 percent and without its star.
        if (general && general->hitPoints >= general->maxHitPoints) {
            r.achieved[0] = true;
            r.bars[0] = 100;
        } else if (general && general->maxHitPoints > 0) {
            r.bars[0] = general->hitPoints / general->maxHitPoints * 100;
        }
        const int lost = model->killSoldierNum;
        r.achieved[1] = lost <= kFewLosses;
        // Up to four losses cost 10 percent each, so 3 lost show 70. Beyond that the bar falls
        // slowly from 60: 14 lost give 60 - 4 = 56.
        r.bars[1] = r.achieved[1] ? 100.0f - 10 * lost : 60.0f - static_cast<int>((lost - kFewLosses) * 0.4f);
        r.achieved[2] = true;
        r.bars[2] = 100;
        // The victory itself is the first star. A hurt general with 2 units lost makes 2 stars; on
        // difficulty 2 the factor is then 1.2 * 1.2 = 1.44, and a level worth 100 experience pays
        // 144.
        r.stars += (r.achieved[0] ? 1 : 0) + (r.achieved[1] ? 1 : 0);
        const float factor = rewardFactor(model->difficulty, r.stars);
        r.experience = static_cast<int>(level->exprience * factor);
        r.diamonds = static_cast<int>(level->diamond * factor);
        return r;
    }
    const int waves = level->waveArray ? static_cast<int>(level->waveArray->size()) : 0;
    const int reached = std::clamp(level->currentWaveIndex, 0, waves);
    // The cast keeps the division from being done in whole numbers, and a level without waves
    // gives 0 instead of dividing by zero. Index 2 of 8 waves is 0.25, so 100 experience becomes
    // 25.
    const float fraction = waves > 0 ? static_cast<float>(reached) / waves : 0.0f;
    r.experience = static_cast<int>(level->exprience * fraction);
    r.diamonds = static_cast<int>(level->diamond * fraction);
    r.bars[2] = fraction * 100;
    return r;
}

void LevelEndLayer::initDialog() {
    // Must come before recordResults, which reads the stars and multiplies the rewards found here.
    results = computeResults(model);
    recordResults();
    buildPanel();
    const bool won = model->currentLevelAttr && model->currentLevelAttr->levelState == kLevelWon;
    if (won) {
        buildVictory();
    } else {
        buildDefeat();
    }
    buildGeneral();
    buildButtons(won);
    playEndSound(won);
}

// The end sounds once, when its result is first shown; not again when the
// revive offer is turned down and the same result comes back.
void LevelEndLayer::playEndSound(bool won) {
    if (!appliedHere) return;
    if (won) {
        util->playVictoryEffect();
    } else {
        util->playDefeatEffect();
    }
}

void LevelEndLayer::recordResults() {
    if (!model->currentLevelAttr) {
        FW_LOGW("LevelEnd", "no level is being played: nothing recorded");
        return;
    }
    // Everything the end writes -- the next level opened, the stars or the
    // crown and the time, the diamonds and their ledger rows, the general's
    // experience, the snapshot cleared -- is one transaction: a process
    // stopped anywhere in between leaves all of it or none.
    MyDbUtil* db = model->dbUtil;
    // False without a database or when the transaction could not be opened; the steps below still
    // run then, and only the commit is left out.
    const bool began = db && db->beginTransaction();
    const bool won = model->currentLevelAttr && model->currentLevelAttr->levelState == kLevelWon;
    // Replaying an earlier level never lowers the progress: with passedHurdle at 7, winning level
    // 5 changes nothing and winning level 8 raises it to 8.
    if (won && model->passedHurdle < model->currentLevel) {
        model->passedHurdle = model->currentLevel;
        model->updateGlob();
    }
    LevelResultData* record = model->getLevelResuleData(model->currentLevel);
    // The hard difficulty scores a level with the crown, the others with
    // stars; either is earned by a victory only (a defeat scores 0 stars).
    if (model->difficulty != kHardDifficulty) {
        // The best score is kept, so a worse replay or a defeat takes no stars away. This is set
        // before applyOnce, which passes the same record to the database.
        record->star = std::max(record->star, results.stars);
    } else if (won) {
        record->crown = 1;
    }
    // Read before the mark is set at the end of this method; a later dialog of the same end finds
    // the mark and skips the rewards.
    const bool applying = model->gameState != kStateResultsApplied;
    if (applying) applyOnce();
    // An ended battle has nothing to continue: a snapshot left from before
    // would let its rewards be earned again.
    if (db && applying) db->clearAllRunning();
    // A failed commit is only logged. The values already changed in memory stay, and the dialog
    // goes on to show them.
    if (began && !db->commitTransaction())
        FW_LOGW("LevelEnd", "the results of level %d could not be saved (%s)", model->currentLevel,
                db->getLastError().c_str());
    if (db) db->closeDb();
    model->gameState = kStateResultsApplied;
}

void LevelEndLayer::applyOnce() {
    LevelResultData* record = model->getLevelResuleData(model->currentLevel);
    // A revived battle keeps its clock running: each end adds only the time
    // played since the end before it, so the level's time counts it once.
    record->time += model->battleTime - model->battleTimeCounted;
    // Must follow the addition above, or the difference would be 0. If a battle first ends at 120
    // and, once revived, ends again at 150, the record gains 120 and then 30.
    model->battleTimeCounted = model->battleTime;
    if (model->dbUtil) model->dbUtil->updateEndLevelInfo(record);
    // The bonuses are fractions added to 1, and the result is cut to a whole number: 25 diamonds
    // with addDiamond at 0.5 become 37. Both values are overwritten before anything is credited,
    // so the panel shows the same amounts that are paid.
    results.diamonds = static_cast<int>(results.diamonds * (1 + model->addDiamond));
    results.experience = static_cast<int>(results.experience * (1 + model->addExperience));
    util->subRankData();
    MyGeneralAttribute* general = model->selectGeneral.get();
    if (general) general->experience += results.experience;
    // A battle lost in its first wave earns nothing: no ledger row to write.
    if (results.diamonds > 0) model->addSomeDiamond(results.diamonds, kRewardReason);
    if (general) {
        // Runs after the experience is added, so that the level takes this battle into account,
        // and before the copy below, which passes the new level on.
        util->calculateLevel(general);
        MyGeneralAttribute* listed = model->getMyGeneralAttribute(general->id);
        // The selected general may be a separate object from the entry with the same id in the
        // model's list; the copy brings that entry up to date and is skipped when both are one.
        if (listed && listed != general) copyGrowth(general, listed);
    }
    appliedHere = true;
    FW_LOGD("LevelEnd", "level %d results applied: %d stars, %d experience, %d diamonds", model->currentLevel,
            results.stars, results.experience, results.diamonds);
}

void LevelEndLayer::buildPanel() {
    kit::addDim(this, model, 1000);
    panel = kit::addPanel(this, "game-overinfobg.png", model, 1);
    menu = kit::addMenu(this, nullptr, 2);
}

void LevelEndLayer::addTitle(const char* word) {
    fw::Sprite* title = frameSprite("common-title.png");
    if (!title) return;
    kit::placeAt(title, kit::factorsOf(model), 146, 335);
    addChild(title, 2);
    if (fw::Sprite* text = frameSprite(word, Naming::Localised)) {
        text->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2);
        title->addChild(text);
    }
}

void LevelEndLayer::buildVictory() {
    addTitle("game-victory.png");
    // The hard difficulty shows the crown alone, without the three rows.
    if (model->difficulty == kHardDifficulty) {
        fw::Sprite* crown = frameSprite("game-crown.png");
        kit::placeAt(crown, kit::factorsOf(model), 99, 171);
        if (crown) addChild(crown, 2);
        return;
    }
    // Has to be loaded before the rows are built, because addOneProgress asks for the star
    // pictures by frame name.
    fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kStarSheet);
    for (int i = 0; i < kRows; ++i) {
        // The leading :: is needed: inside the class plain kRows is the number of rows, while
        // ::kRows is the layout table of this file.
        const RowLayout& row = ::kRows[i];
        // The rows become children of the panel, whose coordinates they are given in; without a
        // panel they go on the dialog itself.
        addOneProgress(row.x, row.y, results.bars[i], KeyString::getKeyString()->getValue(row.key), row.starX,
                       row.starY, results.achieved[i], panel ? static_cast<fw::Node*>(panel) : this);
    }
}

void LevelEndLayer::buildDefeat() {
    addTitle("game-defeat.png");
    GameHUDLayer* hud = GameHUDLayer::current();
    fw::MenuItemSprite* tomb =
        frameButton("game-tomb.png", "game-tombpress.png",
                    fw::menuCallback(hud, &GameHUDLayer::genBackLifeDialog), Naming::Localised);
    kit::placeAt(tomb, kit::factorsOf(model), 129, 190);
    if (!tomb) return;
    // Only the colour changes. The button stays in the menu and still calls genBackLifeDialog when
    // pressed.
    if (!GameHUDLayer::reviveOffered()) tomb->setColor(kReviveRefused);
    menu->addChild(tomb);
}

void LevelEndLayer::buildGeneral() {
    const MyGeneralAttribute* general = model->selectGeneral.get();
    // Without a selected general the experience and diamond lines are left out as well, not just
    // the portrait.
    if (!general) return;
    fw::Sprite* portrait = frameSprite(general->photo);
    kit::placeAt(portrait, kit::factorsOf(model), 159, 60);
    if (portrait) addChild(portrait, 2);
    addMessage(243, 121, "game-lv.png", general->level);
    addMessage(239, 93, "game-exp.png", results.experience);
    addMessage(243, 70, "game-diamond.png", results.diamonds);
}

void LevelEndLayer::buildButtons(bool won) {
    // A span lets one loop serve both tables, although they differ in length.
    const auto& buttons =
        won ? std::span<const ButtonLayout>(kVictoryButtons) : std::span<const ButtonLayout>(kDefeatButtons);
    for (const ButtonLayout& b : buttons) {
        fw::MenuItemSprite* item =
            frameButton(b.normal, b.pressed, fw::menuCallback(util, b.action), Naming::Localised);
        kit::placeAt(item, kit::factorsOf(model), kButtonDx, b.dy);
        if (item) menu->addChild(item);
    }
}

void LevelEndLayer::addMessage(float x, float y, const char* frameName, int value) {
    fw::Sprite* icon = frameSprite(frameName);
    if (!icon) return;
    const fw::Size size = icon->getContentSize();
    icon->setScale(model->minScale);
    // x and y name the icon's lower left corner, and half its size moves them to the centre. An
    // icon 40 wide at x 243 is centred at 263 and its value at 325.
    icon->setPosition(kit::designPoint(model, x + size.width / 2, y + size.height / 2));
    addChild(icon, 2);
    fw::LabelTTF* label = kit::valueLabel(value, 18);
    if (!label) return;
    label->setScale(model->minScale);
    label->setPosition(kit::designPoint(model, x + size.width / 2 + 62, y + size.height / 2));
    addChild(label, 2);
}

void LevelEndLayer::addOneProgress(float x, float y, float percent, const std::string& text, float starX,
                                   float starY, bool achieved, fw::Node* parent) {
    fw::Sprite* back = frameSprite("game-progressbg.png");
    fw::Sprite* barPicture = frameSprite("game-progress.png");
    fw::Sprite* box = frameSprite("game-progressbox.png");
    // The bar is drawn only when all three of its pictures are there; the star below does not
    // depend on them.
    if (back && barPicture && box) {
        const fw::Size size = back->getContentSize();
        const fw::Point centre{x + size.width / 2, y + size.height / 2};
        back->setPosition(centre);
        parent->addChild(back, 1);
        fw::ProgressTimer* bar = fw::ProgressTimer::create(barPicture);
        bar->setType(fw::ProgressTimerType::Bar);
        // With the midpoint at the left edge and change along x only, the bar fills from left to
        // right at full height: 40 percent shows its left 40 percent.
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(percent);
        bar->setPosition(centre);
        parent->addChild(bar, 2);
        box->setPosition(centre);
        parent->addChild(box, 3);
        if (fw::LabelTTF* label = kit::valueLabel(0, 25)) {
            // valueLabel is used for its look only; the 0 it was made with is replaced by the
            // row's text.
            label->setString(text);
            label->setPosition(centre.x, centre.y + 15);
            parent->addChild(label, 4);
        }
    }
    fw::Sprite* star = frameSprite(achieved ? "level-star.png" : "level-starbox.png");
    if (!star) return;
    const fw::Size size = star->getContentSize();
    star->setPosition(starX + size.width / 2, starY + size.height / 2);
    parent->addChild(star, 4);
}
