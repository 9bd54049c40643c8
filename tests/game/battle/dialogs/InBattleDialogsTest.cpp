// The pause menu, the revive offer and the revive, and the unit menu's
// pictures and prices, on a real battle of level 1.
#include <algorithm>

#include <gtest/gtest.h>

#include "DialogBattleFixture.h"
#include "game/battle/dialogs/BackLifeDialogLayer.h"
#include "game/battle/dialogs/DramaLayer.h"
#include "game/battle/dialogs/SetupLayer.h"
#include "game/battle/dialogs/SoliderResourceDialogLayer.h"
#include "game/battle/snapshot/SaveOrReadRunUtil.h"
#include "game/battle/units/Enemy.h"
#include "game/online/ConfigureData.h"
#include "game/records/LevelAttribute.h"
#include "game/records/PathNodes.h"
#include "platform/sched/Scheduler.h"

namespace battletest {
namespace {

// Starts a battle of level 1 on difficulty 1 for each test. The `hud` pointer is taken once in
// SetUp and not refreshed, so a test that leaves the battle has to go on through `model` and
// `util`. The menu helpers return a RefPtr because tests still read a menu after the HUD has let
// go of it.
class InBattleDialogs : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // again here; without this the battle would be started without its assets.
        if (IsSkipped()) return;
        ASSERT_TRUE(enterBattle(1, 1));
        hud = GameHUDLayer::current();
    }
    [[nodiscard]] static float timeScale() {
        return fw::Director::getInstance()->getScheduler()->getTimeScale();
    }
    // The last unit placed.
    [[nodiscard]] Actor* lastUnit() const { return dynamic_cast<Actor*>(model->myActors.back()); }
    // The unit menu of `unit`, as the map's tap builds it.
    [[nodiscard]] fw::RefPtr<SoliderResourceDialogLayer> unitMenu(Actor* unit) const {
        // Builds the menu straight from the HUD, without a tap. The check below is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value.
        auto* menu =
            dynamic_cast<SoliderResourceDialogLayer*>(hud->createUnitMenu(unit->getPosition(), unit));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // The unit menu a tap on `unit` opens on the map, or null.
    [[nodiscard]] fw::RefPtr<SoliderResourceDialogLayer> openByTap(Actor* unit) const {
        // tapAt gets the unit's own position on the map, not a window point as tapScreen does. The
        // cast gives null both when no menu opened and when the open one has another type.
        MainGameLayer::current()->tapAt(unit->getPosition());
        return dynamic_cast<SoliderResourceDialogLayer*>(hud->unitMenu);
    }
    // A soldier of the first chosen type on the first free point, with
    // plenty of money left.
    [[nodiscard]] Actor* placeSoldier() const {
        // The money is set before the unit is bought, so what is left afterwards is 10000 less its
        // price. Tests that compare money read it after this call or set it again.
        model->setGold(10000);
        util->addMySolider(freePoint(PointNode::kSoldierFree), model->selectSoldiers.at(0)->id,
                           MainGameLayer::current());
        return lastUnit();
    }
    // A finger's tap at `at` (window points).
    static void tapScreen(const fw::Point& at) {
        fw::TouchDispatcher::getInstance()->touchDown(0, at);
        fw::TouchDispatcher::getInstance()->touchUp(0, at);
    }
    GameHUDLayer* hud = nullptr;
};

// Asks for the menu twice, with only isLevelOver changed in between, so the refusal can come from
// nothing else. The game state stays 1 (running) when refused and becomes 2 (paused) when the menu
// opens.
TEST_F(InBattleDialogs, PauseMenuIsRefusedOnceTheLevelIsOver) {
    model->isLevelOver = true;
    hud->genSetupDialog(nullptr);
    EXPECT_EQ(hud->setupDialog, nullptr);
    EXPECT_EQ(model->gameState, 1);

    model->isLevelOver = false;
    hud->genSetupDialog(nullptr);
    auto* menu = dynamic_cast<SetupLayer*>(hud->setupDialog);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), hud);
    EXPECT_EQ(menu->getZOrder(), 2);
    EXPECT_EQ(model->gameState, 2);
    EXPECT_FLOAT_EQ(timeScale(), Util::kFrozenTimeScale);
    // Centred: the 300 x 330 box on the 800 x 480 screen.
    EXPECT_EQ(menu->getPosition(), fw::Point(250, 75));
}

