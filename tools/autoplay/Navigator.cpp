/*
 * Walks the game from its start to a running battle, and from a result back to the menu, by
 * reading dumps and sending taps. A step typically looks for a picture by its frame name, queues a
 * tap through s_, and reads a fresh dump, which both sends the tap and shows its effect.
 * toBattle() runs the steps in the order the screens follow each other: menu, level, difficulty,
 * general, soldiers. Waiting is counted in game frames with a limit of tries, so a screen that
 * does not come ends in s_.fail() and not in an endless loop.
 */
#include "Navigator.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace autoplay {

namespace {

// These are values of sceneType in the screen dump.
constexpr int kMenuScene = 1;
constexpr int kLevelScene = 2;
constexpr int kGeneralScene = 3;
constexpr int kSoldierScene = 4;
constexpr int kBattleScene = 5;
constexpr int kSoldierSlots = 4;
// The soldier portraits to choose from lie left of this x; the chosen ones
// show again in the slots on the right.
constexpr double kChoiceGridRight = 350;
// The level map is dragged until the icon lies whole in this band.
constexpr double kIconLeft = 10;
constexpr double kIconRight = 790;

// Indexed by difficulty - 1, so a difficulty has to be 1, 2 or 3.
const char* const kDifficultyButtons[] = {"level-easy.png", "level-general.png", "level-hard.png"};

// format has to take exactly two doubles; text beyond 95 characters would be cut off.
std::string fmt(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// Gives the first match in dump order. The result points into nodes, so it lasts as long as that
// vector is left unchanged.
const SceneNode* findTouchable(const std::vector<SceneNode>& nodes, const std::string& frame) {
    std::map<int, const SceneNode*> byId;
    // The map is filled in a pass of its own so that a parent is found wherever it stands in the
    // list.
    for (const SceneNode& n : nodes) byId[n.id] = &n;
    for (const SceneNode& n : nodes) {
        if (n.frame != frame || !n.visible) continue;
        const auto parent = byId.find(n.parent);
        // Looks one level up and no further: a picture two levels below a touchable node is not
        // found.
        if (n.touchable || (parent != byId.end() && parent->second->touchable)) return &n;
    }
    return nullptr;
}

// False means either not shown or a failed session, which s_.failed() tells apart. True means the
// tap is queued, not that it worked.
bool Navigator::tapFrameIfShown(const std::string& frame) {
    std::vector<SceneNode> nodes;
    if (!s_.touchable(nodes)) return false;
    if (!findTouchable(nodes, frame)) return false;
    return s_.send("tapframe " + frame);
}

// Gives 0 when the dump fails, too. It reads the whole scene, so pictures that cannot be tapped
// count as well.
int Navigator::countShown(const std::string& frame) {
    std::vector<SceneNode> nodes;
    if (!s_.scene(nodes)) return 0;
    return static_cast<int>(std::count_if(nodes.begin(), nodes.end(),
                                          [&](const SceneNode& n) { return n.visible && n.frame == frame; }));
}

bool Navigator::tapFrame(const std::string& frame, const char* step) {
    if (tapFrameIfShown(frame)) return true;
    return s_.failed() ? false : s_.fail(std::string(step) + ": no \"" + frame + "\" to tap");
}

// Looks first and advances after, so a screen already there costs no frames. Twenty tries have 19
// gaps of 10 frames between them, about 3 seconds at 60 frames a second. On success screen holds
// the matching look.
bool Navigator::waitForScene(int sceneType, int tries, ScreenView& screen) {
    for (int i = 0; i < tries; ++i) {
        if (!s_.screen(screen)) return false;
        if (screen.sceneType && *screen.sceneType == sceneType) return true;
        if (!s_.send("frames 10")) return false;
    }
    return s_.fail("screen " + std::to_string(sceneType) + " did not come (still on " +
                   (screen.layer.empty() ? std::string("nothing") : screen.layer) + ")");
}

bool Navigator::toMenu() {
    // The welcome screen loads a step per 0.1 s; the story of a first start
    // waits for its skip button.
    for (int i = 0; i < 60; ++i) {
        ScreenView screen;
        if (!s_.screen(screen)) return false;
        // The layer is tested as well, so another first layer in the same scene keeps the loop
        // going.
        if (screen.sceneType && *screen.sceneType == kMenuScene && screen.layer == "MenuLayer") return true;
        // Not finding the skip button is normal and leads to another round; a failed session ends
        // the loop.
        if (screen.layer == "WelcomeLayer" && !tapFrameIfShown("story-skip-en.png") && s_.failed()) return false;
        if (!s_.send("frames 15")) return false;
    }
    return s_.fail("the main menu did not come");
}

// level counts from 1 and picks the visible icon at that place in dump order. The scene is read
// anew on each attempt because a drag moves the icons.
bool Navigator::openLevel(int level) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<SceneNode> nodes;
        if (!s_.scene(nodes)) return false;
        std::vector<const SceneNode*> icons;
        for (const SceneNode& n : nodes) {
            if (n.frame == "level-icon.png" && n.visible) icons.push_back(&n);
        }
        if (static_cast<int>(icons.size()) < level)
            return s_.fail("level " + std::to_string(level) + " is not open (" + std::to_string(icons.size()) +
                           " icons on the level select)");
        const SceneNode& found = *icons[static_cast<std::size_t>(level - 1)];
        const Vec2 at = found.centre();
        // Both edges count: an icon with its left edge at 760 and a width of 60 ends at 820 and is
        // dragged first.
        if (found.box[0] >= kIconLeft && found.box[0] + found.box[2] <= kIconRight) {
            return s_.send(fmt("tap %.2f %.2f", at[0], at[1])) && s_.send("frames 5");
        }
        // Drag the map sideways, at most half a screen at a time.
        const double shift = std::clamp(400.0 - at[0], -350.0, 350.0);
        // The drag is centred on x 400. An icon centred at 1000 gives 400 - 1000 = -600, clamped
        // to -350, so the drag runs from 575 to 225; one centred at 850 gives -450 and the same
        // drag.
        if (!s_.send(fmt("drag %.2f 240 %.2f 240 10", 400 - shift / 2, 400 + shift / 2)) || !s_.send("frames 60"))
            return false;
    }
    return s_.fail("the icon of level " + std::to_string(level) + " did not come into view");
}

