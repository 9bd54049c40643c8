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

#include <cstdint>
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

    // The bytes of a file whose first page's header is damaged, with that
    // header made valid again where it can be (the format string, the page
    // size guessed from the file's length when its own is impossible, the
    // fixed fields, the page count from the length), so that the pages
    // behind it can be read. Bytes too short for a header come back as
    // they are.
    [[nodiscard]] static std::vector<std::uint8_t> withRepairedHeader(std::vector<std::uint8_t> bytes);

    // The tables as lost when nothing of the damaged file can be read:
    // every player's table unread (the rest is set up afresh anyway).
    [[nodiscard]] static std::vector<Table> nothingRead();

    // What the player is told, in English or in Chinese: what was
    // recovered, what was lost (the level results among it when rows of
    // levels passed are gone), what is set up again, and where the damaged
    // file is kept.
    [[nodiscard]] static std::string describe(const std::vector<Table>& tables, const std::string& keptAs,
                                              bool chinese = false);
    // The message box's title in the same language.
    [[nodiscard]] static const char* title(bool chinese);
};