TEST_F(InBattleDialogs, PauseMenuButtonsWorkByTouch) {
    hud->genSetupDialog(nullptr);
    ASSERT_NE(hud->setupDialog, nullptr);
    // The tap below toggles the switch, so the expected 0 holds only from a starting value of 1.
    ASSERT_EQ(DataModel::musicSwitch, 1);
    EXPECT_TRUE(tapButton(hud->setupDialog, "setup-music.png"));
    EXPECT_EQ(DataModel::musicSwitch, 0);
    // The choice is read back from the database while the menu is still open: it is stored by the
    // tap itself, not when the menu closes.
    EXPECT_EQ(model->dbUtil->getGloble()->music, 0);
    // Buttons are found by the picture they show, so after the toggle the same button answers to
    // another frame name.
    EXPECT_NE(findButton(hud->setupDialog, "setup-musicclose.png"), nullptr);

    EXPECT_TRUE(tapButton(hud->setupDialog, localised("common-continue.png")));
    EXPECT_EQ(hud->setupDialog, nullptr);
    EXPECT_EQ(model->gameState, 1);
    // Closing the menu brings back the chosen game speed, not a fixed scale of 1.
    EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(model->gameSpeed));

    // Opened again, it shows the music as it was left.
    hud->genSetupDialog(nullptr);
    EXPECT_NE(findButton(hud->setupDialog, "setup-musicclose.png"), nullptr);
}

TEST_F(InBattleDialogs, LeavingThroughThePauseMenuSavesABattleStillGoing) {
    // With an enemy on the field there is something to compare after the reload; on an empty field
    // the enemy count would match even if no enemies were saved.
    ASSERT_TRUE(untilEnemies());
    // Money and enemy count are read before the menu opens, and no frame runs between here and the
    // tap that leaves, so these are the values the save should hold.
    const int gold = model->gold;
    const std::size_t enemies = model->enemies.size();
    hud->genSetupDialog(nullptr);
    ASSERT_TRUE(tapButton(hud->setupDialog, localised("common-menu.png")));
    // One frame lets the scene change take effect before the scene type is read.
    frames(1);
    EXPECT_EQ(model->sceneType, 1);

    // From here the battle is a new one built from the save. `hud` belongs to the battle that was
    // left, so the checks go through `model`.
    util->doGoContinueGame(nullptr);
    ASSERT_TRUE(waitForBattle());
    EXPECT_EQ(model->sceneType, 5);
    EXPECT_EQ(model->currentLevel, 1);
    EXPECT_EQ(model->gold, gold);
    EXPECT_EQ(model->enemies.size(), enemies);
}

// Brings the level to its finished state by hand instead of playing it, then leaves by the same
// button as the test above. The difference in outcome comes from isFinish() being true.
TEST_F(InBattleDialogs, LeavingAFinishedBattleSavesNothing) {
    LevelAttribute* level = model->currentLevelAttr.get();
    // The last wave has index size - 1: with 10 waves that is 9. The index and currentWave are two
    // separate fields and have to be moved together.
    level->currentWaveIndex = static_cast<int>(level->waveArray->size()) - 1;
    model->currentWave = level->waveArray->back();
    // A troop whose genCount has reached its count has no more enemies to send; this is done for
    // each troop of the last wave.
    for (TroopNode* troop : *model->currentWave->troops) troop->genCount = troop->count;
    ASSERT_TRUE(level->isFinish());
    // Enemies still on the field would make this a battle in progress, so the empty field is a
    // precondition of the case.
    ASSERT_TRUE(model->enemies.empty());
    hud->genSetupDialog(nullptr);
    ASSERT_TRUE(tapButton(hud->setupDialog, localised("common-menu.png")));
    frames(1);
    EXPECT_EQ(model->sceneType, 1);
    // Looks in both places a saved run could show: the stored one, which must not be readable, and
    // the one held by the model.
    EXPECT_FALSE(SaveOrReadRunUtil::getUtil()->readRunning());
    EXPECT_EQ(model->runningData, nullptr);
}

// Goes through the offer twice, first cancelling and then accepting. The end dialog and the offer
// replace each other: opening one leaves the other null, and cancelling brings the end dialog
// back.
TEST_F(InBattleDialogs, DefeatReviveOfferAndReviveByTouch) {
    model->diamond = 120;
    loseBattle();
    // An ASSERT that fails inside loseBattle returns from that helper alone, so the dialog is
    // checked here before it is used.
    ASSERT_NE(hud->levelEndDialog, nullptr);
    ASSERT_TRUE(tapButton(hud->levelEndDialog, localised("game-tomb.png")));
    ASSERT_NE(hud->backLifeDialog, nullptr);
    EXPECT_EQ(hud->levelEndDialog, nullptr);
    ASSERT_TRUE(tapButton(hud->backLifeDialog, localised("game-cancel.png")));
    EXPECT_EQ(hud->backLifeDialog, nullptr);
    ASSERT_NE(hud->levelEndDialog, nullptr);
    ASSERT_TRUE(tapButton(hud->levelEndDialog, localised("game-tomb.png")));
    ASSERT_TRUE(tapButton(hud->backLifeDialog, localised("game-sure.png")));
    EXPECT_EQ(hud->backLifeDialog, nullptr);
    // 120 - 100 = 20: the price is taken once, and the cancelled offer before it cost nothing.
    EXPECT_EQ(model->diamond, 20);
    EXPECT_FALSE(model->isLevelOver);
    EXPECT_NE(liveGeneral(), nullptr);
}

