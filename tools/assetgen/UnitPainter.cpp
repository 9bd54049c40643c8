/*
 * Paints figures out of plain circles, polygons and lines, and assembles them into animation
 * sheets, strips, portraits, icons and effect frames. The sheet, strip, portrait and icon methods
 * each draw a figure through drawUnit, which scales it and picks one body routine by the look's
 * body name. A figure is placed by its centre cx and ground line gy, with y growing downward, so
 * negative dy faces away from the viewer. phase runs from 0 up to 1 through one animation cycle
 * and is the only source of motion, so equal arguments give equal pictures. Within a routine the
 * order of calls is the depth order, because later shapes cover earlier ones.
 */
#include "UnitPainter.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kSkin{236, 196, 160, 255};
const Rgba kDark{25, 20, 15, 255};
const Rgba kSteel{200, 205, 215, 255};
const Rgba kWood{120, 80, 40, 255};
const Rgba kGoldTrim{245, 197, 24, 255};

// A facing in screen axes: x to the right, y downward. The rows below are picked by index, so
// reordering a table changes which direction each sheet row shows.
struct Dir {
    float x;
    float y;
};

// Facing of each sheet row.
constexpr Dir kSoldierRows[4] = {{0.7f, -0.7f}, {-0.7f, -0.7f}, {0.7f, 0.7f}, {-0.7f, 0.7f}};
// Rows are up, down, left and right. The exact zeros matter, since the body routines compare dx
// with 0 to tell a straight front view from a turned one.
constexpr Dir kOtherRows[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

// The skeleton test comes first, so a skeleton keeps its bone colour whatever headgear it has.
// Eared figures, orcs and trolls get a shade of their own body colour instead of the common skin
// tone.
Rgba skinFor(const UnitLook& look) {
    if (look.key == "skeleton") return Rgba{235, 230, 210, 255};
    if (look.headgear == "ears" || look.key == "orc" || look.key == "troll") return look.color.shade(0.25f);
    return kSkin;
}

}  // namespace

// Draws the weapon in a frame of its own, with the hand (hx, hy) as origin and angle giving the
// direction it points. A name that matches no branch, such as "rock", draws nothing.
void UnitPainter::drawWeapon(Canvas& c, const std::string& weapon, float hx, float hy, float angle, float s,
                             UnitPose pose, float phase) const {
    float ca = std::cos(angle), sa = std::sin(angle);
    // Turns a distance along the weapon and one across it into canvas coordinates. It expects
    // distances already multiplied by s; at angle 0, along is right and across is down.
    auto at = [&](float along, float across) { return Vec2{hx + ca * along - sa * across, hy + sa * along + ca * across}; };
    // Unlike at, seg takes unscaled lengths and thickness and multiplies by s itself. With s =
    // 1.3, seg(2, 20, ...) runs from 2.6 to 26 pixels in front of the hand. Passing it values
    // already scaled would apply s twice.
    auto seg = [&](float a0, float a1, float thick, Rgba col) {
        Vec2 p0 = at(a0 * s, 0), p1 = at(a1 * s, 0);
        c.line(p0.x, p0.y, p1.x, p1.y, thick * s, col);
    };
    if (weapon == "sword") {
        seg(-3, 2, 3, kWood);
        Vec2 g0 = at(2 * s, -4 * s), g1 = at(2 * s, 4 * s);
        c.line(g0.x, g0.y, g1.x, g1.y, 2.5f * s, kGoldTrim);
        seg(2, 20, 3.5f, kSteel);
    } else if (weapon == "spear") {
        seg(-12, 20, 2.5f, kWood);
        c.fillPolygon({at(20 * s, -3 * s), at(28 * s, 0), at(20 * s, 3 * s)}, kSteel);
    } else if (weapon == "axe") {
        seg(-4, 16, 3, kWood);
        c.fillPolygon({at(10 * s, 0), at(13 * s, -8 * s), at(19 * s, -8 * s), at(17 * s, 0)}, kSteel);
    } else if (weapon == "hammer") {
        seg(-4, 16, 3.5f, kWood);
        Vec2 a = at(13 * s, -6 * s), b = at(21 * s, 6 * s);
        c.line((a.x + b.x) / 2 - ca * 0, (a.y + b.y) / 2, (a.x + b.x) / 2, (a.y + b.y) / 2, 0.1f, kSteel);
        c.fillPolygon({at(13 * s, -6 * s), at(21 * s, -6 * s), at(21 * s, 6 * s), at(13 * s, 6 * s)}, Rgba{130, 130, 140, 255});
    } else if (weapon == "bow" || weapon == "crossbow") {
        // The string is held back for the first 60% of an attack. In a four-column sheet that
        // means phases 0, 0.25 and 0.5, with the shot gone at 0.75.
        bool drawn = pose == UnitPose::Attack && phase < 0.6f;
        if (weapon == "crossbow") {
            seg(-2, 12, 4, kWood);
            Vec2 a = at(10 * s, -8 * s), b = at(10 * s, 8 * s);
            c.line(a.x, a.y, b.x, b.y, 2.5f * s, Rgba{80, 60, 40, 255});
        } else {
            std::vector<Vec2> arc;
            for (int i = 0; i <= 10; ++i) {
                // t goes from -1 to 1 over eleven points. The limb tips lie 4 units ahead of the
                // hand and the middle 9, which bends the bow away from the archer.
                float t = -1 + i * 0.2f;
                arc.push_back(at((4 + 5 * (1 - t * t)) * s, t * 11 * s));
            }
            for (std::size_t i = 1; i < arc.size(); ++i) c.line(arc[i - 1].x, arc[i - 1].y, arc[i].x, arc[i].y, 2.5f * s, kWood);
            // At rest the string's middle is at 4, level with the limb tips, so the string is
            // straight. When drawn it moves to -3, behind the hand.
            Vec2 top = arc.front(), bot = arc.back(), mid = at((drawn ? -3.0f : 4.0f) * s, 0);
            c.line(top.x, top.y, mid.x, mid.y, 0.8f * s, kSteel);
            c.line(bot.x, bot.y, mid.x, mid.y, 0.8f * s, kSteel);
        }
        // The bolt or arrow is drawn last so that it lies over the bow, and it disappears once the
        // shot is released.
        if (drawn) seg(-3, 14, 1.6f, Rgba{230, 220, 200, 255});
    } else if (weapon == "staff" || weapon == "fire") {
        seg(-10, 14, 2.5f, kWood);
        Vec2 tip = at(15 * s, 0);
        Rgba glow = weapon == "fire" ? Rgba{255, 120, 30, 255} : Rgba{120, 200, 255, 255};
        // In an attack the orb swells from 4.5 to 7 units at phase 0.5 and shrinks again; in other
        // poses it stays at 3.5.
        float r = (pose == UnitPose::Attack ? 4.5f + 2.5f * std::sin(phase * kPi) : 3.5f) * s;
        // The translucent halo has to come before the solid orb, or it would tint it.
        c.fillCircle(tip.x, tip.y, r + 2 * s, glow.withAlpha(90));
        c.fillCircle(tip.x, tip.y, r, glow);
    } else if (weapon == "claws") {
        for (int i = -1; i <= 1; ++i) seg(0, 5, 1.5f, kDark), (void)i;
    } else if (weapon == "pick") {
        seg(-4, 12, 2.5f, kWood);
        c.fillPolygon({at(11 * s, -8 * s), at(14 * s, 0), at(11 * s, 8 * s), at(12 * s, 0)}, kSteel);
    }
}

