#include "BattlePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace autoplay {

namespace {

constexpr int kTickFrames = 20;        // a decision a second of battle at speed 3
constexpr int kMovesPerTick = 4;       // moves in a row before the battle runs on
constexpr double kTileSize = 32;       // map pixels
constexpr double kCoverTiles = 4.5;    // a soldier point covers the sightings this close
constexpr double kHudLift = 100;       // a dragged picture shows this far above the finger
constexpr double kMaxBattleSeconds = 7200;
constexpr double kRepairBelow = 0.5;   // repair soldiers under this share of their hit points
constexpr double kRepairEvery = 12;    // seconds between repairs of one unit
constexpr int kReviveDiamonds = 100;
// A defeat pays part of the level's diamonds, more than a revive costs late
// in the campaign: unlimited revives would play a lost battle for ever.
constexpr int kMaxRevives = 1;
constexpr double kBlockSeconds = 20;   // a point or unit out of reach is left alone so long
constexpr double kPanLeft = 120, kPanRight = 680;  // a panning finger stays between these
constexpr double kPointReach = 80;     // map pixels: a tap or drop this near a point is on it
constexpr double kSetUpAfter = 1.0;    // seconds of battle before the panel is used
constexpr int kSkillMinGroup[] = {3, 4};  // enemies under the circle: skill 1, skill 2
constexpr int kStragglers = 3;         // so few enemies left of a whole wave are shot at one by one

// Where the map is free of the HUD: drops and unit taps must land here.
constexpr double kFieldLeft = 20, kFieldRight = 780, kFieldBottom = 125, kFieldTop = 390;

std::string fmt2(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string fmt4(double a, double b, double c, double d) {
    char text[128];
    std::snprintf(text, sizeof text, "drag %.2f %.2f %.2f %.2f 10", a, b, c, d);
    return text;
}

std::pair<int, int> key(const Vec2& tile) {
    return {static_cast<int>(std::lround(tile[0])), static_cast<int>(std::lround(tile[1]))};
}

double dist(const Vec2& a, const Vec2& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

const UnitView* general(const BattleView& v) {
    for (const UnitView& u : v.mine) {
        if (u.type == 2) return &u;
    }
    return nullptr;
}

const IconView* icon(const BattleView& v, const char* kind, int id) {
    for (const IconView& i : v.icons) {
        if (i.kind == kind && (id < 0 || i.id == id)) return &i;
    }
    return nullptr;
}

int countOf(const BattleView& v, int type) {
    return static_cast<int>(std::count_if(v.mine.begin(), v.mine.end(), [&](const UnitView& u) {
        return u.type == type && u.state != 100;
    }));
}

bool inField(const Vec2& p, double left, double right, double bottom, double top) {
    return p[0] >= left && p[0] <= right && p[1] >= bottom && p[1] <= top;
}

}  // namespace

namespace {

const std::pair<Strategy, const char*> kStrategyNames[] = {
    {Strategy::None, "none"}, {Strategy::Greedy, "greedy"}, {Strategy::Novice, "novice"}};

}  // namespace

const char* strategyName(Strategy s) {
    for (const auto& [strategy, name] : kStrategyNames) {
        if (strategy == s) return name;
    }
    return "?";
}

bool parseStrategy(const std::string& text, Strategy& out) {
    for (const auto& [strategy, name] : kStrategyNames) {
        if (text == name) {
            out = strategy;
            return true;
        }
    }
    return false;
}

BattlePlayer::BattlePlayer(GameSession& session, Strategy strategy)
    : s_(session), nav_(session), strategy_(strategy) {}

// [SECTION] Set-up

// The mine as the game holds it: what each level pays and how long each
// upgrade's extra pay takes to earn back its price.
static void measureMine(const ModelView& m, BattleResult& r) {
    r.minePay = m.minePay;
    const int prices[2] = {m.mineLv2, m.mineLv3};
    for (std::size_t i = 0; i < 2; ++i) {
        const int extra = m.minePay[i + 1] - m.minePay[i];
        r.mineRepay[i] = extra > 0 ? std::ceil(static_cast<double>(prices[i]) / extra) * m.mineEvery : -1;
    }
}

// The control panel: zoom out once (more of the map shows) and the fastest
// speed, then the panel closes again.
bool BattlePlayer::setUp() {
    if (!nav_.tapFrameIfShown("game-menu-en.png")) return s_.failed() ? false : s_.fail("no battle menu button");
    if (!s_.send("frames 10")) return false;
    for (const char* button : {"game-small.png", "game-fast.png", "game-fast2.png"}) {
        if (!nav_.tapFrameIfShown(button) && s_.failed()) return false;
        if (!s_.send("frames 5")) return false;
    }
    return nav_.tapFrameIfShown("game-menu-en.png") && s_.send("frames 10");
}

// The unit menu closes by a tap off its four buttons inside its range ring
// (on a part of the ring the HUD does not cover), or by a tap on a locked
// button; the pause menu by its continue button; the back key does neither.
bool BattlePlayer::closeDialog(const std::string& dialog) {
    if (dialog != "unitMenu") {
        if (nav_.tapFrameIfShown("common-continue-en.png")) return s_.send("frames 2");
        return s_.failed() ? false : s_.fail("the " + dialog + " dialog has no continue button");
    }
    std::vector<SceneNode> nodes;
    return s_.touchable(nodes) && closeUnitMenu(nodes);
}

// Closes the open unit menu with the nodes a `dump touchable` showed of it.
bool BattlePlayer::closeUnitMenu(const std::vector<SceneNode>& nodes) {
    // The ring is a picture, not a button: the whole scene shows it. It is
    // sized by the unit's range: a gold mine's has no size.
    std::vector<SceneNode> scene;
    if (!s_.scene(scene)) return false;
    const SceneNode* ring = nullptr;
    for (const SceneNode& n : scene) {
        if (n.visible && n.frame == "game-circle.png") ring = &n;
    }
    auto onButton = [&](const Vec2& p) {
        for (const SceneNode& n : nodes) {
            if (n.visible && !n.frame.empty() && p[0] >= n.box[0] && p[0] <= n.box[0] + n.box[2] &&
                p[1] >= n.box[1] && p[1] <= n.box[1] + n.box[3])
                return true;
        }
        return false;
    };
    std::vector<Vec2> spots;
    if (ring && ring->box[2] > 20) {
        const Vec2 c = ring->centre();
        const double r = std::min(ring->box[2], ring->box[3]) * 0.3;
        for (const Vec2& p : {c, Vec2{c[0] - r, c[1] + r}, Vec2{c[0] + r, c[1] + r}, Vec2{c[0] - r, c[1] - r},
                              Vec2{c[0] + r, c[1] - r}}) {
            if (!onButton(p)) spots.push_back(p);
        }
    }
    // A locked or used-up button closes the menu too; a gold mine's menu
    // whose buttons all work is left by its shield, the cheapest of them.
    for (const char* locked : {"game-uplocking.png", "game-upmax.png", "game-repairlocking.png",
                               "game-protectionlocking.png", "game-protection.png"}) {
        if (const SceneNode* b = findTouchable(nodes, locked)) spots.push_back(b->centre());
    }
    for (const Vec2& p : spots) {
        if (!inField(p, kFieldLeft, kFieldRight, kFieldBottom, 470)) continue;
        return s_.send(fmt2("tap %.2f %.2f", p[0], p[1])) && s_.send("frames 2");
    }
    return s_.fail("the unit menu shows no ring or locked button to close it on the screen");
}

// [SECTION] Watching

void BattlePlayer::observe(const BattleView& v) {
    const BattleHeader& h = v.header;
    r_.battleTime = h.battleTime;
    r_.waves = h.waves;
    r_.waveReached = std::max(r_.waveReached, h.wave + 1);
    r_.unitsLost = h.killSoldierNum;
    int troop = 0;
    for (const TroopView& t : v.troops) {
        int& seen = spawned_[h.wave][troop++];
        seen = std::max(seen, t.genCount);
    }
    const UnitView* g = general(v);
    int generalIndex = -1;
    if (g) {
        r_.generalMaxHp = std::max(r_.generalMaxHp, g->maxHp);
        r_.generalMinHp = std::min(r_.generalMinHp, std::max(0.0, g->hp));
        generalIndex = g->index;
    } else {
        r_.generalMinHp = 0;
    }
    int atGeneral = 0;
    for (const UnitView& e : v.enemies) {
        if (e.state == 100) continue;
        heat_[key(e.tile)] += 1;
        if (e.target && *e.target == generalIndex) ++atGeneral;
    }
    r_.leaked += std::max(0, atGeneral - atGeneral_);
    atGeneral_ = atGeneral;
    lastGold_ = h.gold;
}

// How much of the enemies' walking a soldier on `tile` would reach: the
// sightings within its cover, nearer ones counting more. A point out of
// reach of every sighting still scores by how near the nearest one is, so
// spare gold fills the far points too.
double BattlePlayer::coverage(const Vec2& tile) const {
    double score = 0;
    double nearest = 1e9;
    for (const auto& [t, n] : heat_) {
        const double d = std::hypot(t.first - tile[0], t.second - tile[1]);
        nearest = std::min(nearest, d);
        if (d <= kCoverTiles) score += n * (1.0 - d / (kCoverTiles * 2));
    }
    return score + 1.0 / (1.0 + nearest);
}

// Screen points per map pixel, from two placement points.
double BattlePlayer::zoom(const BattleView& v) const {
    for (std::size_t i = 1; i < v.points.size(); ++i) {
        const double tiles = dist(v.points[0].tile, v.points[i].tile);
        if (tiles > 0.5) return dist(v.points[0].screen, v.points[i].screen) / (tiles * kTileSize);
    }
    return 1;
}

// [SECTION] The loop

// AUTOPLAY_SHOTS=DIR: a screenshot every minute of battle, to look at how
// the player does.
bool BattlePlayer::takeShot(const BattleView& v) {
    static const char* const dir = std::getenv("AUTOPLAY_SHOTS");
    if (!dir || !*dir || v.header.battleTime < nextShot_) return true;
    nextShot_ = v.header.battleTime + 60;
    char name[512];
    std::snprintf(name, sizeof name, "screenshot %s/level%d-d%d-%s-%04d.png", dir, v.header.level,
                  v.header.difficulty, strategyName(strategy_), static_cast<int>(v.header.battleTime));
    return s_.send(name);
}

bool BattlePlayer::play(BattleResult& result) {
    r_ = result;
    r_.generalMinHp = 1e18;
    if (!s_.model(prices_)) return false;
    measureMine(prices_, r_);
    bool ready = false;
    bool first = true;
    int setUpTries = 0;
    int movesThisTick = 0;
    for (;;) {
        BattleView v;
        if (!s_.battle(v)) return false;
        if (!v.battle) return s_.fail("the battle ended without a result dialog");
        if (first) {
            r_.goldStart = v.header.gold;
            first = false;
        }
        observe(v);
        if (!takeShot(v)) return false;
        if (v.header.battleTime > kMaxBattleSeconds) return s_.fail("the battle did not end in two hours");
        const std::string& dialog = v.header.dialog;
        if (dialog == "levelEnd") {
            bool over = false;
            if (!handleEnd(v, over)) return false;
            if (over) break;
            continue;
        }
        if (dialog == "drama") {
            if (!s_.send("tap 400 240")) return false;
            continue;
        }
        if (dialog == "unitMenu" || dialog == "setup") {
            if (!closeDialog(dialog)) return false;
            continue;
        }
        // The first wave's story opens a moment after the start; the panel
        // waits for it. The set-up is checked by what the header shows.
        if (!ready && dialog.empty() && v.header.gameState == 1 && v.header.battleTime >= kSetUpAfter) {
            ready = v.header.gameSpeed == 3;
            if (!ready && ++setUpTries > 3) return s_.fail("the battle's speed could not be set to 3");
            if (!ready && !setUp()) return false;
            if (!ready) continue;
        }
        if (ready && dialog.empty() && !v.header.isLevelOver && strategy_ != Strategy::None) {
            bool acted = false;
            if (!(strategy_ == Strategy::Greedy ? act(v, acted) : placeNovice(v, acted))) return false;
            // Another move at once while there is something to do.
            if (acted && ++movesThisTick < kMovesPerTick) continue;
        }
        movesThisTick = 0;
        if (!s_.send("frames " + std::to_string(kTickFrames))) return false;
    }
    int spawned = 0;
    for (const auto& [wave, troops] : spawned_) {
        for (const auto& [troop, n] : troops) spawned += n;
    }
    r_.killed = spawned;  // corrected below by what is still on the field
    result = r_;
    return true;
}

// The result dialog: a defeat is revived when the greedy player has the
// diamonds, otherwise the result is read off the dialog.
bool BattlePlayer::handleEnd(const BattleView& v, bool& over) {
    over = false;
    const bool won = v.header.levelState == 1;
    if (!won && strategy_ == Strategy::Greedy && r_.revives < kMaxRevives && v.header.diamond >= kReviveDiamonds) {
        if (nav_.tapFrameIfShown("game-tomb-en.png") || nav_.tapFrameIfShown("game-tomb.png")) {
            if (!s_.send("frames 10")) return false;
            if (nav_.tapFrameIfShown("game-sure-en.png") || nav_.tapFrameIfShown("game-sure.png")) {
                r_.revives += 1;
                atGeneral_ = 0;
                return s_.send("frames 10");
            }
        }
        if (s_.failed()) return false;
    }
    r_.won = won;
    r_.stars = nav_.countShown("level-star.png");
    r_.crown = nav_.countShown("game-crown.png") > 0;
    if (s_.failed()) return false;
    int alive = 0;
    for (const UnitView& e : v.enemies) alive += e.state != 100 ? 1 : 0;
    int spawned = 0;
    for (const auto& [wave, troops] : spawned_) {
        for (const auto& [troop, n] : troops) spawned += n;
    }
    r_.killed = std::max(0, spawned - alive);
    r_.goldEarned = v.header.gold - r_.goldStart + r_.goldSpent;
    over = true;
    return true;
}

// [SECTION] The greedy player's moves

bool BattlePlayer::act(const BattleView& v, bool& acted) {
    acted = false;
    stale_ = false;
    if (!fireSkills(v, acted)) return false;
    if (acted) return true;
    // One soldier before the first mine: the first enemies must meet someone.
    const bool haveSoldier = countOf(v, 1) > 0;
    if (haveSoldier && !placeMine(v, acted)) return false;
    if (!acted && !stale_ && !placeSoldier(v, acted)) return false;
    if (!acted && !stale_ && !haveSoldier && !placeMine(v, acted)) return false;
    if (!acted && !stale_ && !upgradeOrRepair(v, acted)) return false;
    acted = acted || stale_;
    return true;
}

bool BattlePlayer::fireSkills(const BattleView& v, bool& acted) {
    const double z = zoom(v);
    const UnitView* g = general(v);
    // The wave has come whole and a few enemies are left: they may hold on
    // out of the soldiers' reach, so any of them is worth a skill.
    bool spawned = true;
    for (const TroopView& t : v.troops) spawned = spawned && t.genCount >= t.count;
    const int alive = static_cast<int>(
        std::count_if(v.enemies.begin(), v.enemies.end(), [](const UnitView& e) { return e.state != 100; }));
    const bool stragglers = spawned && alive <= kStragglers;
    for (const IconView& skill : v.icons) {
        if (skill.kind != "skill" || skill.cooldown < 100 || skill.opacity < 255) continue;
        const double radius = prices_.skillRadius.count(skill.id) ? prices_.skillRadius[skill.id] * z : 60;
        int best = 0;
        Vec2 at{};
        bool threat = false;
        for (const UnitView& e : v.enemies) {
            if (e.state == 100 || e.screen[1] - kHudLift < 1 || !inField(e.screen, 0, 800, 0, 480)) continue;
            int n = 0;
            for (const UnitView& o : v.enemies) n += (o.state != 100 && dist(o.screen, e.screen) <= radius) ? 1 : 0;
            if (n > best) {
                best = n;
                at = e.screen;
                threat = g && e.target && *e.target == g->index;
            }
        }
        const int need = kSkillMinGroup[std::clamp(skill.id, 1, 2) - 1];
        if (best == 0 || (best < need && !threat && !stragglers)) continue;
        if (!s_.send(fmt4(skill.screen[0], skill.screen[1], at[0], at[1] - kHudLift))) return false;
        acted = true;
        return true;
    }
    return true;
}

// Pans the map (a drag on the field) until `screen` lies in the given band,
// and reads the battle again. The drag starts and ends away from every
// point and unit: a finger lifting on one opens its unit menu. False when
// the session failed.
bool BattlePlayer::bringIntoView(const BattleView& v, Vec2 screen, double left, double right, double bottom,
                                 double top, BattleView& after) {
    const double dx = std::clamp((left + right) / 2 - screen[0], -300.0, 300.0);
    const double dy = std::clamp((bottom + top) / 2 - screen[1], -150.0, 150.0);
    // A drag that does not move the map (it is at its edge) is a tap where
    // the finger lifts, and a tap this near a taken point opens its menu.
    const double reach = kPointReach * zoom(v) + 12;
    auto clear = [&](const Vec2& p) {
        if (!inField(p, kPanLeft, kPanRight, kFieldBottom + 20, kFieldTop - 20)) return false;
        for (const PointView& q : v.points) {
            if (dist(q.screen, p) < reach) return false;
        }
        return true;
    };
    for (double y = 150; y <= 370; y += 20) {
        for (double x = kPanLeft; x <= kPanRight; x += 20) {
            const Vec2 from{x, y}, to{x + dx, y + dy};
            if (!clear(from) || !clear(to)) continue;
            if (!s_.send(fmt4(from[0], from[1], to[0], to[1])) || !s_.send("frames 2") || !s_.battle(after))
                return false;
            stale_ = true;  // every screen position read before the pan is off now
            if (after.header.dialog == "unitMenu" && (!closeDialog("unitMenu") || !s_.battle(after))) return false;
            return true;
        }
    }
    after = v;
    return true;
}

// The point on `tile` in the view, or null.
// A dialog opened or the battle ended while a move was under way: the
// move stops, no other move of this tick follows (they would act on what
// the screen showed before), and the main loop deals with it.
bool BattlePlayer::interrupted(const BattleView& v) {
    const bool stop = !v.header.dialog.empty() || v.header.isLevelOver;
    stale_ = stale_ || stop;
    return stop;
}

static const PointView* pointAt(const BattleView& v, std::pair<int, int> tile) {
    for (const PointView& p : v.points) {
        if (key(p.tile) == tile) return &p;
    }
    return nullptr;
}

bool BattlePlayer::blocked(const Vec2& tile, double now) const {
    const auto it = blockedUntil_.find(key(tile));
    return it != blockedUntil_.end() && now < it->second;
}

// Brings the free point on `tile` where a drop can reach it; null (and the
// point left alone for a while) when the map does not pan so far.
bool BattlePlayer::reachPoint(const BattleView& v, std::pair<int, int> tile, BattleView& now, const PointView*& point) {
    now = v;
    point = pointAt(now, tile);
    auto reachable = [](const PointView* p) {
        return p && p->drop && inField(p->screen, kFieldLeft, kFieldRight, kFieldBottom, kFieldTop);
    };
    if (point && !reachable(point)) {
        if (!bringIntoView(v, point->screen, 150, 650, 200, 330, now)) return false;
        point = interrupted(now) ? nullptr : pointAt(now, tile);
        if (!point) return true;
    }
    if (!reachable(point)) {
        blockedUntil_[tile] = v.header.battleTime + kBlockSeconds;
        point = nullptr;
    }
    return true;
}

// The free point of `kind` (1 soldier, 2 building) nearest the general and
// not left alone for now; null when there is none.
const PointView* BattlePlayer::nearGeneral(const BattleView& v, int kind) const {
    const UnitView* g = general(v);
    const PointView* best = nullptr;
    for (const PointView& p : v.points) {
        if (p.kind != kind || blocked(p.tile, v.header.battleTime)) continue;
        if (!best || (g && dist(p.tile, g->tile) < dist(best->tile, g->tile))) best = &p;
    }
    return best;
}

bool BattlePlayer::placeMine(const BattleView& v, bool& acted) {
    const IconView* mine = icon(v, "resource", -1);
    if (minesFull_ || !mine || mine->opacity < 255 || v.header.gold < prices_.mine) return true;
    // Mines sit best by the general, away from the fighting.
    const PointView* best = nearGeneral(v, 2);
    if (!best) return true;
    BattleView now;
    const PointView* point = nullptr;
    if (!reachPoint(v, key(best->tile), now, point)) return false;
    if (!point) return true;
    const int before = countOf(now, 3);
    const IconView* m = icon(now, "resource", -1);
    if (!m) return true;
    if (!s_.send(fmt4(m->screen[0], m->screen[1], (*point->drop)[0], (*point->drop)[1])) || !s_.send("frames 2"))
        return false;
    BattleView after;
    if (!s_.battle(after)) return false;
    if (countOf(after, 3) > before) {
        r_.goldSpent += prices_.mine;
    } else {
        minesFull_ = true;  // the level allows no more
    }
    acted = true;
    return true;
}

bool BattlePlayer::placeSoldier(const BattleView& v, bool& acted) {
    if (heat_.empty()) return true;  // no enemy seen yet: no way of knowing where they walk
    // The dearest type the gold buys.
    const IconView* type = nullptr;
    for (const IconView& i : v.icons) {
        if (i.kind != "soldier" || i.opacity < 255 || !prices_.place.count(i.id)) continue;
        if (prices_.place[i.id] > v.header.gold) continue;
        if (!type || prices_.place[i.id] > prices_.place[type->id]) type = &i;
    }
    if (!type) return true;
    const PointView* best = nullptr;
    double bestScore = 0;
    for (const PointView& p : v.points) {
        if (p.kind != 1 || blocked(p.tile, v.header.battleTime)) continue;
        const double score = coverage(p.tile);
        if (score > bestScore) {
            best = &p;
            bestScore = score;
        }
    }
    if (!best) return true;
    return dropSoldier(v, type->id, key(best->tile), acted);
}

// The newcomer's soldier: the next of the three cheapest types while fewer
// than three stand, then the cheapest; it waits for the gold rather than
// buy another type. The point is the free one nearest the general.
bool BattlePlayer::placeNovice(const BattleView& v, bool& acted) {
    acted = false;
    stale_ = false;
    std::vector<const IconView*> types;
    for (const IconView& i : v.icons) {
        if (i.kind == "soldier" && prices_.place.count(i.id)) types.push_back(&i);
    }
    std::sort(types.begin(), types.end(), [&](const IconView* a, const IconView* b) {
        return std::pair(prices_.place[a->id], a->id) < std::pair(prices_.place[b->id], b->id);
    });
    if (types.empty()) return true;
    const std::size_t placed = static_cast<std::size_t>(novicePlaced_);
    const std::size_t pick = placed < std::min<std::size_t>(3, types.size()) ? placed : 0;
    const IconView* type = types[pick];
    if (type->opacity < 255 || prices_.place[type->id] > v.header.gold) return true;
    const PointView* best = nearGeneral(v, 1);
    if (!best) return true;
    const int before = r_.goldSpent;
    if (!dropSoldier(v, type->id, key(best->tile), acted)) return false;
    novicePlaced_ += r_.goldSpent > before ? 1 : 0;
    acted = acted || stale_;
    return true;
}

// Drags the soldier icon of `typeId` onto the free point on `where`; a
// drop that places no one leaves the point alone for a while.
bool BattlePlayer::dropSoldier(const BattleView& v, int typeId, std::pair<int, int> where, bool& acted) {
    BattleView now;
    const PointView* point = nullptr;
    if (!reachPoint(v, where, now, point)) return false;
    if (!point) return true;
    const IconView* t = icon(now, "soldier", typeId);
    if (!t) return true;
    const int before = countOf(now, 1);
    if (!s_.send(fmt4(t->screen[0], t->screen[1], (*point->drop)[0], (*point->drop)[1])) || !s_.send("frames 2"))
        return false;
    BattleView after;
    if (!s_.battle(after)) return false;
    if (countOf(after, 1) > before) r_.goldSpent += prices_.place[typeId];
    else blockedUntil_[where] = v.header.battleTime + kBlockSeconds;
    acted = true;
    return true;
}

// Opens the unit's menu (the battle freezes), taps `button` if it shows and
// closes the menu otherwise. `spent` is the gold the tap took.
bool BattlePlayer::useUnitMenu(const UnitView& unit, const char* button, int& spent) {
    spent = 0;
    BattleView before;
    if (!s_.send(fmt2("tap %.2f %.2f", unit.screen[0], unit.screen[1])) || !s_.send("frames 2") ||
        !s_.battle(before))
        return false;
    if (before.header.dialog != "unitMenu") return true;
    // One look at the menu serves both the button and, if the menu stays
    // open, its closing (the battle is frozen, nothing moves).
    std::vector<SceneNode> nodes;
    if (!s_.touchable(nodes)) return false;
    const SceneNode* found = findTouchable(nodes, button);
    if (!found) return closeUnitMenu(nodes);
    BattleView after;
    if (!s_.send(fmt2("tap %.2f %.2f", found->centre()[0], found->centre()[1])) || !s_.send("frames 2") ||
        !s_.battle(after))
        return false;
    spent = std::max(0, before.header.gold - after.header.gold);
    if (after.header.dialog == "unitMenu") return closeUnitMenu(nodes);
    return true;
}

bool BattlePlayer::upgradeOrRepair(const BattleView& v, bool& acted) {
    const UnitView* repair = nullptr;
    const UnitView* upgrade = nullptr;
    double upgradeScore = -1;
    for (const UnitView& u : v.mine) {
        if (u.type != 1 || u.state == 100 || blocked(u.tile, v.header.battleTime)) continue;
        const auto last = repairedAt_.find(key(u.tile));
        const bool resting = last != repairedAt_.end() && v.header.battleTime - last->second < kRepairEvery;
        if (!repair && !resting && u.hp < u.maxHp * kRepairBelow) repair = &u;
        if (u.level >= 3) continue;
        const int price = u.level == 1 ? prices_.lv2[u.typeId] : prices_.lv3[u.typeId];
        const double score = coverage(u.tile);
        if (price <= v.header.gold && score > upgradeScore) {
            upgrade = &u;
            upgradeScore = score;
        }
    }
    const UnitView* unit = repair ? repair : upgrade;
    if (!unit) return true;
    const char* button = repair ? "game-repair.png" : "game-up.png";
    const std::pair<int, int> where = key(unit->tile);
    // The menu's buttons lie 80 points round the unit: keep it clear of the HUD.
    BattleView now = v;
    const UnitView* target = unit;
    if (!inField(unit->screen, 110, 690, 140, 300)) {
        if (!bringIntoView(v, unit->screen, 150, 650, 170, 280, now)) return false;
        if (interrupted(now)) return true;
        target = nullptr;
        for (const UnitView& u : now.mine) {
            if (u.type == 1 && key(u.tile) == where) target = &u;
        }
        if (!target || !inField(target->screen, 110, 690, 140, 300)) {
            blockedUntil_[where] = v.header.battleTime + kBlockSeconds;  // try it again later
            return true;
        }
    }
    int spent = 0;
    if (!useUnitMenu(*target, button, spent)) return false;
    r_.goldSpent += spent;
    if (repair) repairedAt_[where] = v.header.battleTime;
    acted = true;
    return true;
}

}  // namespace autoplay
