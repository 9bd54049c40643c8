// A database file's bytes as an SQLite connection in memory: how the game
// reads a file it must not change (a save it cannot write back, a damaged
// save being salvaged, the driver's `dump db`). The bytes are taken plain or
// scrambled at rest; nothing on disk is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace db_image {

// The plain bytes of a database file read whole: descrambled when they do
// not begin with "SQL". None when the file cannot be read (`why` then says
// why, with the system's reason).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readPlain(const std::string& path, std::string* why = nullptr);

// A new connection on a copy of `bytes` (plain SQLite bytes), owned by the
// caller (sqlite3_close). `readOnly` refuses every write; otherwise writes
// change the copy only. Null when SQLite does not take the bytes.
[[nodiscard]] sqlite3* open(const std::vector<std::uint8_t>& bytes, bool readOnly);

}  // namespace db_image