// Draws two-legged figures from back to front: shadow, legs, torso, head, headgear, then shield.
// The weapon's place in that order depends on the facing. Level changes only the trim on the torso
// here.
void UnitPainter::drawHumanoid(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy,
                               UnitPose pose, float phase, int level) const {
    const Rgba body = look.color;
    const Rgba skin = skinFor(look);
    const bool giant = look.body == "giant";
    const float bw = (giant ? 15.0f : 10.0f) * s;  // half body width
    // Over sheet phases 0, 0.25, 0.5 and 0.75 step is 0, 4, 0 and -4 units, so the legs swap
    // places. bob uses the absolute value and therefore lifts the body twice per cycle, once for
    // each stride.
    const float step = pose == UnitPose::Run ? std::sin(phase * 2 * kPi) * 4 * s : 0;
    const float bob = pose == UnitPose::Run ? std::fabs(std::sin(phase * 2 * kPi)) * 1.5f * s : 0;
    // The threshold catches the diagonal back rows (dy = -0.7) as well as straight up, while a
    // pure side view with dy = 0 still counts as facing the viewer.
    const bool away = dy < -0.3f;
    const float side = dx;  // -1 .. 1

    c.fillEllipse(cx, gy, bw * 1.3f, 4 * s, Rgba{0, 0, 0, 80});
    // legs
    Rgba legc = body.shade(-0.45f);
    // The comparisons act as switches: a figure turned sideways moves its legs horizontally by 0.3
    // of step, one seen from front or back moves them vertically by half of it. The next leg uses
    // opposite signs, which makes the two alternate.
    c.fillRoundRect(cx - bw * 0.7f + step * 0.3f * (side != 0), gy - 13 * s - step * (side == 0 ? 0.5f : 0), 6 * s, 13 * s, 2 * s, legc);
    c.fillRoundRect(cx + bw * 0.7f - 6 * s - step * 0.3f * (side != 0), gy - 13 * s + step * (side == 0 ? 0.5f : 0), 6 * s, 13 * s, 2 * s, legc);
    // This is the lower edge of the torso, not its upper one: the torso extends upward from here
    // by bodyH, so shoulders and head are measured from top - bodyH.
    float top = gy - 12 * s - bob;
    float bodyH = (giant ? 22.0f : 17.0f) * s;
    // arm / weapon placement: the weapon hand is on the facing side
    float handX = cx + (std::fabs(side) > 0.1f ? side * bw * 1.1f : bw * 1.05f);
    float handY = top - bodyH * 0.45f;
    // atan2 on screen axes gives the same downward-positive angle that drawWeapon uses, so facing
    // down is +pi/2.
    float aim = std::atan2(dy, dx);
    float swing = 0;
    if (pose == UnitPose::Attack) {
        bool ranged = look.weapon == "bow" || look.weapon == "crossbow" || look.weapon == "staff" || look.weapon == "fire" ||
                      look.weapon == "rock";
        // Ranged weapons stay on target. Melee ones are held back, then sweep through: the offset
        // is -1.3 at phase 0, -1.2 at 0.25, -1.1 at 0.5 and 0 at 0.75. Both halves give -1.1 at
        // 0.5, so the motion has no jump there.
        swing = ranged ? 0 : (phase < 0.5f ? -1.3f + phase * 0.4f : -1.1f + (phase - 0.5f) * 4.4f);
    }
    float weaponAngle = aim + swing - (pose == UnitPose::Run ? 0.9f : 0);
    // Seen from behind, the weapon is in front of the figure and so must be painted before the
    // torso that covers it. The opposite test after the headgear handles the other facings, so
    // exactly one of the two calls runs.
    if (away) drawWeapon(c, look.weapon, handX, handY, weaponAngle, s, pose, phase);
    // body
    c.fillRoundRect(cx - bw, top - bodyH, bw * 2, bodyH, 5 * s, body.shade(-0.5f));
    // The inset of 1.5 units on each side leaves the darker shape beneath visible as a border.
    c.gradientRoundRect(cx - bw + 1.5f * s, top - bodyH + 1.5f * s, bw * 2 - 3 * s, bodyH - 3 * s, 4 * s, body.shade(0.25f), body.shade(-0.15f));
    c.fillRect(cx - bw + 1.5f * s, top - bodyH * 0.35f, bw * 2 - 3 * s, 2.5f * s, Rgba{70, 45, 25, 255});
    // Level 1 has no collar, level 2 a steel one, and level 3 or above a gold one.
    if (level >= 2) c.fillRect(cx - bw + 1.5f * s, top - bodyH + 2 * s, bw * 2 - 3 * s, 2 * s, level >= 3 ? kGoldTrim : kSteel);
    if (look.headgear == "wings") {
        // The flap follows phase in every pose, unlike the leg step, so the wings also move during
        // an attack.
        float flap = std::sin(phase * 2 * kPi) * 3 * s;
        c.fillPolygon({{cx - bw, top - bodyH * 0.8f}, {cx - bw - 12 * s, top - bodyH - 6 * s + flap}, {cx - bw - 4 * s, top - bodyH * 0.2f}}, kSteel.shade(0.3f));
        c.fillPolygon({{cx + bw, top - bodyH * 0.8f}, {cx + bw + 12 * s, top - bodyH - 6 * s + flap}, {cx + bw + 4 * s, top - bodyH * 0.2f}}, kSteel.shade(0.3f));
    }
    // head
    float hr = (giant ? 8.0f : 7.5f) * s;
    float hx = cx + side * 1.5f * s;
    // The centre is only 0.8 of a radius above the shoulders, so the head overlaps the torso and
    // no gap shows at the neck.
    float hy = top - bodyH - hr * 0.8f;
    c.fillCircle(hx, hy, hr + 1.2f * s, kDark);
    c.fillCircle(hx, hy, hr, skin);
    if (look.headgear == "ears") {
        c.fillPolygon({{hx - hr * 0.8f, hy - 2 * s}, {hx - hr * 1.9f, hy - hr * 0.9f}, {hx - hr * 0.6f, hy + 2 * s}}, skin.shade(-0.1f));
        c.fillPolygon({{hx + hr * 0.8f, hy - 2 * s}, {hx + hr * 1.9f, hy - hr * 0.9f}, {hx + hr * 0.6f, hy + 2 * s}}, skin.shade(-0.1f));
    }
    if (!away) {
        // eyes: both when facing the viewer, one toward the side in profile
        Rgba eye = look.key == "skeleton" ? kDark : look.headgear == "ears" ? Rgba{250, 220, 40, 255} : kDark;
        // The diagonal front rows (dy = 0.7) pass through the second test and show both eyes. The
        // pure left and right rows fail both tests and show one.
        if (std::fabs(side) < 0.3f || dy > 0.3f) {
            c.fillCircle(hx - 2.8f * s + side * 1.5f * s, hy + 0.5f * s, 1.4f * s, eye);
            c.fillCircle(hx + 2.8f * s + side * 1.5f * s, hy + 0.5f * s, 1.4f * s, eye);
        } else {
            c.fillCircle(hx + side * 4 * s, hy + 0.5f * s, 1.4f * s, eye);
        }
    } else {
        c.fillEllipse(hx, hy + hr * 0.2f, hr * 0.8f, hr * 0.6f, skin.shade(-0.15f));
    }
    // At most one branch runs. "ears" was dealt with before the face and matches nothing here,
    // while "wings" appears twice: the feathers behind the head earlier, and a gold cap here.
    const std::string& g = look.headgear;
    if (g == "helmet") {
        c.fillPolygon({{hx - hr - 1 * s, hy}, {hx - hr * 0.7f, hy - hr}, {hx + hr * 0.7f, hy - hr}, {hx + hr + 1 * s, hy}}, kSteel.shade(-0.1f));
        c.fillRect(hx - hr - 1 * s, hy - 1 * s, 2 * hr + 2 * s, 2.5f * s, kSteel.shade(-0.35f));
    } else if (g == "plume") {
        c.fillCircle(hx, hy - 1 * s, hr + 0.8f * s, kSteel);
        c.fillRect(hx - hr * 0.7f, hy, hr * 1.4f, 2 * s, kDark);
        // The plume shifts against the facing, so it trails behind the head; seen straight on,
        // side is 0 and it is centred.
        c.fillEllipse(hx - side * 2 * s, hy - hr - 3 * s, 3 * s, 6 * s, Rgba{200, 30, 40, 255});
    } else if (g == "hood") {
        c.fillPolygon({{hx - hr - 1.5f * s, hy + hr * 0.6f}, {hx, hy - hr - 5 * s}, {hx + hr + 1.5f * s, hy + hr * 0.6f}, {hx + hr * 0.7f, hy - hr * 0.1f}, {hx - hr * 0.7f, hy - hr * 0.1f}}, body.shade(-0.2f));
    } else if (g == "hat") {
        c.fillEllipse(hx, hy - hr * 0.6f, hr * 1.5f, 2.5f * s, body.shade(-0.3f));
        c.fillPolygon({{hx - hr * 0.8f, hy - hr * 0.6f}, {hx + side * 4 * s, hy - hr - 12 * s}, {hx + hr * 0.8f, hy - hr * 0.6f}}, body.shade(-0.3f));
        c.fillCircle(hx + side * 4 * s, hy - hr - 12 * s, 1.8f * s, kGoldTrim);
    } else if (g == "horns") {
        c.fillPolygon({{hx - hr * 0.7f, hy - hr * 0.6f}, {hx - hr * 1.6f, hy - hr * 1.6f}, {hx - hr * 0.3f, hy - hr * 0.9f}}, Rgba{240, 230, 200, 255});
        c.fillPolygon({{hx + hr * 0.7f, hy - hr * 0.6f}, {hx + hr * 1.6f, hy - hr * 1.6f}, {hx + hr * 0.3f, hy - hr * 0.9f}}, Rgba{240, 230, 200, 255});
        c.fillPolygon({{hx - hr, hy - hr * 0.2f}, {hx - hr * 0.6f, hy - hr}, {hx + hr * 0.6f, hy - hr}, {hx + hr, hy - hr * 0.2f}}, Rgba{110, 110, 120, 255});
    } else if (g == "crown") {
        c.fillPolygon({{hx - hr * 0.8f, hy - hr * 0.5f}, {hx - hr * 0.9f, hy - hr * 1.4f}, {hx - hr * 0.4f, hy - hr * 0.9f}, {hx, hy - hr * 1.6f},
                       {hx + hr * 0.4f, hy - hr * 0.9f}, {hx + hr * 0.9f, hy - hr * 1.4f}, {hx + hr * 0.8f, hy - hr * 0.5f}}, kGoldTrim);
    } else if (g == "wings") {
        c.fillPolygon({{hx - hr - 1 * s, hy}, {hx - hr * 0.7f, hy - hr}, {hx + hr * 0.7f, hy - hr}, {hx + hr + 1 * s, hy}}, kGoldTrim);
    }
    // Painted after torso and head so the weapon lies over them, but before the shield, which may
    // cover it.
    if (!away) drawWeapon(c, look.weapon, handX, handY, weaponAngle, s, pose, phase);
    // a shield on the off hand for knights and the warden
    if ((look.key == "knight" || look.key == "warden") && !away) {
        // Mirrors the choice made for the weapon hand. Facing straight down, the hand is at cx +
        // 1.05 * bw and the shield at cx - 0.9 * bw; changing one side rule without the other
        // could put both on the same side.
        float sx = cx - (std::fabs(side) > 0.1f ? side : 1) * bw * 0.9f;
        float sy = top - bodyH * 0.5f;
        c.fillPolygon({{sx - 6 * s, sy - 7 * s}, {sx + 6 * s, sy - 7 * s}, {sx + 5 * s, sy + 3 * s}, {sx, sy + 8 * s}, {sx - 5 * s, sy + 3 * s}}, kDark);
        c.fillPolygon({{sx - 5 * s, sy - 6 * s}, {sx + 5 * s, sy - 6 * s}, {sx + 4 * s, sy + 2.5f * s}, {sx, sy + 6.5f * s}, {sx - 4 * s, sy + 2.5f * s}}, body.shade(0.35f));
        c.fillRect(sx - 0.8f * s, sy - 5 * s, 1.6f * s, 10 * s, kGoldTrim);
    }
}

