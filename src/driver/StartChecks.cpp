#include "driver/StartChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace driver {

namespace {

namespace fs = std::filesystem;

// What a usable asset folder holds at least: the attributes file, both
// string tables and the sheets every screen draws from.
constexpr const char* kRequiredAssets[] = {
    "config/attributes.xml", "values/en.xml",        "values/cn.xml",          "image/common.plist",
    "image/common.pvr.ccz",  "image/gamepage.plist", "image/gamepage.pvr.ccz",
};

}  // namespace

std::string checkDataFolder(const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) return "the data folder '" + dir + "' cannot be created (" + ec.message() + ")";
    }
    if (!fs::is_directory(dir, ec)) return "the data folder '" + dir + "' is not a folder";
    if (::access(dir.c_str(), R_OK | X_OK) != 0)
        return "the data folder '" + dir + "' cannot be read (" + std::strerror(errno) + ")";
    // The save itself: missing is a first start (a dangling link too, the
    // file is made at its end); anything the system cannot look up (a loop
    // of symbolic links, a path through a plain file) is unusable.
    const std::string save = (dir.empty() || dir.back() == '/' ? dir : dir + "/") + "game.db";
    struct stat st {};
    if (::stat(save.c_str(), &st) != 0 && errno != ENOENT)
        return "the save '" + save + "' cannot be used (" + std::strerror(errno) + ")";
    return {};
}

std::string checkAssetsFolder(const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "the asset folder '" + dir + "' does not exist";
    if (!fs::is_directory(dir, ec)) return "the asset folder '" + dir + "' is not a folder";
    std::string missing;
    for (const char* name : kRequiredAssets) {
        // A name that exists but is a folder counts as missing too. Two gaps read "values/en.xml,
        // image/common.plist".
        if (fs::is_regular_file(fs::path(dir) / name, ec)) continue;
        missing += std::string(missing.empty() ? "" : ", ") + name;
    }
    if (missing.empty()) return {};
    return "the asset folder '" + dir + "' is missing " + missing + " (build the assets, or pass --assets DIR)";
}

}  // namespace driver
