// The initField() of every record with a field table: the stored fields
// take their rows' initial values (game/records/StoredFields.cpp), then the
// run-time members, which no table holds, are cleared here. Kept apart
// from the records' own files so that the tables, which know every record,
// are not included by the records they describe.
#include "game/records/Records.h"
#include "game/records/StoredFields.h"

using stored::fieldsOf;
using stored::initFields;
using stored::ownFieldsOf;

void PeopleAttribute::initField() {
    initFields(*this, fieldsOf<PeopleAttribute>());
    standFrame = nullptr;
    effectFrame = nullptr;
    walkTexture = nullptr;
    attackTexture = nullptr;
    effectTexture = nullptr;
}

void MyGeneralAttribute::initField() {
    initFields(*this, ownFieldsOf<MyGeneralAttribute>());
    helmet = nullptr;
    cloth = nullptr;
    arm = nullptr;
    accessory = nullptr;
    skillArray.reset();
}

void MySoliderAttribute::initField() {
    initFields(*this, ownFieldsOf<MySoliderAttribute>());
}

void MyResourceAttribute::initField() {
    initFields(*this, ownFieldsOf<MyResourceAttribute>());
    key.clear();
}

void EnemyAttribute::initField() {
    initFields(*this, ownFieldsOf<EnemyAttribute>());
}

void EquipsAddition::initField() {
    initFields(*this, fieldsOf<EquipsAddition>());
}

void EquipmentBaseAttribute::initField() {
    initFields(*this, fieldsOf<EquipmentBaseAttribute>());
    additions.reset();
}

void MySkillAttribute::initField() {
    initFields(*this, fieldsOf<MySkillAttribute>());
    // The effective values start as the stored ones.
    attrackRangeRun = attrackRange;
    attrackTypeRun = attrackType;
    continueTimeRun = continueTime;
    coolingTimeRun = coolingTime;
    valueRun = value;
    imagePath.clear();
    firstFrame = nullptr;
    texture = nullptr;
}

void GeneralsEquip::initField() {
    initFields(*this, fieldsOf<GeneralsEquip>());
}

void MensSkill::initField() {
    initFields(*this, fieldsOf<MensSkill>());
}

void LevelResultData::initField() {
    initFields(*this, fieldsOf<LevelResultData>());
}

void ProtectionAttribute::initField() {
    initFields(*this, fieldsOf<ProtectionAttribute>());
}

void RepairAttribute::initField() {
    initFields(*this, fieldsOf<RepairAttribute>());
}

void SellAttribute::initField() {
    initFields(*this, fieldsOf<SellAttribute>());
}

void TroopNode::initField() {
    initFields(*this, fieldsOf<TroopNode>());
    // Not in the snapshot rows: the level file gives it.
    rate = 0;
}

void GameCount::initField() {
    initFields(*this, fieldsOf<GameCount>());
}

void ConsumerRecords::initField() {
    initFields(*this, fieldsOf<ConsumerRecords>());
}
