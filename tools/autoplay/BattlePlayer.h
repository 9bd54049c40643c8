// BattlePlayer: plays one running battle by touches until its result dialog
// and measures it.
//
// "none" builds nothing, fires no skill and never revives: it only taps
// through the story dialogs. "greedy" places gold mines on the building
// points, soldiers (the dearest type the gold buys) on the soldier points
// nearest to where enemies were seen walking, upgrades and repairs them from
// their unit menu, drops both skills on the thickest group of enemies, and
// revives the general once a battle when the diamonds allow. "novice" plays
// as a newcomer does: the three cheapest soldier types on the three soldier
// points nearest the general, then one more of the cheapest type whenever
// the gold pays for it, nearest the general first; no mines, skills,
// upgrades, repairs or revives.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "GameSession.h"
#include "Navigator.h"

namespace autoplay {

enum class Strategy { None, Greedy, Novice };

[[nodiscard]] const char* strategyName(Strategy s);
[[nodiscard]] bool parseStrategy(const std::string& text, Strategy& out);

struct BattleResult {
    int level = 0;
    int difficulty = 0;
    long long seed = 0;
    Strategy strategy = Strategy::Greedy;
    bool won = false;
    int stars = 0;            // shown on the result dialog (difficulties 1, 2)
    bool crown = false;       // shown on the result dialog (difficulty 3, won)
    double battleTime = 0;    // seconds of battle
    int waves = 0;
    int waveReached = 0;      // 1-based
    int generalMaxHp = 0;
    double generalMinHp = 0;  // the lowest seen (sampled every second of battle)
    int goldStart = 0;
    int goldEarned = 0;       // end - start + spent
    int goldSpent = 0;
    int killed = 0;           // spawned enemies no longer on the field
    int leaked = 0;           // enemies seen newly fighting the general (sampled)
    int unitsLost = 0;        // the game's own count of player units lost
    int revives = 0;
    std::array<int, 3> minePay{};       // gold a mine's payment brings at levels 1, 2, 3
    std::array<double, 2> mineRepay{};  // seconds the upgrade to level 2, 3 takes to repay; -1 never
    [[nodiscard]] double margin() const { return generalMaxHp > 0 ? generalMinHp / generalMaxHp : 0; }
};

class BattlePlayer {
public:
    BattlePlayer(GameSession& session, Strategy strategy);

    // Plays from the first frame of the battle to its result dialog and
    // leaves the dialog open. False when the session failed.
    [[nodiscard]] bool play(BattleResult& result);

private:
    bool setUp();
    void observe(const BattleView& v);
    bool handleEnd(const BattleView& v, bool& over);
    bool act(const BattleView& v, bool& acted);
    bool fireSkills(const BattleView& v, bool& acted);
    bool placeMine(const BattleView& v, bool& acted);
    bool placeSoldier(const BattleView& v, bool& acted);
    bool placeNovice(const BattleView& v, bool& acted);
    bool dropSoldier(const BattleView& v, int typeId, std::pair<int, int> where, bool& acted);
    bool upgradeOrRepair(const BattleView& v, bool& acted);
    bool useUnitMenu(const UnitView& unit, const char* button, int& spent);
    bool takeShot(const BattleView& v);
    bool interrupted(const BattleView& v);
    bool closeDialog(const std::string& dialog);
    bool closeUnitMenu(const std::vector<SceneNode>& nodes);
    bool bringIntoView(const BattleView& v, Vec2 screen, double left, double right, double bottom, double top,
                       BattleView& after);
    bool reachPoint(const BattleView& v, std::pair<int, int> tile, BattleView& now, const PointView*& point);
    [[nodiscard]] bool blocked(const Vec2& tile, double now) const;
    [[nodiscard]] const PointView* nearGeneral(const BattleView& v, int kind) const;
    [[nodiscard]] double coverage(const Vec2& tile) const;
    [[nodiscard]] double zoom(const BattleView& v) const;

    GameSession& s_;
    Navigator nav_;
    Strategy strategy_;
    ModelView prices_;
    BattleResult r_;
    std::map<std::pair<int, int>, int> heat_;          // enemy sightings per tile
    std::map<int, std::map<int, int>> spawned_;        // wave -> troop -> spawned
    std::map<std::pair<int, int>, double> repairedAt_; // unit tile -> battle time
    std::map<std::pair<int, int>, double> blockedUntil_;  // tile -> battle time it may be tried again
    bool minesFull_ = false;
    int novicePlaced_ = 0;  // soldiers the novice player has placed
    int atGeneral_ = 0;   // enemies fighting the general at the last sample
    int lastGold_ = 0;
    double nextShot_ = 30;
    bool stale_ = false;  // a read during this move showed a dialog or the end
};

}  // namespace autoplay
