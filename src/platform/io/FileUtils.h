// Where files come from and where they go.
//
// Assets are read through search paths: a relative name such as
// "image/map1.plist" is tried in every search path in order, then in the
// assets root (default "build/assets", set by the driver from `--assets`).
// Relative search paths are taken relative to the assets root; absolute
// names are used as they are. The writable path is where the game keeps its
// databases: the XDG data home + "stonewarden/" (or `--data-dir`), created
// on first use.
//
// Main-thread object. The read helpers that take an absolute path
// (readFile, writeFile) touch no state and may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

class FileUtils {
public:
    // The process-wide instance (created on first use).
    static FileUtils& getInstance();

    // The folder relative names end up in last. Clears the lookup cache.
    void setAssetsRoot(const std::string& dir);
    [[nodiscard]] const std::string& getAssetsRoot() const { return assetsRoot_; }

    // Adds a folder tried before the assets root; `front` puts it before the
    // other added folders. Relative folders are relative to the assets root.
    void addSearchPath(const std::string& dir, bool front = false);
    void setSearchPaths(const std::vector<std::string>& dirs);
    [[nodiscard]] const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The absolute path of the first existing file of that name, or "" (and a
    // debug line "FILE: ... not found") when there is none. Absolute names
    // are returned as they are when the file exists. Results are cached
    // until the search paths change.
    [[nodiscard]] std::string fullPathForFilename(std::string_view name) const;
    // Whether a regular file of that name is found (absolute or via the
    // search paths). Silent.
    [[nodiscard]] bool isFileExist(std::string_view name) const;
    [[nodiscard]] static bool isAbsolutePath(std::string_view path);
    // The folder part of a path with its trailing '/', "" when there is none.
    [[nodiscard]] static std::string directoryOf(std::string_view path);

    // The bytes of a file found through the search paths (or absolute);
    // nullopt and a debug line when it is missing or unreadable.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> getFileData(std::string_view name) const;
    // The same as text.
    [[nodiscard]] std::optional<std::string> getStringFromFile(std::string_view name) const;

    // Whole-file access to exact paths (no search): nullopt / false and a
    // debug line on failure. writeFile truncates and replaces the content
    // (it is not atomic).
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);
    [[nodiscard]] static bool writeFile(const std::string& path, const void* data, std::size_t size);

    // The writable folder with a trailing '/', created when missing (a
    // failure to create it is logged; the path is returned anyway).
    [[nodiscard]] std::string getWritablePath() const;
    // Overrides the writable folder (`--data-dir`); "" restores the default.
    void setWritablePath(const std::string& dir);

    // Back to the defaults: assets root "build/assets", no search paths, the
    // default writable path (tests).
    void reset();

private:
    FileUtils();
    [[nodiscard]] std::string lookup(std::string_view name) const;

    std::string assetsRoot_;                // "build/assets" unless set
    std::vector<std::string> searchPaths_;  // as given, tried in order
    std::string writableOverride_;          // "" = the XDG default
    mutable std::unordered_map<std::string, std::string> cache_;  // name -> full path
};

}  // namespace fw
