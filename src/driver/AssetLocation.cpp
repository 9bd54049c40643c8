/*
 * Works out candidate asset folders from the executable's path and takes the first that holds the
 * attributes file, with a relative path as the last resort.
 */
#include "driver/AssetLocation.h"

#include <system_error>

namespace driver {

namespace fs = std::filesystem;

namespace {

bool holdsAssets(const fs::path& dir) {
    // With an error code, a folder that cannot be read counts as "no" instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(dir / "config" / "attributes.xml", ec);
}

}  // namespace

fs::path installedAssetsDir(const fs::path& exe) {
    return exe.parent_path().parent_path() / "share" / "stonewarden";
}

fs::path buildTreeAssetsDir(const fs::path& exe) {
    return exe.parent_path().parent_path() / "assets";
}

std::string defaultAssetsDir(const fs::path& exe) {
    if (!exe.empty()) {
        for (const fs::path& dir : {installedAssetsDir(exe), buildTreeAssetsDir(exe)}) {
            if (holdsAssets(dir)) return dir.string();
        }
    }
    return "build/assets";
}

fs::path runningExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The empty path makes defaultAssetsDir skip both candidates.
    return ec ? fs::path() : exe;
}

}  // namespace driver
