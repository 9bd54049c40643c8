// The driver's dumps of the game state:
//   model  the DataModel fields: settings, balance, progress, level slots
//          with results, generals, soldier types, equipment with lock state
//          and effective values, skills, enemy types, the chosen general and
//          soldiers, the battle fields
//   db     row counts of every table of the game database, the global row
//          decoded, and the ledger rows
// Both create the DataModel through its normal start-up path (string table
// of the platform language, then DataModel::getModel()) when it does not
// exist yet. The database dump reads a copy of the file and never writes it.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

[[nodiscard]] nlohmann::json dumpModel();
[[nodiscard]] nlohmann::json dumpDb();

// What the driver's registry takes: a name, a description and a provider
// of JSON objects (one line each).
using ModelDumpProvider = std::function<std::vector<nlohmann::json>()>;
using ModelDumpAdder =
    std::function<void(const std::string& name, const std::string& description, ModelDumpProvider provider)>;
// The same for a dump that writes its lines as text (fw::JsonLine).
using TextDumpProvider = std::function<void(std::string& out)>;
using TextDumpAdder =
    std::function<void(const std::string& name, const std::string& description, TextDumpProvider provider)>;

// Hands the "model" and "db" dumps to `add` (the driver passes a function
// that adds them to its DumpRegistry; the game layer does not depend on the
// driver).
void registerModelDumps(const ModelDumpAdder& add);
