// GameHUDLayer: the layer over the battle map (z-order 1000 in the battle
// scene). It shows the money, the level number, the wave counter and the
// enemies still to come; holds the unit palette (the chosen soldier types,
// the money building, the general's skills) from which the player drags a
// unit or a skill onto the map; holds the fold-out control panel (pause,
// speed, zoom out, zoom in, options); and hosts the battle's dialogs.
//
// [SECTION] Index of the implementation files
//   GameHUDLayer.cpp         building, labels, palette, timers, dragging,
//                            panel, skill buttons
//   GameHUDDialogs.cpp       dialog hosting and the dialog makers (pause
//                            menu, wave dialogs, level end, revive)
//   GameHUDPause.cpp         the pause sign, the toggle's picture, the
//                            back key
//   GameHUDWaveCall.cpp      the troop strip's next-wave timer, preview
//                            and early-call button
//
// The HUD is the model's `hudLayer` while its battle scene exists
// (BattleHudLayer is what the code below the battle sees of it). Its money
// label listens to the model's gold from onEnter until onExit, so it shows
// every change in the frame it happens.
//
// Positions are design coordinates of the 800 x 480 screen times
// DataModel's `scale`; pictures are scaled by `minScale`. Main thread only.
#pragma once

#include "game/app/MyBaseLayer.h"
#include "game/data/BattleLayers.h"
#include "platform/base/Containers.h"
#include "platform/scene/Label.h"
#include "platform/scene/ProgressTimer.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/MenuItem.h"

class Actor;
class EnemyAttribute;
class MySkillAttribute;
class Wave;

class GameHUDLayer : public MyBaseLayer, public BattleHudLayer {
public:
    // Kinds of the draggable palette entries (sprite user data).
    static constexpr int kDragSoldier = 1;
    static constexpr int kDragResource = 2;
    static constexpr int kDragSkill = 3;
    // Z-order of a dragged unit and its range circle on the map layer.
    static constexpr int kZDrag = 31000;
    // Touch priority of the HUD's single-touch handler.
    static constexpr int kTouchPriority = 11;
    // The bands of the screen the HUD covers (design points): the palette
    // from the bottom edge up to kPaletteTop, the troop and money bars the
    // top kTopBarHeight. Map content meant to be seen or touched stays
    // between them.
    static constexpr float kPaletteTop = 100;
    static constexpr float kTopBarHeight = 44;

    [[nodiscard]] static GameHUDLayer* create();
    // The model's HUD as this class, or null while none is up.
    [[nodiscard]] static GameHUDLayer* current();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    // [SECTION] Labels and timers
    // gold += delta (through Gold, so the money label follows).
    void updateResources(int delta);
    // The money label shows `gold`.
    void redrawMoney(int gold);
    // "%d/%d": current wave index + 1, number of waves.
    void updateWaveCount() override;
    void updateActor(float dt);
    void updateRemainTroop(float dt);
    // The troop strip laid out as the battle stands, without running the
    // countdown.
    void redrawStrip();
    void initButton();
    void initLabel();
    void initActor();
    // A skill button (icon, cool-down bar, box, ready mark) for a skill of
    // attrackType 1 or 2.
    void addOneSkill(MySkillAttribute* skill);
    // The cool-down bar of skill button 1 or 2 (attrackType), or null.
    [[nodiscard]] fw::ProgressTimer* skillTimer(int attrackType) const;
    [[nodiscard]] fw::Sprite* skillReady(int attrackType) const;
    // Skill button 1 or 2's charge in percent (100 ready; 0 without the
    // button), and a continued battle's charge put back (ready mark too).
    [[nodiscard]] float skillCharge(int attrackType) const;
    void setSkillCharge(int attrackType, float percent);

    // The between-waves countdown of `wave` as a snapshot keeps it: its
    // seconds left, -1 when it has not started (or no wave).
    [[nodiscard]] static float countdownLeft(const Wave* wave);
    // Runs a saved countdown on with `left` seconds; a negative `left`
    // leaves it unstarted.
    static void resumeCountdown(Wave* wave, float left);

    // [SECTION] Next wave (GameHUDWaveCall.cpp)
    // While the countdown between waves runs: its seconds, the call button
    // and the next wave's enemies with their counts, laid out in the strip
    // from design x `fromX`; returns the design x past the last of them.
    float layoutNextWave(float fromX);
    void onCallWaveClick(fw::Ref* sender);
    // A tap on a previewed enemy names it with its hit points and speed
    // (true); any other tap hides that note (false).
    bool noteEnemyAt(const fw::Point& world);
    void fitNotePlate();
    void refreshNextWaveFigures();

    // [SECTION] Dragging
    bool ccTouchBegan(fw::Touch* touch) override;
    void ccTouchMoved(fw::Touch* touch) override;
    void ccTouchEnded(fw::Touch* touch) override;
    void ccTouchCancelled(fw::Touch* touch) override;
    void genMoveSprite(fw::Sprite* icon);
    bool isBuildableInMove(const fw::Point& mapPoint);
    bool isCancelInMove(const fw::Point& worldPoint);
    void addActorInEnd(const fw::Point& mapPoint);

    // [SECTION] Control panel
    void toggleShowControl();
    void showControl(float dt);
    void hideControl(float dt);
    void onHideControlClick(fw::Ref* sender);
    void onPauseClick(fw::Ref* sender);
    void onChangeSpeedClick(fw::Ref* sender);
    void onZoomOutClick(fw::Ref* sender);
    void onZoomInClick(fw::Ref* sender);
    void onOptionClick(fw::Ref* sender);

