/*
 * Finds files by name, reads and writes them whole, and provides the folder for the game's own
 * data. Relative names go through lookup, which tries the search paths and then the assets root
 * and remembers hits; getFileData and getStringFromFile resolve a name this way and pass the full
 * path to readFile. Whatever changes the search paths or the assets root also empties the cache,
 * since an old hit could hide a file in a newly added folder. readFile and writeFile take exact
 * paths and use none of this state.
 */
#include "platform/io/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/base/Log.h"

namespace fw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultAssetsRoot = "build/assets";
constexpr const char* kAppFolder = "stonewarden/";

std::string withSlash(std::string dir) {
    // An empty string stays empty: a lone '/' would turn an empty search path into an absolute one
    // instead of the assets root.
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false for a path that cannot be examined, where the plain
    // one would throw. Folders count as not found.
    return fs::is_regular_file(path, ec);
}

// XDG data home: $XDG_DATA_HOME, else $HOME/.local/share, else the working folder.
std::string defaultWritableRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over in favour of HOME, so the data folder does not move with the
    // working folder.
    if (xdg && *xdg == '/') return withSlash(xdg);
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/";
    return "./";
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : assetsRoot_(kDefaultAssetsRoot) {}

void FileUtils::reset() {
    assetsRoot_ = kDefaultAssetsRoot;
    searchPaths_.clear();
    writableOverride_.clear();
    cache_.clear();
}

void FileUtils::setAssetsRoot(const std::string& dir) {
    assetsRoot_ = dir.empty() ? std::string(kDefaultAssetsRoot) : dir;
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), dir);
    } else {
        searchPaths_.push_back(dir);
    }
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_ = dirs;
    cache_.clear();
}

bool FileUtils::isAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string FileUtils::directoryOf(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Returns "" on a miss and logs nothing, which lets isFileExist probe quietly while
// fullPathForFilename adds the log line. Absolute names bypass both the search and the cache.
std::string FileUtils::lookup(std::string_view name) const {
    if (name.empty()) return {};
    std::string key(name);
    if (isAbsolutePath(name)) return isRegularFile(key) ? key : std::string();
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // Absolute results, so that a full path handed back in resolves to itself.
    std::error_code ec;
    // Started in /game with the default root and the search path "hd", "a.png" is tried as
    // /game/build/assets/hd/a.png and then as /game/build/assets/a.png. Normalising is purely
    // textual, so symbolic links are not resolved.
    std::string root = withSlash(fs::absolute(assetsRoot_, ec).lexically_normal().generic_string());
    std::string found;
    for (const auto& dir : searchPaths_) {
        std::string base = isAbsolutePath(dir) ? withSlash(dir) : root + withSlash(dir);
        if (isRegularFile(base + key)) {
            found = base + key;
            break;
        }
    }
    if (found.empty() && isRegularFile(root + key)) found = root + key;
    // Only hits are cached: a file may appear later (the writable folder).
    if (!found.empty()) cache_.emplace(std::move(key), found);
    return found;
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    std::string path = lookup(name);
    if (path.empty()) {
        FW_LOGD("FILE", "'%.*s' not found (assets root '%s', %zu search paths)", static_cast<int>(name.size()),
                name.data(), assetsRoot_.c_str(), searchPaths_.size());
    }
    return path;
}

bool FileUtils::isFileExist(std::string_view name) const { return !lookup(name).empty(); }

std::optional<std::vector<std::uint8_t>> FileUtils::getFileData(std::string_view name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view name) const {
    auto bytes = getFileData(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        FW_LOGD("FILE", "cannot open '%s' (%s)", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // On error file_size returns the largest possible value, so reserve may run only when ec is
    // clear. The size is just a hint; the loop below reads until fread gives nothing.
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    std::uint8_t chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before the file is closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        FW_LOGD("FILE", "read error on '%s'", path.c_str());
        return std::nullopt;
    }
    return bytes;
}

bool FileUtils::writeFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        FW_LOGD("FILE", "cannot write '%s' (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    // Zero bytes skip fwrite, so data may then be null; the file is still created or emptied.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // Buffered bytes may reach the disk only in fclose, so its result counts as well. It stands
    // first in the condition so that the file is closed even after a failed write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) FW_LOGD("FILE", "short write on '%s' (%zu bytes)", path.c_str(), size);
    return ok;
}

std::string FileUtils::getWritablePath() const {
    // An override is used as given, without the application folder. By default, HOME=/home/u leads
    // to /home/u/.local/share/stonewarden/.
    std::string dir = writableOverride_.empty() ? defaultWritableRoot() + kAppFolder : withSlash(writableOverride_);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) FW_LOGD("FILE", "cannot create writable folder '%s' (%s)", dir.c_str(), ec.message().c_str());
    }
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) { writableOverride_ = dir; }

}  // namespace fw
