// Util: the game's helper singleton for screens and battle. This part holds
// what the data layer already provides: the localised picture names.
#pragma once

#include <string>

class Util {
public:
    // The singleton (created on first use).
    [[nodiscard]] static Util* getUtil();
    // Deletes the singleton (application shutdown, tests).
    static void destroyUtil();

    // For English (DataModel::language 0, or the platform language while
    // no DataModel exists) `name` with "-en" inserted before its first
    // "."; otherwise `name` unchanged. Never creates the DataModel.
    [[nodiscard]] static std::string getInternationalName(const std::string& name);

private:
    Util() = default;
    static Util* s_util;
};
