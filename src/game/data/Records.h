// Every record of the game's data, for code that uses many of them.
#pragma once

#include "game/data/AttrMessage.h"
#include "game/data/EquipmentBaseAttribute.h"
#include "game/data/LevelAttribute.h"
#include "game/data/LevelData.h"
#include "game/data/LinkRecords.h"
#include "game/data/MySkillAttribute.h"
#include "game/data/PeopleAttribute.h"
#include "game/data/PriceAttributes.h"
#include "game/data/RunTimeRecords.h"