// A lost level offers restart and menu but no next level, and its revive
// button is drawn in its own colours exactly while a revive is offered.
TEST_F(InBattleDialogs, TheDefeatDialogOffersRestartAndMenuAndLightsTheReviveWhenOffered) {
    // One diamond short of the revive price of 100.
    model->diamond = 99;
    loseBattle();
    ASSERT_NE(hud->levelEndDialog, nullptr);
    EXPECT_NE(findButton(hud->levelEndDialog, localised("common-restart.png")), nullptr);
    EXPECT_NE(findButton(hud->levelEndDialog, localised("common-menu.png")), nullptr);
    // findButton passes over invisible buttons, so this holds for a next level button that is
    // hidden as well as for one that is absent.
    EXPECT_EQ(findButton(hud->levelEndDialog, localised("game-nextlevel.png")), nullptr);
    // The values sit on both sides of the price: 99 is one short, 100 just enough. Going back to 0
    // afterwards shows that a lit button does not stay lit.
    const struct {
        int diamonds;
        bool lit;
    } cases[] = {{99, false}, {100, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diamonds);
        model->diamond = c.diamonds;
        hud->genLevelEndDialog(nullptr);  // shown again: the results stay applied once
        fw::MenuItemSprite* tomb = findButton(hud->levelEndDialog, localised("game-tomb.png"));
        ASSERT_NE(tomb, nullptr);
        // Compares two booleans, so a dimmed button at 100 diamonds fails just as a white one at
        // 99 does.
        EXPECT_EQ(tomb->getNormalImage()->getColor() == fw::colors::white, c.lit);
    }
}

// The story is one layer that changes its text, not a new layer for each line. With three lines
// the first two touches move on to the next line and the third closes the story and lets the
// battle run again.
TEST_F(InBattleDialogs, WaveStoryShowsALineATouchAndResumesAfterTheLast) {
    ASSERT_TRUE(model->currentWave && model->currentWave->dialogs);
    const auto& lines = *model->currentWave->dialogs;
    ASSERT_EQ(lines.size(), 3u);
    hud->genDramaDialog(nullptr);
    auto* story = dynamic_cast<DramaLayer*>(hud->dramaDialog);
    ASSERT_NE(story, nullptr);
    ASSERT_NE(story->lineLabel, nullptr);
    EXPECT_TRUE(model->isHudTouching);
    EXPECT_EQ(model->gameState, 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // Stops the test if the story closed too early, since `story` is a plain pointer and the
        // next line reads through it.
        ASSERT_EQ(hud->dramaDialog, story);
        EXPECT_EQ(story->lineLabel->getString(), lines.at(i)->content);
        tapAnywhere();
    }
    EXPECT_EQ(hud->dramaDialog, nullptr);
    EXPECT_EQ(model->gameState, 1);
    EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(model->gameSpeed));
}

// Each line shows in the player's language only: level 1's Chinese lines to
// a Chinese player, its English ones (without any Chinese) otherwise.
TEST_F(InBattleDialogs, WaveStoryLinesAreInThePlayersLanguage) {
    ASSERT_TRUE(model->currentWave && model->currentWave->dialogs);
    const WaveDialog* first = model->currentWave->dialogs->at(0);
    ASSERT_FALSE(first->contentCn.empty());
    // 0 selects `content` and 1 selects `contentCn`. The language is set before the story is
    // built, so each pass opens a new one.
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        model->language = language;
        hud->genDramaDialog(nullptr);
        auto* story = dynamic_cast<DramaLayer*>(hud->dramaDialog);
        ASSERT_NE(story, nullptr);
        ASSERT_NE(story->lineLabel, nullptr);
        const std::string shown = story->lineLabel->getString();
        EXPECT_EQ(shown, language == 1 ? first->contentCn : first->content);
        // In UTF-8 the common Chinese characters start with a byte from 0xE4 to 0xE9 and Chinese
        // punctuation with 0xE3, while an accented letter (0xC3 0xA9) or a curly quote (0xE2 0x80
        // 0x98) stays below. The cast is needed because a signed char would turn 0xE4 into -28 and
        // the comparison would fail.
        const bool cjk = std::any_of(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
        EXPECT_EQ(cjk, language == 1);
        EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line, one language";
        // One touch per line closes the story, so the next language starts with no story open.
        for (std::size_t i = 0; i < model->currentWave->dialogs->size(); ++i) tapAnywhere();
        EXPECT_EQ(hud->dramaDialog, nullptr);
    }
    model->language = 0;
}