// Draws a four-legged body whose legs follow phase in every pose. An attack adds a lunge of the
// head, which is 0 at phase 0 and peaks at 6 units at phase 0.5.
void UnitPainter::drawBeast(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy,
                            UnitPose pose, float phase) const {
    Rgba col = look.color;
    float step = std::sin(phase * 2 * kPi) * 3 * s;
    float lunge = pose == UnitPose::Attack ? std::sin(phase * kPi) * 6 * s : 0;
    c.fillEllipse(cx, gy, 16 * s, 4 * s, Rgba{0, 0, 0, 80});
    // Diagonal facings (dx = 0.7) use the long side body too; only views close to straight up or
    // down get the short, wide one.
    bool side = std::fabs(dx) > 0.5f;
    float len = side ? 16 * s : 9 * s;
    float wid = side ? 8 * s : 10 * s;
    float by = gy - 13 * s;
    for (int i = 0; i < 4; ++i) {
        // i % 2 gives the legs of a pair opposite steps. From the side, i < 2 selects the pair at
        // the left end and the steps run horizontally; from front or back, i % 2 also selects left
        // or right and i < 2 raises the far pair by 4 units.
        float lx = side ? cx + (i < 2 ? -10 : 8) * s + (i % 2 ? step : -step) : cx + (i % 2 ? -6 : 4) * s;
        float ly = side ? gy - 10 * s : gy - 10 * s + (i < 2 ? -4 * s : 0) + (i % 2 ? step : -step);
        c.fillRoundRect(lx, ly, 4 * s, 10 * s, 1.5f * s, col.shade(-0.45f));
    }
    c.fillEllipse(cx, by, len + 1.5f * s, wid + 1.5f * s, kDark);
    c.fillEllipse(cx, by, len, wid, col);
    c.fillEllipse(cx, by - wid * 0.3f, len * 0.8f, wid * 0.5f, col.shade(0.2f));
    // The head is placed along the facing from the body's edge. For a side view with dx = 1 and s
    // = 1 it is 18 pixels from the centre, and 24 at the peak of the lunge.
    float hx = cx + dx * (len + 2 * s + lunge);
    float hy = by - 6 * s + dy * (9 * s + lunge);
    if (dy < -0.5f) {  // moving away: the head is hidden behind the body, the tail shows
        c.fillEllipse(cx, by + wid, 3 * s, 6 * s, col.shade(-0.2f));
        c.fillCircle(hx, hy, 6 * s, col.shade(-0.1f));
        c.fillPolygon({{hx - 6 * s, hy - 2 * s}, {hx - 4 * s, hy - 10 * s}, {hx - 1 * s, hy - 4 * s}}, col.shade(-0.3f));
        c.fillPolygon({{hx + 6 * s, hy - 2 * s}, {hx + 4 * s, hy - 10 * s}, {hx + 1 * s, hy - 4 * s}}, col.shade(-0.3f));
        // Eyes, muzzle and fang come after this return, so from behind an attack shows only as the
        // lunge.
        return;
    }
    c.fillCircle(hx, hy, 7.5f * s, kDark);
    c.fillCircle(hx, hy, 6.5f * s, col.shade(0.1f));
    c.fillPolygon({{hx - 6 * s, hy - 2 * s}, {hx - 4 * s, hy - 10 * s}, {hx - 1 * s, hy - 4 * s}}, col.shade(-0.3f));
    c.fillPolygon({{hx + 6 * s, hy - 2 * s}, {hx + 4 * s, hy - 10 * s}, {hx + 1 * s, hy - 4 * s}}, col.shade(-0.3f));
    c.fillEllipse(hx + dx * 5 * s, hy + 2 * s + dy * 3 * s, 4 * s, 3 * s, col.shade(0.35f));
    Rgba eye{250, 60, 40, 255};
    if (side) c.fillCircle(hx + dx * 2 * s, hy - 1.5f * s, 1.4f * s, eye);
    else {
        c.fillCircle(hx - 2.5f * s, hy - 1 * s, 1.3f * s, eye);
        c.fillCircle(hx + 2.5f * s, hy - 1 * s, 1.3f * s, eye);
    }
    // In a four-column sheet the fang shows at phases 0.5 and 0.75.
    if (pose == UnitPose::Attack && phase > 0.3f) {
        c.fillPolygon({{hx + dx * 7 * s - 3 * s, hy + 4 * s}, {hx + dx * 7 * s, hy + 8 * s}, {hx + dx * 7 * s + 3 * s, hy + 4 * s}}, Rgba{255, 255, 255, 255});
    }
}

