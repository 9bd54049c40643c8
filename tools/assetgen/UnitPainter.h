// The unit pictures: run and attack sheets (4 x 4 grids, columns = frames,
// rows = facing), attack-effect strips (4 frames), the money building's
// one-row work strip, portraits and the skill effects (3 x 3).
//
// Row order of the sheets (what the battle expects):
//   soldiers:     row 0 up-right, 1 up-left, 2 down-right, 3 down-left
//   other units:  row 0 up, 1 down, 2 left, 3 right
// Projectiles are drawn pointing right; the battle mirrors and turns them.
#pragma once

#include "Canvas.h"
#include "Recipe.h"

namespace assetgen {

enum class UnitPose { Run, Attack };

class UnitPainter {
public:
    static constexpr int kCell = 64;

    // 4 x 4 sheet; `soldierRows` chooses the diagonal row order; `level`
    // (1..3) adds the upgrade trim of soldier attack sheets.
    [[nodiscard]] Canvas sheet(const UnitLook& look, UnitPose pose, bool soldierRows, int level) const;
    // 4 frames of 32 x 32: the projectile, then its hit.
    [[nodiscard]] Canvas attackEffect(const UnitLook& look) const;
    // The money building: 4 frames of 64 x 64 in one row.
    [[nodiscard]] Canvas workStrip(const UnitLook& look) const;
    // A portrait of w x h: the unit facing the viewer on a framed backdrop.
    [[nodiscard]] Canvas portrait(const UnitLook& look, int w, int h, bool framed) const;
    // The application's icon, size x size: the unit on a stone shield.
    [[nodiscard]] Canvas appIcon(const UnitLook& look, int size) const;
    // 3 x 3 frames of 96 x 96, in the order the battle plays them (down
    // each column, columns left to right).
    [[nodiscard]] Canvas skillEffect(const std::string& key) const;

    // One figure: feet at (cx, groundY), `scale` 1 = a 64-pixel cell.
    void drawUnit(Canvas& c, const UnitLook& look, float cx, float groundY, float scale, float dirX, float dirY,
                  UnitPose pose, float phase, int level) const;

private:
    void drawHumanoid(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy, UnitPose pose,
                      float phase, int level) const;
    void drawBeast(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy, UnitPose pose,
                   float phase) const;
    void drawDragon(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy, UnitPose pose,
                    float phase) const;
    void drawMachine(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy, UnitPose pose,
                     float phase) const;
    void drawMine(Canvas& c, const UnitLook& look, float cx, float gy, float s, float phase) const;
    void drawWeapon(Canvas& c, const std::string& weapon, float hx, float hy, float angle, float s, UnitPose pose,
                    float phase) const;
};

}  // namespace assetgen
