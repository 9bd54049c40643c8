// MainGameLayer: the battle's map layer. It holds the level's tile map and
// every unit, effect and floating label of the fight; owns the three timers
// that drive it (troop spawning and wave progress with the money
// regeneration every 0.2 s, removal and depth sorting of units every
// frame), the camera (pan by touch, zoom
// steps, bounds) and the tap on a placed unit that opens the unit menu.
// State shared with the HUD and the units lives in DataModel, whose
// `gameLayer` it is while its scene exists (BattleMapLayer is what the code
// below the battle sees of it); its picture pool is the units'
// FloatingPictures::battlePool() from init until it is destroyed.
#pragma once

#include "game/app/MyBaseLayer.h"
#include "game/battle/units/FloatingPictures.h"
#include "game/data/BattleLayers.h"
#include "platform/scene/TiledMap.h"

class MainGameLayer : public MyBaseLayer, public BattleMapLayer {
public:
    // The first wave starts 7 s after the battle, later ones 3 s after the
    // previous wave ended.
    static constexpr float kFirstWaveDelay = -7.0f;
    static constexpr float kNextWaveDelay = -3.0f;
    static constexpr float kTimerInterval = 0.2f;
    // A touch that moves the map further than this is a pan, not a tap.
    static constexpr float kTapSlop = 50.0f;
    // Z-order of units: 10000 + tile row; of the unit menu.
    static constexpr int kZUnitBase = 10000;
    static constexpr int kZUnitMenu = 36000;

    // A new layer for the current level; null when init fails.
    [[nodiscard]] static MainGameLayer* create();
    // The model's map layer as this class, or null while none is up.
    [[nodiscard]] static MainGameLayer* current();
    ~MainGameLayer() override;
    [[nodiscard]] fw::Node* mapNode() override { return this; }
    // Base layer, battle music, the level's map with its points and paths,
    // the placement marker, the timers. False when the map cannot be
    // loaded or has no general's point or no route (logged once).
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    // Scrolls so that the map point is at the screen centre, within the
    // bounds of boundLayerPos.
    void setViewpointCenter(const fw::Point& point) override;
    // The layer position clamped to the camera's bounds: the map may be
    // pulled past its edges just far enough that every tile can come out
    // from under the HUD (the palette's height plus a finger's margin at the
    // bottom, the top bars' height at the top, a finger's margin at the
    // sides), and no further.
    [[nodiscard]] fw::Point boundLayerPos(const fw::Point& position) const;
    // The opening camera: the first wave's entry and the pads nearest it in
    // the middle of what the HUD leaves free, with ground beyond the map
    // only under the palette; then nudged (within the bounds) until no
    // pad's drop point lies on the window closer than a finger's margin to
    // an edge.
    void openCamera();
    // Where the current wave's first troop enters (map pixels): the mean of
    // its route's lane starts; the general's point without a troop.
    [[nodiscard]] fw::Point firstEntry() const;

    void ccTouchesBegan(const std::vector<fw::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<fw::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<fw::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<fw::Touch*>& touches) override;

    // Timers (every 0.2 s and every frame).
    void updateWave(float dt);
    void updateTroop(float dt);
    void checkActorDead(float dt);

    // A tap at a map-pixel point: the unit menu of a placed unit, or close
    // an open one.
    void tapAt(const fw::Point& mapPoint);

    [[nodiscard]] const char* kind() const override { return "MainGameLayer"; }

    // [SECTION] Fields, in declaration order
    fw::RefPtr<fw::TiledMap> tileMap;
    int touchActive = 0;
    bool touchMoved = false;
    fw::Point lastTouch;        // GL coordinates
    fw::Point layerPosAtTouch;  //
    float waveTimer = kFirstWaveDelay;
    FloatingPictures floatingPictures;  // emptied on exit

private:
    // The layer position clamped with those over-scroll insets (design
    // points) past the map's left, right, bottom and top edges.
    [[nodiscard]] fw::Point boundWithin(const fw::Point& position, float left, float right, float bottom,
                                        float top) const;
    // The middle of the box around the first entry and the nearest pads.
    [[nodiscard]] fw::Point openingFocus() const;
    // The pads whose drop point would lie in the finger margin with the
    // layer at that position.
    [[nodiscard]] int padsInMargin(const fw::Point& layerPos) const;
    // One pass of the two-frame removal and depth sort over one list.
    void sweepList(fw::Vector<fw::Node>& list);
    std::vector<fw::Node*> collected_;  // reused by sweepList (no allocation per frame)
};