// Calls the HUD's handlers directly instead of tapping, so the effects of the revive can be
// checked at once, before a frame runs. The frames near the end then show that removing the
// enemies changes the money no further.
TEST_F(InBattleDialogs, ReviveSpendsDiamondsClearsTheFieldUnpaidAndReplaysTheWave) {
    ASSERT_TRUE(untilEnemies());
    model->currentLevelAttr->moneyRegen = 0;  // no income but the revive's
    LevelAttribute* level = model->currentLevelAttr.get();
    const int wave = level->currentWaveIndex;
    // More than the price of 100, so the 50 left over shows that a fixed price is taken and not
    // the whole balance.
    model->diamond = 150;
    loseBattle();
    ASSERT_NE(hud->levelEndDialog, nullptr);
    // The enemies must outlast the defeat, otherwise the revive would have nothing to clear.
    ASSERT_FALSE(model->enemies.empty());
    // Read after the general has fallen, so money earned earlier in the battle is already counted
    // and the 300 added by the revive stands alone.
    const int gold = model->gold;

    hud->genBackLifeDialog(nullptr);
    auto* offer = dynamic_cast<BackLifeDialogLayer*>(hud->backLifeDialog);
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(offer->confirmButton, nullptr);
    hud->backLife(nullptr);

    EXPECT_EQ(model->diamond, 50);
    auto spent = model->dbUtil->getConsumerRecords();
    // The query returns an optional, so it has to hold a value, and then at least one row, before
    // back() may be used. The last row is the newest spending.
    ASSERT_TRUE(spent.has_value());
    ASSERT_FALSE(spent->empty());
    EXPECT_EQ(spent->back()->content, "fuhuo");
    EXPECT_EQ(spent->back()->coin, 100);
    EXPECT_EQ(model->gold, gold + 300);
    EXPECT_FALSE(model->isLevelOver);
    EXPECT_EQ(level->levelState, 0);
    EXPECT_EQ(model->gameState, 1);
    EXPECT_EQ(hud->backLifeDialog, nullptr);
    EXPECT_EQ(hud->levelEndDialog, nullptr);
    // The index steps back by one, so that advancing to the next wave arrives at the same wave
    // again: an index of 0 becomes -1. The troops of that wave are reset below, or they would
    // count as already sent.
    EXPECT_EQ(level->currentWaveIndex, wave - 1);
    for (TroopNode* troop : *model->currentWave->troops) {
        EXPECT_EQ(troop->genCount, 0);
        EXPECT_DOUBLE_EQ(troop->lastAdd, -10.0);
    }
    Actor* lord = liveGeneral();
    ASSERT_NE(lord, nullptr);
    EXPECT_FLOAT_EQ(lord->hitPoints, static_cast<float>(lord->maxHitPoints));

    // The cleared enemies leave the list while frames run, so the empty field is checked only
    // after a few of them.
    frames(3);
    EXPECT_TRUE(model->enemies.empty());
    EXPECT_EQ(model->gold, gold + 300);  // the cleared enemies paid nothing
}

// With 99 diamonds the offer is refused and the end dialog stays. With the switch set to "2" and
// the same 99 diamonds the offer opens, but without a confirm button.
TEST_F(InBattleDialogs, ReviveOfferNeedsTheDiamondsOrTheAdSwitch) {
    model->diamond = 99;
    loseBattle();
    ASSERT_NE(hud->levelEndDialog, nullptr);
    hud->genBackLifeDialog(nullptr);
    EXPECT_EQ(hud->backLifeDialog, nullptr);
    EXPECT_NE(hud->levelEndDialog, nullptr);

    fw::RefPtr<ConfigureData> ads = ConfigureData::create();
    ads->qian_switch = "2";
    // This setting is shared by the whole process; the fixture calls resetForTests in TearDown,
    // which keeps it from the next test.
    CCMyComm::setConfigure(ads.get());
    hud->genBackLifeDialog(nullptr);
    auto* offer = dynamic_cast<BackLifeDialogLayer*>(hud->backLifeDialog);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->confirmButton, nullptr);  // cancel only
    EXPECT_NE(offer->cancelButton, nullptr);
}

