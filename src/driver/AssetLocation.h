// Where the game's assets are when --assets does not say.
//
// An installed game keeps them in PREFIX/share/stonewarden beside
// PREFIX/bin/stonewarden; a build tree in BUILD/assets beside
// BUILD/src/stonewarden. The installed place is tried first, so that a copy
// installed from a build tree never reads that tree's (newer) assets.
#pragma once

#include <filesystem>
#include <string>

namespace driver {

// PREFIX/share/stonewarden relative to the executable PREFIX/bin/NAME.
[[nodiscard]] std::filesystem::path installedAssetsDir(const std::filesystem::path& exe);
// BUILD/assets relative to the executable BUILD/src/NAME.
[[nodiscard]] std::filesystem::path buildTreeAssetsDir(const std::filesystem::path& exe);

// The first of: the installed folder, the build tree's folder, that holds
// the asset tree (a config/attributes.xml in it); else "build/assets" (the
// folder a run from the source root would use), which the start checks then
// report as missing.
[[nodiscard]] std::string defaultAssetsDir(const std::filesystem::path& exe);

// The running executable's path (from /proc/self/exe), or "" if unknown.
[[nodiscard]] std::filesystem::path runningExecutable();

}  // namespace driver
