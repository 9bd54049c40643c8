// Fixture helpers for the data tests: asset files are stored scrambled,
// so fixtures are written the same way.
#pragma once

#include <string>

#include "game/security/DataSecurity.h"
#include "support/TestSupport.h"

namespace datatest {

inline std::string scrambled(std::string text) {
    DataSecurity::getDataSecurity()->fileDecryBuf(text.data(), text.size());
    return text;
}

// Writes `xml` scrambled into `dir` as `name`; returns the full path.
inline std::string writeAsset(const swtest::TempDir& dir, const std::string& name, const std::string& xml) {
    const std::string path = dir.file(name);
    swtest::writeFile(path, scrambled(xml));
    return path;
}

}  // namespace datatest