TEST_F(InBattleDialogs, UnitMenuShowsEachServiceByItsPriceAndTheMoney) {
    model->setGold(10000);
    util->addMySolider(freePoint(PointNode::kSoldierFree), model->selectSoldiers.at(0)->id,
                       MainGameLayer::current());
    Actor* soldier = lastUnit();
    ASSERT_NE(soldier, nullptr);
    ASSERT_EQ(soldier->type, Actor::kTypeSoldier);
    // canUpdate() gives the price of the next level, and a value that is not positive when there
    // is no further level.
    const int upgrade = soldier->canUpdate();
    ASSERT_GT(upgrade, 0);

    struct Case {
        int level;
        int gold;  // relative to the upgrade price
        const char* upgradeFrame;
        bool upgradePriced;
    };
    const Case cases[] = {
        {1, 0, "game-up.png", true},             // exactly enough
        {1, -1, "game-uplocking.png", true},     // one short: the button only closes
        {3, 1000, "game-uplocking.png", false},  // no further level: no price
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gold " << c.gold);
        // The level is set before the money because the price on the next line depends on it.
        soldier->level = c.level;
        // The case's gold is an offset while there is a price and an amount by itself when there
        // is none: at level 1 the cases give price + 0 and price - 1, at level 3 simply 1000.
        model->setGold(soldier->canUpdate() > 0 ? soldier->canUpdate() + c.gold : c.gold);
        fw::RefPtr<SoliderResourceDialogLayer> menu = unitMenu(soldier);
        // The services are read by position (0 upgrade, 1 sale, 2 repair), so their number is
        // checked before indexing.
        ASSERT_EQ(menu->services.size(), 4u);
        EXPECT_EQ(menu->services[0].frame, c.upgradeFrame);
        EXPECT_EQ(menu->services[0].price != nullptr, c.upgradePriced);
        EXPECT_EQ(menu->services[1].frame, "game-sell.png");  // a sale is always offered, priced
        ASSERT_NE(menu->services[1].price, nullptr);
        EXPECT_EQ(menu->services[1].price->getString(), std::to_string(soldier->canSell()));
        EXPECT_EQ(menu->services[2].frame, "game-repairlocking.png");  // at full hit points
        EXPECT_EQ(menu->services[2].price, nullptr);
    }

    model->setGold(10000);
    util->addMyResource(freePoint(PointNode::kResourceFree), model->resourceAttr->id,
                        MainGameLayer::current());
    Actor* mine = lastUnit();
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->type, Actor::kTypeResource);
    // A mine at the highest level this battle allows shows its own "max" picture, unlike the
    // soldier at level 3 above, which shows the locked one.
    mine->level = model->currentLevelAttr->resourseMax;
    fw::RefPtr<SoliderResourceDialogLayer> menu = unitMenu(mine);
    EXPECT_EQ(menu->services[0].frame, "game-upmax.png");
    EXPECT_EQ(menu->services[0].price, nullptr);
}

// With its unit in any corner of the free screen, every button and price of
// the unit menu lies on the window, clear of the palette and the top bars;
// a price is red only while the money is short.
TEST_F(InBattleDialogs, TheUnitMenuStaysOnTheScreenInEveryCornerAndPricesRedOnlyWhenShort) {
    Actor* soldier = placeSoldier();
    ASSERT_NE(soldier, nullptr);
    MainGameLayer* layer = MainGameLayer::current();
    // The heights lie near the limits the menu must keep: 105 is just above the palette's edge at
    // 100, and 470 is beyond the 436 where the top bars begin, so the menu has to move away from
    // its unit.
    const fw::Point corners[] = {{20, 105}, {780, 105}, {20, 470}, {780, 470}};
    for (const fw::Point& corner : corners) {
        SCOPED_TRACE(testing::Message() << "unit at " << corner.x << ", " << corner.y);
        // Moves the map so that the unit lands on the corner. A map point p appears at the layer's
        // position + p * scale; at scale 1 a unit at (300, 200) needs the layer at (-280, -95) to
        // appear at (20, 105).
        layer->setPosition(corner - soldier->getPosition() * layer->getScale());
        fw::RefPtr<SoliderResourceDialogLayer> menu = openByTap(soldier);
        ASSERT_NE(menu, nullptr);
        std::vector<fw::Node*> parts;
        for (fw::Node* node : menu->getChildren()) {
            // The range circle is left out: it may reach past the window, while the buttons and
            // prices may not.
            if (node != menu->circle) parts.push_back(node);
        }
        int buttons = 0;
        for (fw::Node* part : parts) {
            // A menu node is a container, so the boxes of its children are measured; a price is
            // measured by its own box.
            const bool isMenu = dynamic_cast<fw::Menu*>(part) != nullptr;
            std::vector<fw::Node*> boxes =
                isMenu ? std::vector<fw::Node*>(part->getChildren().begin(), part->getChildren().end())
                       : std::vector<fw::Node*>{part};
            for (fw::Node* node : boxes) {
                // A bounding box is given in the parent's coordinates, so both of its corners are
                // converted through the parent and not through the node itself.
                const fw::Rect r = node->boundingBox();
                const fw::Point low = node->getParent()->convertToWorldSpace(r.origin);
                const fw::Point high =
                    node->getParent()->convertToWorldSpace(r.origin + fw::Point(r.size.width, r.size.height));
                constexpr float kRounding = 0.01f;
                EXPECT_GE(low.x, -kRounding);
                EXPECT_LE(high.x, 800 + kRounding);
                EXPECT_GE(low.y, 100 - kRounding) << "under the palette";
                EXPECT_LE(high.y, 480 - 44 + kRounding) << "under the top bars";
                // Adds 1 for each box that came from a menu. The total of 4 checked below also
                // shows that the loop did measure the buttons.
                buttons += isMenu;
            }
        }
        EXPECT_EQ(buttons, 4);
        // Closes the menu so that the tap in the next corner opens a new one.
        hud->resumeFromDialog();
    }
    struct Case {
        int gold;
        bool red;
    };
    const int price = soldier->canUpdate();
    // Exactly the price is enough and one less is not. The sale's price stays black in both cases,
    // since the player receives that money.
    for (const Case& c : {Case{price, false}, Case{price - 1, true}}) {
        model->setGold(c.gold);
        fw::RefPtr<SoliderResourceDialogLayer> menu = unitMenu(soldier);
        ASSERT_NE(menu->services[0].price, nullptr);
        ASSERT_NE(menu->services[1].price, nullptr);
        EXPECT_EQ(menu->services[0].price->getColor() != fw::colors::black, c.red) << "gold " << c.gold;
        EXPECT_EQ(menu->services[1].price->getColor(), fw::colors::black) << "a sale's proceeds";
    }
}