bool Navigator::chooseDifficulty(int difficulty) {
    ScreenView screen;
    if (!s_.screen(screen)) return false;
    // Tested once, without a retry: the frames openLevel() queues after its tap give the dialog
    // its time to open.
    if (screen.dialog != "difficulty") return s_.fail("the difficulty dialog did not open");
    // The chosen difficulty's button shows pressed: tap only another one.
    if (screen.difficulty != difficulty && !tapFrame(kDifficultyButtons[difficulty - 1], "difficulty")) return false;
    // This read also sends the queued tap, so it shows the difficulty after it.
    if (!s_.screen(screen)) return false;
    if (screen.difficulty != difficulty) return s_.fail("difficulty " + std::to_string(difficulty) + " not taken");
    return tapFrame("level-fight-en.png", "difficulty");
}

bool Navigator::chooseGeneral() {
    ScreenView screen;
    if (!waitForScene(kGeneralScene, 20, screen)) return false;
    // A general may be chosen already; then the continue button is all that is left to tap.
    if (!screen.hasGeneral) {
        if (!tapFrame("common-lord.png", "general") || !s_.send("frames 5") || !s_.screen(screen)) return false;
        if (!screen.hasGeneral) return s_.fail("no general could be chosen");
    }
    return tapFrame("common-continue-en.png", "general");
}

bool Navigator::chooseSoldiers() {
    ScreenView screen;
    if (!waitForScene(kSoldierScene, 20, screen)) return false;
    std::vector<SceneNode> nodes;
    // Read once: the taps below use these positions, while soldierCount is refreshed after each
    // tap.
    if (!s_.scene(nodes)) return false;
    for (const SceneNode& n : nodes) {
        if (screen.soldierCount >= kSoldierSlots) break;
        if (n.frame != "common-soldier.png" || !n.visible || n.centre()[0] > kChoiceGridRight) continue;
        // Kept to compare with the count after the tap. A count that stays the same is accepted
        // and the next portrait is tried; a smaller one is a failure.
        const int before = screen.soldierCount;
        if (!s_.send(fmt("tap %.2f %.2f", n.centre()[0], n.centre()[1])) || !s_.send("frames 30") ||
            !s_.screen(screen))
            return false;
        // A portrait already in a slot goes back home on a second tap.
        if (screen.soldierCount < before) return s_.fail("a chosen soldier type was taken back");
    }
    if (screen.soldierCount < kSoldierSlots) return s_.fail("fewer than four soldier types could be chosen");
    return tapFrame("common-continue-en.png", "soldiers");
}

bool Navigator::toBattle(int level, int difficulty) {
    ScreenView screen;
    if (!toMenu() || !tapFrame("menu-startbutton-en.png", "menu") || !waitForScene(kLevelScene, 20, screen))
        return false;
    if (!openLevel(level) || !chooseDifficulty(difficulty) || !chooseGeneral() || !chooseSoldiers()) return false;
    // The 120 looks have 119 gaps of 10 frames between them, about 20 seconds at 60 frames a
    // second.
    for (int i = 0; i < 120; ++i) {
        BattleView battle;
        if (!s_.battle(battle)) return false;
        if (battle.battle) {
            // The header is filled just when battle is true. The test catches an icon or button
            // tap that led to another level or difficulty.
            if (battle.header.level != level || battle.header.difficulty != difficulty)
                return s_.fail("the battle is not level " + std::to_string(level) + " on difficulty " +
                               std::to_string(difficulty));
            return true;
        }
        if (!s_.send("frames 10")) return false;
    }
    return s_.fail("the battle did not start");
}

// The result's menu button has to be there already, since tapFrame() looks once and does not wait.
bool Navigator::resultToMenu() {
    if (!tapFrame("common-menu-en.png", "result")) return false;
    ScreenView screen;
    return waitForScene(kMenuScene, 30, screen);
}

}  // namespace autoplay