// Draws a flyer whose shadow stays on gy while the body floats above it. Wings and height follow
// phase in every pose; level plays no part.
void UnitPainter::drawDragon(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy,
                             UnitPose pose, float phase) const {
    Rgba col = look.color;
    float flap = std::sin(phase * 2 * kPi) * 7 * s;
    // The height varies between 2.5 and 5.5 units, and by carries it to every part except the
    // shadow.
    float hover = 4 * s + std::sin(phase * 2 * kPi) * 1.5f * s;
    c.fillEllipse(cx, gy, 18 * s, 4 * s, Rgba{0, 0, 0, 90});
    float by = gy - 18 * s - hover;
    // wings
    Rgba wing = col.shade(-0.25f);
    c.fillPolygon({{cx - 4 * s, by - 4 * s}, {cx - 22 * s, by - 16 * s - flap}, {cx - 20 * s, by + 2 * s}, {cx - 6 * s, by + 4 * s}}, wing);
    c.fillPolygon({{cx + 4 * s, by - 4 * s}, {cx + 22 * s, by - 16 * s - flap}, {cx + 20 * s, by + 2 * s}, {cx + 6 * s, by + 4 * s}}, wing);
    // tail opposite the facing
    c.line(cx, by + 4 * s, cx - dx * 18 * s, by + 8 * s - dy * 10 * s, 4 * s, col.shade(-0.2f));
    c.fillEllipse(cx, by, 12.5f * s, 10.5f * s, kDark);
    c.fillEllipse(cx, by, 11 * s, 9 * s, col);
    c.fillEllipse(cx, by + 3 * s, 7 * s, 5 * s, Rgba{230, 170, 90, 255});
    // The breath is drawn past this point as well, so an attack seen from behind has no flame.
    if (dy < -0.5f) return;  // flying away: head hidden
    float hx = cx + dx * 13 * s, hy = by - 9 * s + dy * 6 * s;
    c.fillCircle(hx, hy, 7 * s, kDark);
    c.fillCircle(hx, hy, 6 * s, col.shade(0.1f));
    c.fillPolygon({{hx - 4 * s, hy - 4 * s}, {hx - 7 * s, hy - 12 * s}, {hx - 1 * s, hy - 5 * s}}, Rgba{240, 230, 200, 255});
    c.fillPolygon({{hx + 4 * s, hy - 4 * s}, {hx + 7 * s, hy - 12 * s}, {hx + 1 * s, hy - 5 * s}}, Rgba{240, 230, 200, 255});
    // With dx exactly 0 this eye moves 2 units left and the next line adds its partner on the
    // right. Any other dx gives one eye, pushed toward the facing.
    c.fillCircle(hx + dx * 2 * s - 2 * s * (dx == 0), hy - 1 * s, 1.4f * s, Rgba{255, 230, 0, 255});
    if (dx == 0) c.fillCircle(hx + 2 * s, hy - 1 * s, 1.4f * s, Rgba{255, 230, 0, 255});
    // The comparison is strict, so a sheet's column at phase 0.25 has no flame yet. At 0.5 and
    // 0.75 the outer ball has radius 2.5 and 3.75 units.
    if (pose == UnitPose::Attack && phase > 0.25f) {
        float fx = hx + dx * 8 * s, fy = hy + 2 * s + dy * 8 * s;
        c.fillCircle(fx + dx * 4 * s, fy + dy * 4 * s, 5 * s * phase, Rgba{255, 140, 0, 230});
        c.fillCircle(fx + dx * 3 * s, fy + dy * 3 * s, 3 * s * phase, Rgba{255, 240, 120, 255});
    }
}

