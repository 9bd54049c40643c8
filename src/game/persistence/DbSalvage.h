// Salvage of a damaged game database: every row that SQLite can still read
// from the damaged image is copied into a new database, table by table.
//
// The player's own tables (the global row, level results, worn equipment,
// the diamond ledgers, the start counter, the data version) are copied row
// by row: a damaged page loses the rows on it and reading goes on after
// it. The factory tables (units, items, skills, prices) and the battle
// snapshot are copied only when they read whole, because half of such a
// table would never be seeded again; a table left out stays empty and the
// next start seeds it from the attributes file (the snapshot tables are
// one group: the battle is kept whole or dropped).
#pragma once

#include <string>
#include <vector>

struct sqlite3;

class DbSalvage {
public:
    struct Table {
        std::string name;
        int rows = 0;           // rows copied
        bool complete = false;  // read to its end without an error
        bool wholeOnly = false; // a factory or snapshot table (see above)
    };

    // Copies from `damaged` (a connection on the damaged image) into `fresh`
    // (the new database, its tables created) inside one transaction. The
    // tables are the game's own; others in the damaged file are ignored.
    static std::vector<Table> copy(sqlite3* damaged, sqlite3* fresh);

    // What the player is told: what was recovered, what was lost, what is
    // set up again, and where the damaged file is kept.
    [[nodiscard]] static std::string describe(const std::vector<Table>& tables, const std::string& keptAs);
};
