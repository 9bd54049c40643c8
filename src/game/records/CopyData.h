// CopyData: copies of the people records for the battle snapshot. Saving
// writes a copy of a unit's type record that carries the unit's own state;
// reading back makes one such copy per unit; rebuilding a unit copies the
// saved state back into the type record it is built from. No state.
#pragma once

class EnemyAttribute;
class MyGeneralAttribute;
class MyResourceAttribute;
class MySoliderAttribute;
class PeopleAttribute;

class CopyData {
public:
    // The singleton (stateless; lives for the process).
    [[nodiscard]] static CopyData* getCopyData();

    // A new record (autoreleased) with every value of `source`: the shared
    // stats, base and effective values, image names, textures and frames,
    // and its kind's own fields (photo, level, equipment, skills, the
    // snapshot fields). Null for a null source.
    [[nodiscard]] MySoliderAttribute* copyOneSoldier(const MySoliderAttribute* source) const;
    [[nodiscard]] MyGeneralAttribute* copyOneGeneral(const MyGeneralAttribute* source) const;
    [[nodiscard]] MyResourceAttribute* copyOneResource(const MyResourceAttribute* source) const;
    [[nodiscard]] EnemyAttribute* copyOneEnemy(const EnemyAttribute* source) const;

    // The six effective values (attackSpeedRun, attackRangeRun,
    // attackDamageRun, hpRun, moveSpeedRun, critRun) of `source` into
    // `target`; nothing when either is null.
    void copyRunGeneral(const MyGeneralAttribute* source, MyGeneralAttribute* target) const;
    void copyRunSoldier(const MySoliderAttribute* source, MySoliderAttribute* target) const;
    void copyRunResource(const MyResourceAttribute* source, MyResourceAttribute* target) const;

    // A saved unit's state into the type record it is rebuilt from:
    // currentHp, x, y, level, hpIncrease, hpLastTime, proLastTime (soldier
    // and money building; the money building its genTimer too); uniquely, currentHp, x, y, node, bigWayId,
    // smallWayId (enemy; its maximum stays the saved record's hpRun, since
    // the type record is shared by every enemy of the type). Nothing when
    // either is null.
    void copyRunBackSoldier(const MySoliderAttribute* saved, MySoliderAttribute* type) const;
    void copyRunBackResource(const MyResourceAttribute* saved, MyResourceAttribute* type) const;
    void copyRunBackEnemey(const EnemyAttribute* saved, EnemyAttribute* type) const;

private:
    CopyData() = default;
    static void copyPeople(const PeopleAttribute& source, PeopleAttribute& target);
    static void copyRun(const PeopleAttribute& source, PeopleAttribute& target);
};
