// DataModel: effective ("Run") values from the stored ones, the worn
// equipment and its bonus rows; image names, textures and first frames.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "game/data/DataModel.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/TextureCache.h"

// [SECTION] Index
//   Helpers
//   Copy base to effective
//   Worn equipment and bonus rows
//   Battle preparation
//   Image names, textures and first frames

// [SECTION] Helpers

namespace {

// The integer part of a float sum or product, saturated at the int range
// (data files are outside input).
int integerPart(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// `format` with its one "%s" replaced by the key.
std::string named(std::string_view format, const std::string& key) {
    const std::size_t at = format.find("%s");
    std::string out(format.substr(0, at));
    out += key;
    out += format.substr(at + 2);
    return out;
}

void setIfEmpty(std::string& field, const char* format, const std::string& key) {
    if (field.empty()) field = named(format, key);
}

// The texture of an image name, or null for an empty name or an image that
// does not load.
fw::Texture2D* loadTexture(const std::string& name) {
    return name.empty() ? nullptr : fw::TextureCache::getInstance()->addImage(name);
}

float widthOf(const fw::Texture2D* t) {
    return static_cast<float>(t->getPixelsWide());
}
float heightOf(const fw::Texture2D* t) {
    return static_cast<float>(t->getPixelsHigh());
}

// Walk and attack sheets are 4 x 4 cells; the stand picture is the cell in
// column 0, row 3 from the top.
fw::SpriteFrame* standCell(fw::Texture2D* t) {
    if (!t) return nullptr;
    return fw::SpriteFrame::createWithTexture(
        t, fw::Rect(0, heightOf(t) * 3 / 4, widthOf(t) / 4, heightOf(t) / 4));
}

// Effect sheets are 4 x 1 cells.
fw::SpriteFrame* firstColumn(fw::Texture2D* t) {
    if (!t) return nullptr;
    return fw::SpriteFrame::createWithTexture(t, fw::Rect(0, 0, widthOf(t) / 4, heightOf(t)));
}

fw::SpriteFrame* topLeftCell(fw::Texture2D* t) {
    if (!t) return nullptr;
    return fw::SpriteFrame::createWithTexture(t, fw::Rect(0, 0, widthOf(t) / 4, heightOf(t) / 4));
}

void copyPeople(PeopleAttribute* p) {
    p->attackSpeedRun = p->attackSpeed;
    p->attackRangeRun = p->attackRange;
    p->attackDamageRun = p->attackDamage;
    p->hpRun = p->hp;
    p->moveSpeedRun = p->moveSpeed;
    p->critRun = p->crit;
}

// Soldiers, enemies and generals: stand frame from the attack sheet, first
// effect column from the effect sheet.
void setFrames(PeopleAttribute* p) {
    p->standFrame = standCell(p->attackTexture);
    p->effectFrame = firstColumn(p->effectTexture);
}

}  // namespace

// [SECTION] Copy base to effective

void DataModel::copyGeneralAtt(MyGeneralAttribute* g) {
    if (!g) return;
    copyPeople(g);
    g->leaderShipRun = g->leaderShip;
}

void DataModel::copySoliderAtt(MySoliderAttribute* s) {
    if (s) copyPeople(s);
}

void DataModel::copyResourseAtt(MyResourceAttribute* r) {
    if (r) copyPeople(r);
}

void DataModel::copyEnemyAtt(EnemyAttribute* e) {
    if (e) copyPeople(e);
}

void DataModel::copySkillAtt(MySkillAttribute* k) {
    if (!k) return;
    k->attrackRangeRun = k->attrackRange;
    k->attrackTypeRun = k->attrackType;
    k->continueTimeRun = k->continueTime;
    k->coolingTimeRun = k->coolingTime;
    k->valueRun = k->value;
}

// [SECTION] Worn equipment and bonus rows

void DataModel::addGeneralEquipAtt(MyGeneralAttribute* g) {
    if (!g) return;
    for (const EquipmentBaseAttribute* item :
         {g->arm.get(), g->accessory.get(), g->cloth.get(), g->helmet.get()}) {
        if (!item) continue;
        g->attackDamageRun = integerPart(static_cast<double>(g->attackDamageRun) + item->damage);
        g->attackRangeRun += item->range;
        g->attackSpeedRun -= item->addAttrackSpeed;
        g->leaderShipRun = integerPart(static_cast<double>(g->leaderShipRun) + item->leaderShip);
    }
}

void DataModel::calcuGeneral(MyGeneralAttribute* g) {
    copyGeneralAtt(g);
    addGeneralEquipAtt(g);
}

void DataModel::addEquipAttAddition(MyGeneralAttribute* g, bool other) {
    if (!g) return;
    for (const EquipmentBaseAttribute* item :
         {g->arm.get(), g->accessory.get(), g->cloth.get(), g->helmet.get()}) {
        if (!item || !item->additions) continue;
        for (EquipsAddition* row : *item->additions) addEquipsAddition(row, other);
    }
}

void DataModel::addSoldierBonus(EquipsAddition* row, int attributId, float value) {
    auto apply = [&](MySoliderAttribute* s) {
        switch (attributId) {
            case 1:
                s->attackSpeedRun -= value;
                break;
            case 2:
                s->attackDamageRun = integerPart(static_cast<double>(s->attackDamageRun) * (1.0 + value));
                break;
            case 3:
                s->hpRun = integerPart(static_cast<double>(s->hpRun) + value);
                break;
            case 7:
                s->attackRangeRun = integerPart(static_cast<double>(s->attackRangeRun) + value);
                break;
            default:
                break;
        }
    };
    if (row->soliderId == 0) {
        for (MySoliderAttribute* s : selectSoldiers) apply(s);
    } else if (MySoliderAttribute* s = getSelectMySoliderAttribute(row->soliderId)) {
        apply(s);
    }
}

void DataModel::addEquipsAddition(EquipsAddition* row, bool other) {
    if (!row) return;
    const float value = row->value;
    switch (row->attributId) {
        case 1:
        case 2:
        case 3:
        case 7:
            if (!other) addSoldierBonus(row, row->attributId, value);
            break;
        case 4:
            if (other) setGold(integerPart(static_cast<double>(gold) + value));
            break;
        case 5:
            if (other) addExperience += value;
            break;
        case 6:
            if (!other && selectGeneral && selectGeneral->skillArray) {
                for (MySkillAttribute* k : *selectGeneral->skillArray) k->coolingTimeRun *= (1 - value);
            }
            break;
        case 8:
            if (other) addDiamond += value;
            break;
        default:
            break;
    }
}

// [SECTION] Battle preparation

void DataModel::calcuAttriData(bool fresh) {
    addDiamond = 0;
    addExperience = 0;
    for (MySoliderAttribute* s : selectSoldiers) {
        copySoliderAtt(s);
        initSoliderAttrInner(s, true);
    }
    if (selectGeneral) {
        copyGeneralAtt(selectGeneral);
        initGeneralAttrInner(selectGeneral, true);
    }
    if (resourceAttr) {
        copyResourseAtt(resourceAttr);
        initResourceAttrInner(resourceAttr, true);
    }
    for (EnemyAttribute* e : enemyAttrs) {
        copyEnemyAtt(e);
        initEnemyAttrInner(e, true);
    }
    if (skills) {
        for (MySkillAttribute* k : *skills) {
            copySkillAtt(k);
            initSkillAttrInner(k, true);
        }
    }
    // Soldier and skill bonuses now, for a continued battle as for a new
    // one (its soldiers are rebuilt from these types); money, experience
    // and diamonds when a new battle's scene is built (addOtherEquipAtt),
    // as a continued one has them in its saved gold and counters.
    addEquipAttAddition(selectGeneral, false);
    if (fresh) return;
    for (MySoliderAttribute* s : runSoldiers) copySoliderAtt(s);
    for (MyResourceAttribute* r : runResources) copyResourseAtt(r);
    for (EnemyAttribute* e : runEnemies) copyEnemyAtt(e);
}

// [SECTION] Image names, textures and first frames

void DataModel::initGeneralAttrInner(MyGeneralAttribute* g, bool load) {
    if (!g) return;
    if (!load) {
        if (g->key.empty()) return;
        setIfEmpty(g->photo, "%s-choose.png", g->key);
        setIfEmpty(g->bigPhoto, "%s-equipment.png", g->key);
        setIfEmpty(g->walkImage, "animation/%s-run.png", g->key);
        setIfEmpty(g->attackImage, "animation/%s-attack.png", g->key);
        setIfEmpty(g->attackEffectImage, "animation/%s-attackeffect.png", g->key);
        return;
    }
    g->walkTexture = loadTexture(g->walkImage);
    g->attackTexture = loadTexture(g->attackImage);
    g->effectTexture = loadTexture(g->attackEffectImage);
    setFrames(g);
}

void DataModel::initSoliderAttrInner(MySoliderAttribute* s, bool load) {
    if (!s) return;
    if (!load) {
        s->photo = named("%s-avatar.png", s->key);
        s->attackImage = named("animation/%s1-attack.png", s->key);
        s->attackEffectImage = named("animation/%s-attackeffect.png", s->key);
        return;
    }
    s->attackTexture = loadTexture(s->attackImage);
    s->effectTexture = loadTexture(s->attackEffectImage);
    setFrames(s);
}

void DataModel::initResourceAttrInner(MyResourceAttribute* r, bool load) {
    if (!r) return;
    if (!load) {
        setIfEmpty(r->walkImage, "animation/%s-run.png", r->key);
        return;
    }
    r->effectTexture = loadTexture(r->walkImage);
    r->standFrame = firstColumn(r->effectTexture);
    r->effectFrame = firstColumn(r->effectTexture);
}

void DataModel::initEnemyAttrInner(EnemyAttribute* e, bool load) {
    if (!e) return;
    if (!load) {
        e->photo = named("%s-information.png", e->key);
        e->walkImage = named("animation/%s-run.png", e->key);
        e->attackImage = named("animation/%s-attack.png", e->key);
        e->attackEffectImage = named("animation/%s-attackeffect.png", e->key);
        return;
    }
    // Enemy types from 8 on bring their own pictures.
    if (e->id >= 8) return;
    e->walkTexture = loadTexture(e->walkImage);
    e->attackTexture = loadTexture(e->attackImage);
    e->effectTexture = loadTexture(e->attackEffectImage);
    setFrames(e);
}

void DataModel::initSkillAttrInner(MySkillAttribute* k, bool load) {
    // Only the two first skills have an animation sheet of their own.
    if (!k || k->id >= 3) return;
    if (!load) {
        k->imagePath = named("animation/%s.png", k->key);
        return;
    }
    k->texture = loadTexture(k->imagePath);
    k->firstFrame = topLeftCell(k->texture);
}