    // [SECTION] Pause (GameHUDPause.cpp)
    // The dim over the field with the "Paused" sign, hidden at first.
    void initPauseSign();
    // Shows the sign and the toggle's play picture exactly while the pause
    // toggle holds the battle (called every frame).
    void showPaused();

    // [SECTION] Dialogs (GameHUDDialogs.cpp)
    // Closes an open unit menu and resumes the game; nothing otherwise.
    void resumeFromDialog() override;
    // Takes an open unit menu off the map and forgets it, releasing its
    // hold on the clock; whether one was open.
    bool closeUnitMenu() override;
    // Removes every open HUD dialog (pause menu, level end, drama, revive).
    void destroyDialog() override;
    // Hosting: refused while isDialogShowing; pauses the game, centres the
    // dialog, adds it at z-order 2. False when refused.
    bool hostDialog(fw::Layer* dialog);
    void genSetupDialog(fw::Ref* sender);
    void genLevelEndDialog(fw::Ref* sender) override;
    void genDramaDialog(fw::Ref* sender) override;
    // Whether a lost battle may be revived: enough diamonds, or the ad
    // configuration offers it.
    [[nodiscard]] static bool reviveOffered();
    void genBackLifeDialog(fw::Ref* sender);
    void backLife(fw::Ref* sender);
    // A new unit menu for the unit on the point whose tile centre is
    // `tileCentre` (GameHUDUnitMenu.cpp); the map layer adds it.
    [[nodiscard]] fw::Layer* createUnitMenu(const fw::Point& tileCentre, Actor* unit);

    [[nodiscard]] const char* kind() const override { return "GameHUDLayer"; }

    // [SECTION] Fields, in declaration order
    fw::Layer* unitMenu = nullptr;  // child of the map layer, or null
    fw::Layer* levelEndDialog = nullptr;
    fw::Layer* setupDialog = nullptr;
    fw::Layer* dramaDialog = nullptr;
    fw::Layer* backLifeDialog = nullptr;
    fw::RefPtr<fw::Sprite> rangeCircle;
    fw::RefPtr<fw::Sprite> dragSprite;    // tag: unit or skill id; user data: kind
    fw::Vector<fw::Sprite> skillBoxes;    // user data 3, tag skill id
    fw::Sprite* resourceIcon = nullptr;   // user data 2, tag its id
    fw::Vector<fw::Sprite> soldierIcons;  // user data 1, tag soldier id
    fw::LabelTTF* moneyLabel = nullptr;
    fw::LabelTTF* waveLabel = nullptr;
    fw::LabelTTF* countdownLabel = nullptr;
    fw::Sprite* troopBar = nullptr;
    fw::Node* controlPanel = nullptr;     // tag 1 open, 2 closed
    fw::MenuItem* pauseToggle = nullptr;  // the panel's pause toggle (desktop: Space)
    fw::MenuItem* speedToggle = nullptr;  // the panel's speed button (desktop: F)
    fw::Node* pauseSign = nullptr;        // the dim and "Paused" sign, visible while paused
    fw::ProgressTimer* skill1Timer = nullptr;
    fw::ProgressTimer* skill2Timer = nullptr;
    fw::Sprite* skill1Ready = nullptr;
    fw::Sprite* skill2Ready = nullptr;
    bool hidePending = false;  // the automatic fold of the panel is scheduled
    bool cancelArea = false;   // the dragged skill is over the skill boxes

    // [SECTION] Implementation helpers (GameHUDLayer.cpp)
    fw::Node* troopStrip = nullptr;          // remaining-troop icons (tag id + 1000) and counts (tag id + 20)
    fw::Node* wavePreview = nullptr;         // the next wave's icons (tag: enemy type id) and counts
    fw::MenuItem* callWaveButton = nullptr;  // calls the next wave early; shown while the call is open
    fw::LabelTTF* callBonusLabel = nullptr;  // "+N": the gold the call pays now, beside the button
    fw::LabelTTF* enemyNote = nullptr;       // name, hit points and speed of a tapped previewed enemy

private:
    // Starts listening to the model's gold (once).
    void listenToGold();
    void stopListeningToGold();
    int goldListener_ = 0;    // handle of the money label's gold listener, 0 = none
    bool iconsStale_ = true;  // the money changed since the palette icons were last lit or dimmed

    void initNextWave();
    // Whether any troop of the current wave has enemies left to spawn.
    [[nodiscard]] bool anyTroopLeft() const;
    int placeRemainTroops();
    void finishStrip(int shown);
    // A strip icon of the enemy type (its information picture, anchored at
    // its lower-left corner) and the count beside one; null when missing.
    [[nodiscard]] fw::Sprite* makeTroopIcon(const EnemyAttribute* enemy) const;
    [[nodiscard]] fw::LabelTTF* makeTroopCount() const;
    // The countdown between waves (every second while nothing is left to
    // spawn in the current wave).
    void runWaveCountdown();
    // Scales the panel to `height` in 0.1 s of real time; marks it `tag`.
    void foldPanel(float height, int tag);
    // One frame of the fold towards foldTarget_, by the frame's real time.
    void stepFold();
    float foldTarget_ = 0;  // the panel's scaleY the fold moves to
    fw::Sprite* addPaletteBox(const char* frame, float x);
    // The palette entry under a world point that may be picked up now.
    [[nodiscard]] fw::Sprite* pickableAt(const fw::Point& world) const;
    void endDrag();
};
