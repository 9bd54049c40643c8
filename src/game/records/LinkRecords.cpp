/*
 * Zeroes the link rows; the constructors start from the same state.
 */
#include "game/records/LinkRecords.h"

void GeneralsEquip::initField() {
    generalid = 0;
    equiptypeid = 0;
    equipid = 0;
}

void MensSkill::initField() {
    skillTypeId = 0;
    peopleId = 0;
    skillId = 0;
}