TEST_F(InBattleDialogs, UnitMenuUpgradesByTouchAndItsCircleCloses) {
    model->setGold(10000);
    util->addMySolider(freePoint(PointNode::kSoldierFree), model->selectSoldiers.at(0)->id,
                       MainGameLayer::current());
    Actor* soldier = lastUnit();
    ASSERT_NE(soldier, nullptr);
    // Read before the upgrade, because at level 2 canUpdate() would answer with the price of the
    // level after it.
    const int price = soldier->canUpdate();
    // Restores the round sum after the purchase of the soldier, so the upgrade alone explains
    // 10000 - price.
    model->setGold(10000);
    auto open = [&] { return openByTap(soldier); };
    fw::RefPtr<SoliderResourceDialogLayer> menu = open();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(tapButton(menu.get(), "game-up.png"));
    EXPECT_EQ(soldier->level, 2);
    EXPECT_EQ(model->gold, 10000 - price);
    EXPECT_EQ(hud->unitMenu, nullptr);
    // The HUD has dropped the menu by now; the RefPtr held here is what makes it possible to ask
    // for its parent.
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(model->gameSpeed));

    menu = open();
    // The unit's position is in its parent's coordinates, while touches are given in window
    // points.
    const fw::Point centre = soldier->getParent()->convertToWorldSpace(soldier->getPosition());
    fw::TouchDispatcher::getInstance()->touchDown(0, centre);
    fw::TouchDispatcher::getInstance()->touchUp(0, centre);
    EXPECT_EQ(hud->unitMenu, nullptr);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(soldier->level, 2);
    EXPECT_EQ(model->gameState, 1);  // the unit menu never paused the battle
}

