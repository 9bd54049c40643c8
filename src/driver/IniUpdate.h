// Writing remembered values back into a settings file (stonewarden.ini):
// the window's size and full-screen choice. Only the given keys of one
// section change; every other line (comments, other sections, unknown
// keys) stays as it was.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace driver {

// The text of an ini file with `section`'s `keys` set to their values:
// an existing "key = value" line of the section is replaced, a missing one
// is added at the end of the section; a missing section is added at the end.
[[nodiscard]] std::string updateIniText(const std::string& text, const std::string& section,
                                        const std::vector<std::pair<std::string, std::string>>& keys);

// Reads `path` (a missing file is empty), updates it and writes it back
// through a temporary file in the same folder (AtomicFile). A symbolic link
// is written through: the file it ends at changes, the link stays. False
// with `why` when it cannot be read or written.
bool updateIniFile(const std::string& path, const std::string& section,
                   const std::vector<std::pair<std::string, std::string>>& keys, std::string& why);

}  // namespace driver