void UnitPainter::drawMachine(Canvas& c, const UnitLook& look, float cx, float gy, float s, float dx, float dy,
                              UnitPose pose, float phase) const {
    Rgba wood = look.color;
    c.fillEllipse(cx, gy, 20 * s, 4 * s, Rgba{0, 0, 0, 80});
    c.fillRoundRect(cx - 16 * s, gy - 14 * s, 32 * s, 8 * s, 2 * s, wood.shade(-0.4f));
    c.fillRoundRect(cx - 15 * s, gy - 13 * s, 30 * s, 6 * s, 2 * s, wood);
    for (float wx : {-11.0f, 11.0f}) {
        c.fillCircle(cx + wx * s, gy - 5 * s, 5 * s, kDark);
        c.fillCircle(cx + wx * s, gy - 5 * s, 3.5f * s, wood.shade(0.2f));
    }
    // throwing arm: leans back, whips forward in the attack
    float lean = pose == UnitPose::Attack ? (phase < 0.5f ? -0.6f : 1.2f) : -0.6f;
    // A clear sideways facing decides the throw direction; otherwise facing down counts as right
    // and facing up as left.
    float dirSign = std::fabs(dx) > 0.2f ? (dx > 0 ? 1.0f : -1.0f) : (dy > 0 ? 1.0f : -1.0f);
    // -pi/2 points straight up and lean tilts from there. Facing right, the resting angle is about
    // -2.17, which puts the tip up and to the left; from phase 0.5 of an attack it is about -0.37,
    // forward and low.
    float ang = -kPi / 2 + lean * dirSign;
    float ax = cx, ay = gy - 14 * s;
    float tx = ax + std::cos(ang) * 22 * s, ty = ay + std::sin(ang) * 22 * s;
    c.fillRect(ax - 2 * s, ay - 8 * s, 4 * s, 8 * s, wood.shade(-0.3f));
    c.line(ax, ay, tx, ty, 3.5f * s, wood.shade(-0.2f));
    c.fillCircle(tx, ty, 4.5f * s, Rgba{130, 130, 130, 255});
    if (dy > 0.3f) c.fillRect(cx - 6 * s, gy - 12 * s, 12 * s, 3 * s, kSteel);
}