// The range circle is a picture under the four buttons, not a button of its
// own: the menu's only items are the four services, apart and on the
// window. A tap off them closes the menu, whether inside the circle (the
// menu takes it: a tap on the unit itself does not open its menu again) or
// on the map outside; a finger that slides out of the circle keeps it open.
TEST_F(InBattleDialogs, AUnitMenuClosesOnATapOffItsButtonsAndItsCircleIsAPicture) {
    Actor* soldier = placeSoldier();
    ASSERT_NE(soldier, nullptr);
    MainGameLayer* layer = MainGameLayer::current();
    // The middle of the free area: 800 / 2 = 400 across, and halfway between the palette at 100
    // and the top bars at 436, which is 268.
    const fw::Point unitOnScreen{400, 268};
    layer->setPosition(unitOnScreen - soldier->getPosition() * layer->getScale());
    const int gold = model->gold;
    const float radius = static_cast<float>(soldier->attackRange) * layer->getScale();  // window points
    ASSERT_GT(radius, 0);

    fw::RefPtr<SoliderResourceDialogLayer> menu = openByTap(soldier);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->circle, nullptr);
    EXPECT_EQ(fw::SpriteFrameCache::getInstance()->nameOfSpriteFrame(menu->circle->displayFrame()),
              "game-circle.png");
    // Walks from the circle up to the menu, so a circle placed inside a button would be noticed as
    // well as one that is a button itself.
    for (fw::Node* n = menu->circle; n && n != menu.get(); n = n->getParent())
        EXPECT_EQ(dynamic_cast<fw::MenuItem*>(n), nullptr) << "the circle is a button";
    EXPECT_EQ(menu->circle->getParent(), menu.get());
    const fw::Point centre = menu->convertToWorldSpace(menu->circle->getPosition());
    EXPECT_NEAR(centre.distance(unitOnScreen), 0, 0.01f);
    EXPECT_NEAR(menu->circle->getContentSize().width / 2 * menu->circle->getScale() * layer->getScale(),
                radius, 0.01f);

    std::vector<fw::Rect> buttons;
    // An explicit stack instead of recursion. Children are pushed before the type check, so items
    // at any depth are found, also below nodes that are no items themselves.
    std::vector<fw::Node*> pending{menu.get()};
    while (!pending.empty()) {
        fw::Node* node = pending.back();
        pending.pop_back();
        for (fw::Node* child : node->getChildren()) pending.push_back(child);
        if (!dynamic_cast<fw::MenuItem*>(node)) continue;
        const fw::Rect r = node->boundingBox();
        const fw::Point low = node->getParent()->convertToWorldSpace(r.origin);
        const fw::Point high =
            node->getParent()->convertToWorldSpace(r.origin + fw::Point(r.size.width, r.size.height));
        buttons.emplace_back(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    ASSERT_EQ(buttons.size(), 4u) << "the menu's items are its four services";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(fw::Rect(0, 0, 800, 480).containsPoint(buttons[i].origin));
        EXPECT_TRUE(fw::Rect(0, 0, 800, 480).containsPoint({buttons[i].getMaxX(), buttons[i].getMaxY()}));
        // Starting at i + 1 compares each pair once and no button with itself: six pairs for four
        // buttons.
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(buttons[i].intersectsRect(buttons[j]))
                << "buttons " << i << " and " << j << " overlap";
    }
    // The menu was opened only to be measured; each case below opens its own. The button boxes
    // stay valid because the map is not moved again.
    hud->resumeFromDialog();

    // Points on a diagonal from the unit miss all four buttons, which sit
    // on the axes.
    const float diagonal = 1 / std::sqrt(2.0f);
    struct Case {
        const char* where;
        float from;  // distance from the unit where the finger goes down, in radii
        float to;    // and where it comes up
        bool closes;
    };
    const Case cases[] = {
        {"on the unit", 0, 0, true},
        {"inside the circle between two buttons", 0.8f, 0.8f, true},
        {"on the map outside the circle", 1.2f, 1.2f, true},
        {"slid out of the circle", 0.8f, 1.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        menu = openByTap(soldier);
        ASSERT_NE(menu, nullptr);
        // The offset goes left and down at 45 degrees. With a radius of 100, a distance of 0.8
        // gives about 57 points on each axis and 1.2 about 85.
        const fw::Point down = unitOnScreen + fw::Point(-diagonal, -diagonal) * (c.from * radius);
        const fw::Point up = unitOnScreen + fw::Point(-diagonal, -diagonal) * (c.to * radius);
        // Were either point on a button, the case would test that service and not the closing of
        // the menu.
        for (const fw::Rect& button : buttons) {
            ASSERT_FALSE(button.containsPoint(down));
            ASSERT_FALSE(button.containsPoint(up));
        }
        // No case ends nearer to the unit than it starts, so `up` is the lower of the two points
        // and checking it covers `down` too.
        ASSERT_GT(up.y, 100) << "under the palette";
        fw::TouchDispatcher::getInstance()->touchDown(0, down);
        if (up != down) fw::TouchDispatcher::getInstance()->touchMove(0, up);
        fw::TouchDispatcher::getInstance()->touchUp(0, up);
        EXPECT_EQ(hud->unitMenu != nullptr, !c.closes);
        EXPECT_EQ(menu->getParent() != nullptr, !c.closes);
        EXPECT_EQ(model->gold, gold) << "a service was bought";
        EXPECT_EQ(soldier->level, 1);
        if (c.closes) EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(model->gameSpeed));
        // The finger that slid out leaves its menu open; it is closed here so that the following
        // steps begin without one.
        hud->resumeFromDialog();
    }
}

