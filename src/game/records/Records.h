// Every record of the game's data, for code that uses many of them.
#pragma once

#include "game/records/AttrMessage.h"
#include "game/records/EquipmentBaseAttribute.h"
#include "game/records/LevelAttribute.h"
#include "game/records/LevelData.h"
#include "game/records/LinkRecords.h"
#include "game/records/MySkillAttribute.h"
#include "game/records/PeopleAttribute.h"
#include "game/records/PriceAttributes.h"
#include "game/records/RunTimeRecords.h"