// Has no facing or pose: the cart and the spark are all that moves. The look's colour goes to the
// load in the cart, while the rock keeps fixed colours.
void UnitPainter::drawMine(Canvas& c, const UnitLook& look, float cx, float gy, float s, float phase) const {
    c.fillEllipse(cx, gy, 24 * s, 5 * s, Rgba{0, 0, 0, 80});
    c.fillPolygon({{cx - 24 * s, gy - 2 * s}, {cx - 10 * s, gy - 34 * s}, {cx + 6 * s, gy - 30 * s}, {cx + 24 * s, gy - 2 * s}}, Rgba{120, 105, 90, 255});
    c.fillPolygon({{cx - 10 * s, gy - 34 * s}, {cx - 2 * s, gy - 24 * s}, {cx + 6 * s, gy - 30 * s}}, Rgba{150, 135, 120, 255});
    c.fillRoundRect(cx - 9 * s, gy - 22 * s, 18 * s, 20 * s, 8 * s, kWood.shade(-0.3f));
    c.fillRoundRect(cx - 7 * s, gy - 20 * s, 14 * s, 18 * s, 7 * s, kDark);
    // gold cart rolls out and back
    float off = std::sin(phase * 2 * kPi) * 7 * s;
    // Cart, wheels and load all add the same off, which keeps them together as it slides up to 7
    // units either way.
    c.fillRoundRect(cx - 20 * s + off, gy - 11 * s, 14 * s, 8 * s, 2 * s, Rgba{90, 90, 100, 255});
    c.fillCircle(cx - 16 * s + off, gy - 2 * s, 2.5f * s, kDark);
    c.fillCircle(cx - 10 * s + off, gy - 2 * s, 2.5f * s, kDark);
    for (int i = 0; i < 3; ++i) c.fillCircle(cx - 17 * s + off + i * 4 * s, gy - 12 * s, 2.6f * s, look.color);
    // sparkle
    float sp = std::fmod(phase * 4, 1.0f);
    c.fillCircle(cx + 12 * s, gy - 20 * s - sp * 8 * s, 1.8f * s, Rgba{255, 245, 160, std::uint8_t(255 * (1 - sp))});
}

// Body names without a branch here, "giant" among them, go to drawHumanoid, which is also the only
// routine that receives level.
void UnitPainter::drawUnit(Canvas& c, const UnitLook& look, float cx, float gy, float scale, float dx, float dy,
                           UnitPose pose, float phase, int level) const {
    // The look's size is applied here, so callers that want a fixed size must divide it out first.
    // The mine is the exception and receives scale without the size.
    float s = scale * look.size;
    if (look.body == "beast") drawBeast(c, look, cx, gy, s, dx, dy, pose, phase);
    else if (look.body == "dragon") drawDragon(c, look, cx, gy, s, dx, dy, pose, phase);
    else if (look.body == "machine") drawMachine(c, look, cx, gy, s, dx, dy, pose, phase);
    else if (look.body == "mine") drawMine(c, look, cx, gy, scale, phase);
    else drawHumanoid(c, look, cx, gy, s, dx, dy, pose, phase, level);
}

// Builds a 4 by 4 grid with one facing per row and one phase per column: 0, 0.25, 0.5 and 0.75.
// Phase 1 is left out because it would repeat the first frame of a looping stride.
Canvas UnitPainter::sheet(const UnitLook& look, UnitPose pose, bool soldierRows, int level) const {
    Canvas c(kCell * 4, kCell * 4);
    for (int row = 0; row < 4; ++row) {
        Dir d = soldierRows ? kSoldierRows[row] : kOtherRows[row];
        for (int col = 0; col < 4; ++col) {
            // Each frame gets a canvas of its own, so a wide weapon or wing cannot reach the
            // neighbouring frame, and the outline is applied to a single figure.
            Canvas cell(kCell, kCell);
            // ordinary figures fill more of the cell; the big ones already do
            float scale = look.size > 1.2f ? 1.0f : 1.3f;
            // Feet stand 5 pixels above the cell's bottom because the shadow extends below gy.
            drawUnit(cell, look, kCell / 2.0f, kCell - 5.0f, scale, d.x, d.y, pose, col / 4.0f, level);
            if (level >= 3) cell.outline(Rgba{245, 197, 24, 200});
            else cell.outline(Rgba{15, 10, 5, 160});
            c.copyFrom(cell, col * kCell, row * kCell);
        }
    }
    return c;
}

