// Actor: the base of every unit on the battlefield -- soldiers, money
// buildings and the general (the player's side) and enemies. An animated
// sprite bound to its attribute record that carries what the units share:
// the four-direction animation sets, target choice, the attack with a
// flying projectile, damage with critical hits, skill damage, the health
// bar (green for the player's side, red for the enemies), death with its
// cry and picture, removal, the floating gold and crit pictures, the level
// pips, and the upgrade, repair, shield and sale services of the unit menu.
//
// [SECTION] Index of the implementation files
//   Actor.cpp          animations, targeting, attack, damage, health bar,
//                      removal, floating pictures
//   ActorServices.cpp  upgrade, repair, shield, sale, effect pictures and
//                      the per-frame status update
//
// Ownership: `attribute` is borrowed (enemies of one type share one record;
// the record lists in DataModel outlive the battle). `target` and the
// projectile are held; cleanup() lets them go so that two units aiming at
// each other never keep each other alive. Health bars and effect sprites
// are children of the map layer, held here too. Main thread only.
//
// Reuse: a unit keeps its attack sequence, its projectile sprite with the
// flight's actions and its attack sound's file name, and re-runs them for
// each attack, so a fight in its steady state allocates nothing; its death
// cry's file name is kept the same way, and its death picture comes from
// the battle's pool. The kept call-backs hold the unit unretained: the
// attack runs on the unit itself (the action manager keeps it alive
// meanwhile) and the flight is stopped whenever the unit leaves the field
// or goes away.
#pragma once

#include <array>
#include <string>

#include "game/data/GameTerms.h"
#include "game/records/PeopleAttribute.h"
#include "platform/actions/Animate.h"
#include "platform/actions/CompositeActions.h"
#include "platform/actions/IntervalActions.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Animation.h"
#include "platform/scene/ProgressTimer.h"
#include "platform/scene/Sprite.h"

class DataModel;
class FloatingPictures;
class Util;
class MySkillAttribute;

class Actor : public fw::Sprite {
public:
    // Unit types.
    static constexpr int kTypeSoldier = 1;
    static constexpr int kTypeGeneral = 2;
    static constexpr int kTypeResource = 3;
    static constexpr int kTypeEnemy = 4;
    // Unit states: the aliases of UnitState the units are written with.
    static constexpr int kStateIdle = kUnitIdle;
    static constexpr int kStateFighting = kUnitFighting;
    static constexpr int kStateDead = kUnitDead;
    // Direction slots of the animation sets.
    static constexpr int kSlotA = 0, kSlotB = 1, kSlotC = 2, kSlotD = 3;
    // Z-orders on the map layer.
    static constexpr int kZHealthBar = 20000;
    static constexpr int kZProjectile = 20000;
    static constexpr int kZFloating = 35000;

    Actor();
    ~Actor() override;

    // [SECTION] Building
    // Copies level, hit points and the six fighting values from the
    // attribute, builds the animation sets from its textures, shows its
    // stand frame, sets levelRate 1, clears target and projectile. False
    // without an attribute.
    bool initBase();
    // The attack animations and stand frames (one per slot) from a 4 x 4
    // attack sheet.
    void handleAnimateOrFrame(fw::Texture2D* texture);
    // The animations cut from unit sheets are shared by every unit of the
    // same sheet and pace; this drops the shared ones (units keep theirs).
    static void forgetSharedSheets();
    // A one-row animation of `frames` equal frames of the image `path`;
    // `firstFrameOut` gets its first frame. False when the image cannot be
    // loaded (both outputs left alone).
    static bool makeAnimation(const std::string& path, fw::RefPtr<fw::SpriteFrame>& firstFrameOut,
                              fw::RefPtr<fw::Animation>& animationOut, int frames, float delay);
    // The direction slot for the angle (degrees, -180..180) of the vector a
    // unit of `type` faces along.
    [[nodiscard]] static int slotForAngle(int type, float degrees);
    // The walking animation (any state but 1) or attack animation (state 1)
    // facing from `from` to `to`; also remembered as walkAction or
    // attackAction (with afterAttackFrame). Null when the set is empty.
    fw::Animation* getAction(const fw::Point& from, const fw::Point& to);
    // Health bar of the given frames, first placed at (x, y + h/2 + 3),
    // added to `layer` at z-order 20000 with its background.
    void createHealthBar(fw::Node* layer, const char* barFrame, const char* backFrame);

