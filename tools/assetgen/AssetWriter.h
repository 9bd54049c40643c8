// Writes the generated tree: configuration files scrambled whole, image
// files and ".pvr.ccz" textures scrambled in their first 100 bytes, string
// tables, maps, plists and sounds as they are. A file whose bytes did not
// change is not rewritten, so a rebuild leaves unchanged files alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Transforms a buffer in place (the game's asset scrambler; its own inverse).
using Scrambler = std::function<void(std::uint8_t* data, std::size_t n)>;

class AssetWriter {
public:
    static constexpr std::size_t kImageScrambledBytes = 100;

    AssetWriter(std::string root, Scrambler scrambler);

    // Each returns false (and prints why) when the file cannot be written.
    [[nodiscard]] bool config(const std::string& rel, const std::string& text);
    [[nodiscard]] bool image(const std::string& rel, std::vector<std::uint8_t> png);
    [[nodiscard]] bool ccz(const std::string& rel, const std::vector<std::uint8_t>& png);
    [[nodiscard]] bool plain(const std::string& rel, const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] bool plain(const std::string& rel, const std::string& text);

    // Every path written in this run, in order.
    [[nodiscard]] const std::vector<std::string>& written() const { return written_; }
    [[nodiscard]] const std::string& root() const { return root_; }

    // The CCZ container around `payload` (zlib level 9, fixed header).
    [[nodiscard]] static std::vector<std::uint8_t> makeCcz(const std::vector<std::uint8_t>& payload);

private:
    bool store(const std::string& rel, const std::vector<std::uint8_t>& bytes);

    std::string root_;
    Scrambler scrambler_;
    std::vector<std::string> written_;
};

// Whole-file helpers (binary).
[[nodiscard]] bool readBytes(const std::string& path, std::vector<std::uint8_t>& out);
[[nodiscard]] bool writeBytesIfChanged(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace assetgen