// Four 32-pixel frames in a row: the first is the flying shot or the melee slash, pointing right,
// and the other three are a burst that grows and fades. Frame centres are at x = 16, 48, 80 and
// 112.
Canvas UnitPainter::attackEffect(const UnitLook& look) const {
    Canvas c(128, 32);
    const std::string& w = look.weapon;
    Rgba tint = look.color.shade(0.3f);
    for (int f = 0; f < 4; ++f) {
        float ox = f * 32.0f + 16, oy = 16;
        if (f == 0) {
            if (w == "bow" || w == "crossbow") {
                c.line(ox - 12, oy, ox + 9, oy, 2, kWood);
                c.fillPolygon({{ox + 13, oy}, {ox + 7, oy - 4}, {ox + 7, oy + 4}}, kSteel);
                c.fillPolygon({{ox - 12, oy}, {ox - 15, oy - 4}, {ox - 9, oy}}, Rgba{230, 230, 230, 255});
                c.fillPolygon({{ox - 12, oy}, {ox - 15, oy + 4}, {ox - 9, oy}}, Rgba{230, 230, 230, 255});
            } else if (w == "fire" || w == "staff") {
                Rgba core = w == "fire" ? Rgba{255, 150, 30, 255} : Rgba{120, 200, 255, 255};
                c.fillEllipse(ox - 4, oy, 10, 5, core.withAlpha(110));
                c.fillCircle(ox + 3, oy, 7, core);
                c.fillCircle(ox + 4, oy - 1, 3.5f, Rgba{255, 250, 210, 255});
            } else if (w == "rock") {
                c.fillCircle(ox, oy, 8, Rgba{110, 105, 100, 255});
                c.fillCircle(ox - 2, oy - 2, 4, Rgba{150, 145, 140, 255});
            } else {
                std::vector<Vec2> arc;
                for (int i = 0; i <= 8; ++i) {
                    float a = -1.1f + i * 0.275f;
                    arc.push_back({ox - 6 + 16 * std::cos(a), oy + 13 * std::sin(a)});
                }
                // The inner arc is walked backwards so that the outline closes into a crescent; in
                // the forward direction its edges would cross.
                for (int i = 8; i >= 0; --i) {
                    float a = -1.1f + i * 0.275f;
                    arc.push_back({ox - 6 + 10 * std::cos(a), oy + 9 * std::sin(a)});
                }
                c.fillPolygon(arc, Rgba{255, 255, 255, 230});
            }
        } else {
            // For frames 1 to 3 the radius is 7.5, 11 and 14.5, within the 16 pixels of half a
            // cell, while the alpha falls through 200, 145 and 90.
            float r = 4.0f + f * 3.5f;
            std::uint8_t a = std::uint8_t(255 - f * 55);
            for (int i = 0; i < 8; ++i) {
                float ang = i * kPi / 4 + f * 0.3f;
                c.line(ox + std::cos(ang) * r * 0.4f, oy + std::sin(ang) * r * 0.4f, ox + std::cos(ang) * r, oy + std::sin(ang) * r, 2, tint.withAlpha(a));
            }
            c.fillCircle(ox, oy, r * 0.45f, Rgba{255, 240, 180, a});
        }
    }
    return c;
}

// One row of four phases with the figure facing the viewer, at level 1 and without the enlargement
// that sheet gives smaller figures.
Canvas UnitPainter::workStrip(const UnitLook& look) const {
    Canvas c(kCell * 4, kCell);
    for (int f = 0; f < 4; ++f) {
        Canvas cell(kCell, kCell);
        drawUnit(cell, look, kCell / 2.0f, kCell - 6.0f, 1.0f, 0, 1, UnitPose::Run, f / 4.0f, 1);
        cell.outline(Rgba{15, 10, 5, 160});
        c.copyFrom(cell, f * kCell, 0);
    }
    return c;
}

// Places one still figure, facing the viewer, on a rounded panel or, when unframed, on a disc that
// fits the shorter side.
Canvas UnitPainter::portrait(const UnitLook& look, int w, int h, bool framed) const {
    Canvas c(w, h);
    Rgba bg = look.color.shade(-0.55f);
    if (framed) {
        c.fillRoundRect(0, 0, float(w), float(h), 8, kDark);
        c.gradientRoundRect(2, 2, w - 4.0f, h - 4.0f, 7, bg.shade(0.35f), bg);
    } else {
        c.fillCircle(w / 2.0f, h / 2.0f, std::min(w, h) / 2.0f - 1, kDark);
        c.fillCircle(w / 2.0f, h / 2.0f, std::min(w, h) / 2.0f - 2.5f, bg.shade(0.3f));
    }
    float scale = std::min(w, h) / 46.0f;
    // The figure is outlined on an empty canvas before it joins the background; outlining the
    // finished picture would not follow the figure's shape.
    Canvas figure(w, h);
    // Dividing by look.size cancels the multiplication in drawUnit. For a 92 by 92 picture scale
    // is 2: a look of size 1.5 passes 1.33 and is drawn at 2 again. The size must therefore not be
    // zero.
    drawUnit(figure, look, w / 2.0f, h * 0.96f, scale / look.size, 0, 1, UnitPose::Run, 0, 1);
    figure.outline(Rgba{10, 8, 5, 200});
    c.blit(figure, 0, 0);
    return c;
}