// The speed button only chooses the speed while a unit menu is open: the
// battle stays frozen until the menu closes, then runs at the chosen speed.
TEST_F(InBattleDialogs, TheUnitMenuKeepsTheClockFrozenWhateverSpeedIsChosen) {
    Actor* soldier = placeSoldier();
    ASSERT_NE(soldier, nullptr);
    fw::RefPtr<SoliderResourceDialogLayer> menu = openByTap(soldier);
    ASSERT_NE(menu, nullptr);
    // Taken with the menu already open, so a timer that still ran would show as a difference.
    const float waveTimer = MainGameLayer::current()->waveTimer;
    // Each press moves the speed one step on, from the starting 1 to 2 and then 3.
    for (int speed : {2, 3}) {
        hud->speedToggle->activate();
        EXPECT_EQ(model->gameSpeed, speed);
        EXPECT_LT(timeScale(), 1e-6f) << "speed " << speed;
    }
    // 120 frames of 1/60 s are two seconds; at speed 3 the timer would have moved by six, far
    // beyond the tolerance of 0.001.
    frames(120);
    EXPECT_NEAR(MainGameLayer::current()->waveTimer, waveTimer, 1e-3) << "two seconds at speed 3 passed";
    EXPECT_EQ(hud->unitMenu, menu.get());
    tapScreen(menu->convertToWorldSpace(menu->circle->getPosition()));  // on the unit, inside the circle
    EXPECT_EQ(hud->unitMenu, nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 3.0f);
}

// A unit that dies while its menu is open is served no more: a press
// before the menu notices sells nothing, the menu closes by itself at the
// next frame, and none of the four services acts on or charges for the
// gone unit -- also once its point holds a new soldier.
TEST_F(InBattleDialogs, AUnitThatDiesClosesItsMenuAndIsNeitherSoldNorServed) {
    Actor* soldier = placeSoldier();
    ASSERT_NE(soldier, nullptr);
    // Keeps the unit in memory after the battle has let it go, since the second half of the test
    // calls its services.
    fw::RefPtr<Actor> dead(soldier);
    fw::RefPtr<SoliderResourceDialogLayer> menu = openByTap(soldier);
    ASSERT_NE(menu, nullptr);
    killByAHit(soldier);
    // Read after the hit, so whatever the death itself does to the money is not mistaken for a
    // sale.
    const int gold = model->gold;
    ASSERT_TRUE(tapButton(menu.get(), "game-sell.png"));
    EXPECT_EQ(model->gold, gold) << "a dead unit was sold";
    EXPECT_EQ(hud->unitMenu, nullptr);

    // No frame has run since the hit, so the unit can still be tapped. This time no button is
    // pressed and the frames below must close the menu.
    menu = openByTap(soldier);
    ASSERT_NE(menu, nullptr);
    soldier->hitPoints = 0;
    frames(2);
    EXPECT_EQ(hud->unitMenu, nullptr) << "the menu outlived its unit";
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), static_cast<float>(model->gameSpeed));
    ASSERT_FALSE(dead->isOnField());

    Actor* successor = placeSoldier();
    ASSERT_NE(successor, dead.get());
    // placeSoldier takes the first free point, so the new soldier stands exactly where the dead
    // one stood. That makes a service which finds its target by position hit the wrong unit.
    ASSERT_EQ(successor->getPosition(), dead->getPosition()) << "the freed point is taken again";
    // With level 1 and one hit point the gone unit looks fit for an upgrade and a repair by these
    // fields, so a refusal cannot rest on them.
    dead->level = 1;
    dead->hitPoints = 1;
    const struct {
        const char* name;
        void (Actor::*service)(fw::Ref*);
    } services[] = {{"sale", &Actor::doSell},
                    {"upgrade", &Actor::doUpdate},
                    {"repair", &Actor::doRepair},
                    {"shield", &Actor::doShield}};
    for (const auto& s : services) {
        SCOPED_TRACE(s.name);
        // Set anew for each service, so a refusal is not for lack of money and a charge shows up
        // under the service that made it.
        model->setGold(10000);
        (dead.get()->*s.service)(nullptr);
        EXPECT_EQ(model->gold, 10000);
        EXPECT_EQ(dead->level, 1);
        EXPECT_FLOAT_EQ(dead->proLastTime, 0.0f);
        EXPECT_FLOAT_EQ(dead->hpLastTime, 0.0f);
    }
    // Gives a sale that was wrongly accepted time to take effect on the field before the successor
    // is checked.
    frames(2);
    EXPECT_TRUE(successor->isOnField());
    // The lookup is by position and also returns a point that is taken, so the state is read from
    // the kind of the node it returns.
    const PointNode* point = util->getPointNode(successor->getPosition(), PointNode::kSoldierFree);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->kind, PointNode::kSoldierTaken) << "selling the dead unit freed its successor's point";
}

}  // namespace
}  // namespace battletest
