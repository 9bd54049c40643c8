/*
 * Turns finished text and image bytes into files below one root folder. The public writers differ
 * in what they do first: scramble the whole buffer, scramble a prefix, wrap the data in a CCZ
 * container, or nothing. They then hand the result to store(), which notes the path and passes the
 * bytes on to be compared with the file on disk.
 */
#include "AssetWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

bool readBytes(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// An old file that is absent or unreadable counts as different. The error code from creating the
// parent folders is not examined, because opening the stream then fails and reports the path.
bool writeBytesIfChanged(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> old;
    if (readBytes(path, old) && old == bytes) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

AssetWriter::AssetWriter(std::string root, Scrambler scrambler) : root_(std::move(root)), scrambler_(std::move(scrambler)) {}

// The path is noted before the write, so written() also lists files that were unchanged or could
// not be written.
bool AssetWriter::store(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    written_.push_back(rel);
    return writeBytesIfChanged(root_ + "/" + rel, bytes);
}

bool AssetWriter::config(const std::string& rel, const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    scrambler_(bytes.data(), bytes.size());
    return store(rel, bytes);
}

// The picture is taken by value because scrambling changes it in place. A picture shorter than 100
// bytes is scrambled whole.
bool AssetWriter::image(const std::string& rel, std::vector<std::uint8_t> png) {
    scrambler_(png.data(), std::min(png.size(), kImageScrambledBytes));
    return store(rel, png);
}

// Packing comes before scrambling, so the scrambled prefix covers the CCZ header and the start of
// the zlib stream. A reader has to descramble before it can look for the header.
bool AssetWriter::ccz(const std::string& rel, const std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> bytes = makeCcz(png);
    scrambler_(bytes.data(), std::min(bytes.size(), kImageScrambledBytes));
    return store(rel, bytes);
}

bool AssetWriter::plain(const std::string& rel, const std::vector<std::uint8_t>& bytes) { return store(rel, bytes); }

bool AssetWriter::plain(const std::string& rel, const std::string& text) {
    return store(rel, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> AssetWriter::makeCcz(const std::vector<std::uint8_t>& payload) {
    uLongf bound = compressBound(uLong(payload.size()));
    std::vector<std::uint8_t> out(16 + bound);
    const std::uint8_t header[12] = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    std::copy(header, header + 12, out.begin());
    std::uint32_t n = std::uint32_t(payload.size());
    // The unpacked length is stored big-endian, so that a reader can size its buffer before
    // inflating: 70000 is 0x00011170 and becomes 00 01 11 70.
    out[12] = std::uint8_t(n >> 24);
    out[13] = std::uint8_t(n >> 16);
    out[14] = std::uint8_t(n >> 8);
    out[15] = std::uint8_t(n);
    uLongf packed = bound;
    if (compress2(out.data() + 16, &packed, payload.data(), uLong(payload.size()), 9) != Z_OK) return {};
    // compress2 has lowered `packed` from the worst-case bound to the real size, so the unused
    // tail is cut off.
    out.resize(16 + packed);
    return out;
}

}  // namespace assetgen