Canvas UnitPainter::appIcon(const UnitLook& look, int size) const {
    Canvas c(size, size);
    const float n = float(size);
    const float m = n / 32.0f;  // margin: icons keep a little air around them
    // A stone shield: a rounded top and a point at the bottom.
    std::vector<Vec2> shield;
    const float left = m, right = n - m, top = m, shoulder = n * 0.55f, tip = n - m;
    const int arc = 12;
    for (int i = 0; i <= arc; ++i) {
        const float t = float(i) / arc;
        // The top edge bulges by 0.06 of the size. For a 64-pixel icon the corners lie at y = 5.84
        // and the middle at y = 2. Points run left to right here, then down the right side to the
        // tip and up the left, so the polygon does not cross itself.
        shield.push_back({left + (right - left) * t, top + n * 0.06f * std::sin(t * kPi) * -1 + n * 0.06f});
    }
    shield.push_back({right, shoulder});
    shield.push_back({n / 2.0f, tip});
    shield.push_back({left, shoulder});
    c.fillPolygon(shield, kDark);
    std::vector<Vec2> inner;
    const float cx = n / 2.0f, cy = n * 0.47f;
    // Shrinking every point toward (cx, cy) nests the shapes: 0.9 for the stone and 0.8 for the
    // coloured face. With n = 64 the right edge moves from 62 to 59 and then 56, leaving visible
    // rims.
    for (const Vec2& p : shield) inner.push_back({cx + (p.x - cx) * 0.9f, cy + (p.y - cy) * 0.9f});
    c.fillPolygon(inner, Rgba{128, 124, 116, 255});
    std::vector<Vec2> face;
    for (const Vec2& p : shield) face.push_back({cx + (p.x - cx) * 0.8f, cy + (p.y - cy) * 0.8f});
    c.fillPolygon(face, look.color.shade(-0.35f));
    Canvas figure(size, size);
    const float scale = n / 64.0f * 0.82f;
    // An attack at phase 0.25 shows a melee weapon raised or a bow drawn. The weapon hand is on
    // the right in this facing, so the figure is moved slightly left to balance it.
    drawUnit(figure, look, cx - n * 0.04f, n * 0.76f, scale / look.size, 0, 1, UnitPose::Attack, 0.25f, 1);
    // Icons under 32 pixels get no outline, as it would take up too much of so small a figure.
    if (size >= 32) figure.outline(Rgba{10, 8, 5, 220}, size >= 128 ? 2 : 1);
    c.blit(figure, 0, 0);
    return c;
}

// Nine frames in a 3 by 3 grid of 96-pixel cells. Any key containing "quake" gives spreading
// cracks and debris; every other key gives falling fireballs and an explosion.
Canvas UnitPainter::skillEffect(const std::string& key) const {
    const int cell = 96;
    Canvas c(cell * 3, cell * 3);
    bool quake = key.find("quake") != std::string::npos;
    for (int k = 0; k < 9; ++k) {
        int col = k / 3, row = k % 3;  // played down each column
        // t starts at 1/9 and ends at exactly 1, so even the first frame shows something.
        float t = (k + 1) / 9.0f;
        float ox = col * cell + cell / 2.0f, oy = row * cell + cell / 2.0f;
        // Alpha holds at 230 for six frames, then drops to 175, 120 and 65, which keeps the last
        // frame visible and the value clear of wrapping.
        std::uint8_t fade = std::uint8_t(k < 6 ? 230 : 230 - (k - 5) * 55);
        if (quake) {
            // At t = 1 the radii are 48 and 44, which just fits the 48 pixels of half a cell.
            c.fillEllipse(ox, oy, 44 * t + 4, 40 * t + 4, Rgba{120, 90, 60, std::uint8_t(fade * 0.5f)});
            for (int i = 0; i < 6; ++i) {
                float a = i * kPi / 3 + 0.4f;
                float r = 46 * t;
                float mx = ox + std::cos(a + 0.2f) * r * 0.5f, my = oy + std::sin(a + 0.2f) * r * 0.5f;
                c.line(ox, oy, mx, my, 3, Rgba{40, 25, 15, fade});
                c.line(mx, my, ox + std::cos(a) * r, oy + std::sin(a) * r, 2, Rgba{40, 25, 15, fade});
            }
            for (int i = 0; i < 5; ++i) {
                // Adding k turns the debris by one radian per frame, and the sine term below lifts
                // it highest halfway through.
                float a = i * 1.3f + k;
                c.fillCircle(ox + std::cos(a) * 30 * t, oy + std::sin(a) * 30 * t - 8 * std::sin(t * kPi), 3, Rgba{150, 120, 90, fade});
            }
        } else {
            // Doubling t lands the fireballs early: fall is 0.22 in frame 0, 0.89 in frame 3 and 1
            // in frame 4, the last one that draws them. The explosion begins at frame 3, so the
            // two overlap for two frames.
            float fall = std::min(1.0f, t * 2);
            if (k < 5) {
                for (int i = 0; i < 3; ++i) {
                    float sx = ox + (i - 1) * 22 + 30 * (1 - fall), sy = oy - 40 * (1 - fall) + (i % 2) * 10;
                    c.line(sx + 14, sy - 14, sx, sy, 5, Rgba{255, 200, 80, 150});
                    c.fillCircle(sx, sy, 7, Rgba{255, 112, 67, 255});
                    c.fillCircle(sx - 2, sy + 1, 3.5f, Rgba{255, 230, 150, 255});
                }
            }
            if (k >= 3) {
                // The blast radius grows by 7 a frame, from 10 at frame 3 to 45 at frame 8.
                float r = 10 + (k - 3) * 7.0f;
                c.fillCircle(ox, oy, r, Rgba{255, 140, 0, std::uint8_t(fade * 0.6f)});
                c.ring(ox, oy, r + 2, 5, Rgba{255, 80, 20, fade});
                c.fillCircle(ox, oy, r * 0.5f, Rgba{255, 240, 160, fade});
            }
        }
    }
    return c;
}

}  // namespace assetgen