    // [SECTION] Targeting
    // Enemies choose among `myActors`; soldiers and the general among
    // `enemies`; money buildings have no list (null).
    [[nodiscard]] const fw::Vector<fw::Node>* getTargetArray() const;
    // The nearest live, unmarked unit of the list strictly within
    // attackRange (the earlier on a tie), or null.
    [[nodiscard]] Actor* getClosestTarget() const;
    // Every frame: drops a marked target, keeps one in range (inclusive),
    // else takes getClosestTarget().
    void checkTarget(float dt);

    // [SECTION] Attack and damage
    void beginAttack();
    void finishAttack(fw::Node* node);
    void beginFiring();
    void finishFiring(fw::Node* node);
    // The projectile sprite, kept for every shot (null before the first).
    [[nodiscard]] fw::Sprite* projectileSprite() const { return shot_.sprite.get(); }
    void clearFireSprite();
    void playAttackEffect();
    // This unit receives one hit of `attacker` (critical x3 when the
    // attacker's crit beats the draw).
    void addAttrack(Actor* attacker);
    // This unit receives a skill's damage (its `value`; no critical hits).
    void addSkill(MySkillAttribute* skill);
    // Every frame: bar position, percentage and visibility; death; looks
    // for a target when it has none.
    void healthBarLogic(float dt);
    // The unit dies: its cry (sound/<key>-die.mp3, under the sound
    // toggle), its death picture, then updateSelfRemoved().
    void died();
    // Leaves the field: state 100, bars, projectile, target and effect
    // sprites gone, off its parent with cleanup. Subclasses add their own
    // steps first.
    virtual void updateSelfRemoved();
    // Alive (not state 100) and still on the map layer. The unit menu's
    // services act only on such a unit.
    [[nodiscard]] bool isOnField() const;

    // [SECTION] Floating pictures (on the map layer, z-order 35000, from
    // the battle's pool; none without a battle layer)
    void addOneGold(int amount, const fw::Point& position);
    void addCrit(const fw::Point& position);
    // The unit's last look where it stands, darkened, sinking, shrinking
    // and fading out.
    void addDeathPicture();

    // [SECTION] Upgrade, repair, shield and sale (ActorServices.cpp)
    // Prices in battle money (see each).
    [[nodiscard]] int canUpdate() const;   // -1 no upgrade exists, 0 at level 3
    [[nodiscard]] int needRepair() const;  // 0 at full hit points
    [[nodiscard]] int canShield() const;   // 0 when the level allows no shield
    [[nodiscard]] int canSell() const;
    // Money invested: coinMax, + coinLv2 from level 2, + coinLv3 at level 3.
    [[nodiscard]] int investedMoney() const;
    void doUpdate(fw::Ref* sender);
    void doRepair(fw::Ref* sender);
    void doShield(fw::Ref* sender);
    void doSell(fw::Ref* sender);
    // Applies the current level's values and shows the level's pips; `pay`
    // takes the upgrade price.
    void updateAtt(bool pay);
    // The level on the unit: from level 2 one pip a level in a row above
    // it, none at level 1. The pips are the unit's children, made on the
    // first upgrade.
    void showLevel();
    [[nodiscard]] const std::array<fw::RefPtr<fw::Sprite>, 3>& levelPips() const { return levelPips_; }
    void initForUpdateSolider();
    void initForUpdateResource();
    void initRepair();
    void initProtect();
    // Every frame for soldiers and money buildings: repair and shield run out.
    void updateStatus(float dt);

    void cleanup() override;
    [[nodiscard]] const char* kind() const override { return "Actor"; }

