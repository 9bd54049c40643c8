// The driver's view of a running battle (`dump battle`): what tests, bots
// and scripts read to play a level by touches. One JSON object per line,
// each with "line" naming what it describes:
//   header  the level, wave, money, clock and the open dialog
//   unit    one per unit of `myActors`, then of `enemies`
//   point   one per placement point
//   icon    one per palette icon (soldiers, the money building) and skill box
// Screen positions are design coordinates of the 800x480 screen (what a
// `tap` or `drag` takes); map positions are map pixels. Numbers are rounded
// to 2 decimals so that equal battles print equal lines. docs/driver.md
// lists every key.
//
// A battle runs while the running scene holds the map layer on stage;
// otherwise the dump is one header line {"line":"header","battle":false}.
// Reads only; never creates the DataModel.
#pragma once

#include <string>

#include "game/data/ModelDump.h"

// Appends the dump's lines to `out`. A bot reads it every second of battle,
// so it is written as text (fw::JsonLine), not built as json objects.
void dumpBattle(std::string& out);

// Hands the "battle" dump to `add` (as registerModelDumps does).
void registerBattleDumps(const TextDumpAdder& add);
