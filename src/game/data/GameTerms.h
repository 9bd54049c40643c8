// The numbers the layers share about the game's state: which screen runs,
// what an item's lock means, what a battle unit is doing, and the design
// screen every position is given on. Each is declared here once; the
// values are stored in game.db, written to the dumps and compared by the
// replays, so they never change.
#pragma once

// DataModel::sceneType: the screen that is running. A button's tag holds
// the scene type of the screen it sits on, so back navigation knows the
// opener (DataModel::fromTag).
enum SceneType : int {
    kSceneMenu = 1,
    kSceneLevel = 2,
    kSceneChooseGeneral = 3,
    kSceneChooseSoldier = 4,
    kSceneBattle = 5,
    kSceneEquipment = 6,
    kSceneShop = 7,
    kSceneRank = 8,
    kSceneAbout = 9,
    kSceneLoading = 10,
    kSceneHelp = 11,
};

// The `lock` field of a general, a soldier type or a piece of equipment.
enum LockState : int {
    kLockOwned = 1,   // bought or given
    kLockLocked = 2,  // for sale in the shop
    kLockWorn = 3,    // equipment only: owned and worn by the current general
};

// The `type` of a piece of equipment (its kind of slot).
enum EquipmentType : int {
    kEquipHelmet = 1,
    kEquipCloth = 2,
    kEquipArm = 3,
    kEquipAccessory = 4,
};

// A battle unit's `state`.
enum UnitState : int {
    kUnitIdle = 0,      // idle or walking
    kUnitFighting = 1,  // fighting its target
    kUnitDead = 100,    // dead, sold or at the end of its lane
};

// The design screen: positions are given on it and scaled to the window
// (DataModel::scale = window / design size, per axis).
inline constexpr float kDesignWidth = 800;
inline constexpr float kDesignHeight = 480;
