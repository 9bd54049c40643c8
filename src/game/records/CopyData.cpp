#include "game/records/CopyData.h"

#include "game/records/PeopleAttribute.h"

namespace {
// The state a placed soldier or money building leaves in the snapshot.
template <class R>
void copyPlacedState(const R& s, R& t) {
    t.currentHp = s.currentHp;
    t.x = s.x;
    t.y = s.y;
    t.level = s.level;
    t.hpIncrease = s.hpIncrease;
    t.hpLastTime = s.hpLastTime;
    t.proLastTime = s.proLastTime;
}
}  // namespace

CopyData* CopyData::getCopyData() {
    static CopyData instance;
    return &instance;
}

void CopyData::copyPeople(const PeopleAttribute& s, PeopleAttribute& t) {
    t.id = s.id;
    t.key = s.key;
    t.name = s.name;
    t.description = s.description;
    t.attackType = s.attackType;
    t.coinMin = s.coinMin;
    t.coinMax = s.coinMax;
    t.skillId = s.skillId;
    t.unlockValue = s.unlockValue;
    t.nowLevel = s.nowLevel;
    t.attackSpeed = s.attackSpeed;
    t.attackRange = s.attackRange;
    t.attackDamage = s.attackDamage;
    t.hp = s.hp;
    t.moveSpeed = s.moveSpeed;
    t.crit = s.crit;
    copyRun(s, t);
    t.walkImage = s.walkImage;
    t.attackImage = s.attackImage;
    t.attackEffectImage = s.attackEffectImage;
    t.lock = s.lock;
    t.coinLv2 = s.coinLv2;
    t.coinLv3 = s.coinLv3;
    t.rateLv2 = s.rateLv2;
    t.rateLv3 = s.rateLv3;
    t.runTime = s.runTime;
    t.attrackTime = s.attrackTime;
    t.attrackEffectTime = s.attrackEffectTime;
    t.standFrame = s.standFrame;
    t.effectFrame = s.effectFrame;
    t.walkTexture = s.walkTexture;
    t.attackTexture = s.attackTexture;
    t.effectTexture = s.effectTexture;
}

void CopyData::copyRun(const PeopleAttribute& s, PeopleAttribute& t) {
    t.attackSpeedRun = s.attackSpeedRun;
    t.attackRangeRun = s.attackRangeRun;
    t.attackDamageRun = s.attackDamageRun;
    t.hpRun = s.hpRun;
    t.moveSpeedRun = s.moveSpeedRun;
    t.critRun = s.critRun;
}

MySoliderAttribute* CopyData::copyOneSoldier(const MySoliderAttribute* s) const {
    if (!s) return nullptr;
    MySoliderAttribute* t = MySoliderAttribute::create();
    copyPeople(*s, *t);
    t->photo = s->photo;
    copyPlacedState(*s, *t);
    return t;
}

MyGeneralAttribute* CopyData::copyOneGeneral(const MyGeneralAttribute* s) const {
    if (!s) return nullptr;
    MyGeneralAttribute* t = MyGeneralAttribute::create();
    copyPeople(*s, *t);
    t->photo = s->photo;
    t->bigPhoto = s->bigPhoto;
    t->level = s->level;
    t->leaderShip = s->leaderShip;
    t->experience = s->experience;
    t->currentHp = s->currentHp;
    t->leaderShipRun = s->leaderShipRun;
    t->helmet = s->helmet;
    t->cloth = s->cloth;
    t->arm = s->arm;
    t->accessory = s->accessory;
    t->skillArray = s->skillArray;
    return t;
}

MyResourceAttribute* CopyData::copyOneResource(const MyResourceAttribute* s) const {
    if (!s) return nullptr;
    MyResourceAttribute* t = MyResourceAttribute::create();
    copyPeople(*s, *t);
    copyPlacedState(*s, *t);
    return t;
}

EnemyAttribute* CopyData::copyOneEnemy(const EnemyAttribute* s) const {
    if (!s) return nullptr;
    EnemyAttribute* t = EnemyAttribute::create();
    copyPeople(*s, *t);
    t->photo = s->photo;
    t->uniquely = s->uniquely;
    t->currentHp = s->currentHp;
    t->x = s->x;
    t->y = s->y;
    t->node = s->node;
    t->bigWayId = s->bigWayId;
    t->smallWayId = s->smallWayId;
    return t;
}

void CopyData::copyRunGeneral(const MyGeneralAttribute* s, MyGeneralAttribute* t) const {
    if (s && t) copyRun(*s, *t);
}

void CopyData::copyRunSoldier(const MySoliderAttribute* s, MySoliderAttribute* t) const {
    if (s && t) copyRun(*s, *t);
}

void CopyData::copyRunResource(const MyResourceAttribute* s, MyResourceAttribute* t) const {
    if (s && t) copyRun(*s, *t);
}

void CopyData::copyRunBackSoldier(const MySoliderAttribute* saved, MySoliderAttribute* type) const {
    if (saved && type) copyPlacedState(*saved, *type);
}

void CopyData::copyRunBackResource(const MyResourceAttribute* saved, MyResourceAttribute* type) const {
    if (saved && type) copyPlacedState(*saved, *type);
}

void CopyData::copyRunBackEnemey(const EnemyAttribute* saved, EnemyAttribute* type) const {
    if (!saved || !type) return;
    type->uniquely = saved->uniquely;
    type->currentHp = saved->currentHp;
    type->x = saved->x;
    type->y = saved->y;
    type->node = saved->node;
    type->bigWayId = saved->bigWayId;
    type->smallWayId = saved->smallWayId;
}