    // [SECTION] Fields, in declaration order
    PeopleAttribute* attribute = nullptr;  // borrowed
    fw::RefPtr<Actor> target;
    bool removalMarked = false;  // two-frame removal mark (MainGameLayer::checkActorDead)
    float hitPoints = 0;
    int level = 1;          // 1..3
    float levelRate = 1;    // multiplier of the current level
    float attackSpeed = 0;  // seconds between attacks (money building: between payments)
    int attackRange = 0;    // pixels
    int attackDamage = 0;   // one hit (money building: one payment)
    int maxHitPoints = 0;
    float moveSpeed = 0;  // seconds per pixel
    float crit = 0;       // 0..1
    float genTimer = 0;   // money building: seconds since the last payment
    float hpIncrease = 0;
    float hpLastTime = 0;
    float proLastTime = 0;  // seconds of shield left; hits are cut meanwhile
    int bigWayId = 0;       // enemy: route
    int smallWayId = 0;     // enemy: lane
    fw::RefPtr<fw::ProgressTimer> healthBar;
    fw::RefPtr<fw::Sprite> healthBarBack;
    fw::RefPtr<fw::Sprite> fireSprite;
    DataModel* model = nullptr;
    Util* util = nullptr;
    int type = 0;
    fw::RefPtr<fw::Animation> walkAction;
    fw::RefPtr<fw::Animation> attackAction;
    int state = kStateIdle;
    std::array<fw::RefPtr<fw::Animation>, 4> walkAnimations;
    std::array<fw::RefPtr<fw::Animation>, 4> attackAnimations;
    std::array<fw::RefPtr<fw::SpriteFrame>, 4> standFrames;
    fw::RefPtr<fw::SpriteFrame> afterAttackFrame;
    fw::RefPtr<fw::Animation> effectAnimation;
    fw::RefPtr<fw::Sprite> shieldBottom;
    fw::RefPtr<fw::Sprite> shieldTop;
    fw::RefPtr<fw::Sprite> repairSprite;
    fw::RefPtr<fw::Animation> shieldBottomAnimation;
    fw::RefPtr<fw::Animation> shieldTopAnimation;
    fw::RefPtr<fw::Animation> repairAnimation;

protected:
    // Copies the six fighting values (money building: genTime and genMoney
    // in the speed and damage places) from the attribute.
    void copyFightingValues();
    // The map layer (the unit's parent, or DataModel's gameLayer).
    [[nodiscard]] fw::Node* mapLayer() const;
    // The battle's picture pool (the gameLayer's), or null.
    [[nodiscard]] FloatingPictures* floatingPictures() const;

private:
    // The projectile and its flight (turn, move, effect animation when the
    // unit has one, then finishFiring), kept from shot to shot.
    struct Shot {
        fw::RefPtr<fw::Sprite> sprite;
        fw::RefPtr<fw::RotateTo> turn;
        fw::RefPtr<fw::MoveTo> move;
        fw::RefPtr<fw::Animate> animate;
        fw::RefPtr<fw::Sequence> flight;
    };

    // The kept attack sequence set to `animation`; a new one when the last
    // attack still plays.
    fw::Sequence* attackSequenceFor(fw::Animation* animation);
    // The kept projectile showing `frame`, as a new sprite would be.
    fw::Sprite* projectileFor(fw::SpriteFrame* frame);
    // The kept flight set to turn to `rotation`, then fly to `aim` in
    // `seconds`.
    fw::Sequence* flightFor(float rotation, float seconds, const fw::Point& aim);

    // A sound file name "sound/<key><suffix>" kept for the record it was
    // made for (a pooled enemy changes its record).
    struct KeyedSound {
        std::string file;
        const PeopleAttribute* madeFor = nullptr;  // compared only
        const std::string& fileFor(const PeopleAttribute* record, const char* suffix);
    };

    fw::RefPtr<fw::Animate> attackAnimate_;
    fw::RefPtr<fw::Sequence> attackSequence_;
    Shot shot_;
    KeyedSound attackSound_;
    KeyedSound deathSound_;
    std::array<fw::RefPtr<fw::Sprite>, 3> levelPips_;
};

// Distance between two units' positions.
[[nodiscard]] float actorDistance(const fw::Node* a, const fw::Node* b);
