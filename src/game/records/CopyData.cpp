#include "game/records/CopyData.h"

#include "game/records/PeopleAttribute.h"
#include "game/records/StoredFields.h"

namespace {
// A kind's own stored fields: with `flags` stored::kSetting every one of
// them; with kSetting | kState the state a placed unit leaves in the
// snapshot (which, for an enemy, leaves its saved maximum out).
template <class R>
void copyOwn(const R& s, R& t, unsigned flags) {
    stored::copyFields(s, t, stored::ownFieldsOf<R>(), flags);
}

// The state a unit of this kind leaves in the snapshot.
constexpr unsigned kUnitState = stored::kSetting | stored::kState;
}  // namespace

CopyData* CopyData::getCopyData() {
    static CopyData instance;
    return &instance;
}

void CopyData::copyPeople(const PeopleAttribute& s, PeopleAttribute& t) {
    stored::copyFields(s, t, stored::fieldsOf<PeopleAttribute>(), stored::kSetting);
    t.standFrame = s.standFrame;
    t.effectFrame = s.effectFrame;
    t.walkTexture = s.walkTexture;
    t.attackTexture = s.attackTexture;
    t.effectTexture = s.effectTexture;
}

void CopyData::copyRun(const PeopleAttribute& s, PeopleAttribute& t) {
    stored::copyFields(s, t, stored::fieldsOf<PeopleAttribute>(), stored::kEffective);
}

MySoliderAttribute* CopyData::copyOneSoldier(const MySoliderAttribute* s) const {
    if (!s) return nullptr;
    MySoliderAttribute* t = MySoliderAttribute::create();
    copyPeople(*s, *t);
    copyOwn(*s, *t, stored::kSetting);
    return t;
}

MyGeneralAttribute* CopyData::copyOneGeneral(const MyGeneralAttribute* s) const {
    if (!s) return nullptr;
    MyGeneralAttribute* t = MyGeneralAttribute::create();
    copyPeople(*s, *t);
    copyOwn(*s, *t, stored::kSetting);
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
    copyOwn(*s, *t, stored::kSetting);
    return t;
}

EnemyAttribute* CopyData::copyOneEnemy(const EnemyAttribute* s) const {
    if (!s) return nullptr;
    EnemyAttribute* t = EnemyAttribute::create();
    copyPeople(*s, *t);
    copyOwn(*s, *t, stored::kSetting);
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
    if (saved && type) copyOwn(*saved, *type, kUnitState);
}

void CopyData::copyRunBackResource(const MyResourceAttribute* saved, MyResourceAttribute* type) const {
    if (!saved || !type) return;
    copyOwn(*saved, *type, kUnitState);
    // Kept in the unit row only (no settings column), read at once by the
    // rebuilt building.
    type->genTimer = saved->genTimer;
}

void CopyData::copyRunBackEnemey(const EnemyAttribute* saved, EnemyAttribute* type) const {
    if (saved && type) copyOwn(*saved, *type, kUnitState);
}
