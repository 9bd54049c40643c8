/*
 * Packs and unpacks zlib, gzip and CCZ data in memory, and converts bytes to and from base64.
 * Streams of unknown length run through one zlib loop that grows its output up to the caller's
 * limit. A CCZ payload, whose length its header states, is inflated by a single libdeflate call
 * into a buffer of just that size. Both stream helpers take a window value that selects the zlib
 * or the gzip wrapper. Failure comes back as nullopt, false or an empty vector, and no state is
 * kept between calls.
 */
#include "platform/io/Compression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

#include "platform/base/Log.h"

namespace fw {

namespace {

constexpr int kZlibWindow = 15;
constexpr int kGzipWindow = 15 + 16;  // zlib's "gzip header only" mode
constexpr std::uint8_t kCczMagic[4] = {'C', 'C', 'Z', '!'};
constexpr unsigned kCczZlib = 0;
constexpr std::size_t kMaxDeflateRatio = 1032;

// Each byte is widened before its shift: a bare uint8_t would promote to int, and a byte of 0x80
// or more shifted by 24 would reach the sign bit. Bytes 00 01 02 03 give 0x00010203 = 66051.
std::uint32_t readBE32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
unsigned readBE16(const std::uint8_t* p) { return (unsigned(p[0]) << 8) | p[1]; }
void writeBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// One whole stream, growing the output in steps up to maxOutput. `expected`
// is a size hint (0 = unknown).
std::optional<std::vector<std::uint8_t>> inflateStream(const std::uint8_t* data, std::size_t size, int window,
                                                       std::size_t maxOutput, std::size_t expected,
                                                       const char* kind) {
    // avail_in is a 32-bit count on the usual platforms, so a larger size would be cut by the cast
    // below and only part of the stream read.
    if (size > UINT_MAX) {
        FW_LOGD("ZIP", "%s stream too large (%zu bytes)", kind, size);
        return std::nullopt;
    }
    // Zeroing matters: null zalloc, zfree and opaque make zlib use its default allocator.
    z_stream zs{};
    if (inflateInit2(&zs, window) != Z_OK) {
        FW_LOGD("ZIP", "inflateInit failed for a %s stream", kind);
        return std::nullopt;
    }
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    std::vector<std::uint8_t> out;
    // Deflate expands at most about 1032:1, so a stated size beyond that is
    // not believed up front (the buffer still grows if the data is real).
    std::size_t capacity = expected ? expected : std::max<std::size_t>(size * 4, 1024);
    // With no hint, 100 bytes in start at max(400, 1024) = 1024 bytes out, and no start exceeds
    // maxOutput.
    capacity = std::min({capacity, size * kMaxDeflateRatio + 1024, maxOutput});
    out.resize(capacity);
    int rc = Z_OK;
    for (;;) {
        // A full buffer doubles, clipped to the limit: with maxOutput 3000, 1024 becomes 2048 and
        // then 3000. Since resize can move the storage, next_out is worked out afresh from
        // total_out on every pass.
        if (zs.total_out == out.size()) {
            if (out.size() >= maxOutput) break;
            out.resize(std::min(out.size() * 2, maxOutput));
        }
        std::size_t room = out.size() - zs.total_out;
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(std::min<std::size_t>(room, UINT_MAX));
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK) break;
        // Room left over means zlib has nothing more to give. With no room left it may still hold
        // output for input it has already taken, so the loop must go round again. Leaving here
        // keeps rc at Z_OK, which is reported below as "truncated".
        if (zs.avail_in == 0 && zs.avail_out != 0) break;  // input ended mid-stream
    }
    std::size_t produced = zs.total_out;
    inflateEnd(&zs);
    // zlib returns Z_STREAM_END only once the trailer's checksum has matched, so partial output
    // never reaches the caller. Bytes after the end of the stream are not examined.
    if (rc != Z_STREAM_END) {
        const char* why = rc == Z_OK ? (produced >= maxOutput ? "output over the limit" : "truncated")
                                     : (rc == Z_DATA_ERROR ? "corrupt data" : "inflate error");
        FW_LOGD("ZIP", "%s stream: %s (%zu bytes in, %zu out, limit %zu)", kind, why, size, produced, maxOutput);
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}

std::vector<std::uint8_t> deflateStream(const std::uint8_t* data, std::size_t size, int level, int window) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound depends on the settings made by deflateInit2, so it must come after it. Its
    // worst-case size lets the single Z_FINISH call below complete the stream without a growing
    // loop.
    std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(size)) + 32);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    std::size_t produced = zs.total_out;
    deflateEnd(&zs);
    // Empty can stand for failure because a finished stream always has a header and a trailer,
    // even for zero bytes of input.
    if (rc != Z_STREAM_END) return {};
    out.resize(produced);
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Compression::inflateZlib(const std::uint8_t* data, std::size_t size,
                                                                  std::size_t maxOutput) {
    return inflateStream(data, size, kZlibWindow, maxOutput, 0, "zlib");
}

std::optional<std::vector<std::uint8_t>> Compression::inflateGzip(const std::uint8_t* data, std::size_t size,
                                                                  std::size_t maxOutput) {
    if (!isGzip(data, size)) {
        FW_LOGD("ZIP", "not a gzip stream (%zu bytes)", size);
        return std::nullopt;
    }
    return inflateStream(data, size, kGzipWindow, maxOutput, 0, "gzip");
}

bool Compression::isGzip(const std::uint8_t* data, std::size_t size) {
    // 18 bytes is the smallest gzip member size tested for: a 10-byte fixed header plus an 8-byte
    // trailer. The size test also guards the two reads after it.
    return size >= 18 && data[0] == 0x1f && data[1] == 0x8b;
}

bool Compression::isCcz(const std::uint8_t* data, std::size_t size) {
    // The size test comes first so that a short buffer is not read past its end. inflateCcz relies
    // on it too when it reads the header fields at offsets 4 and 12.
    return size >= kCczHeaderSize && std::equal(kCczMagic, kCczMagic + 4, data);
}

std::optional<std::vector<std::uint8_t>> Compression::inflateCcz(const std::uint8_t* data, std::size_t size,
                                                                 std::size_t maxOutput) {
    if (!isCcz(data, size)) {
        FW_LOGD("ZIP", "not a CCZ container (%zu bytes)", size);
        return std::nullopt;
    }
    unsigned type = readBE16(data + 4);
    std::uint32_t length = readBE32(data + 12);
    // Only the type and the length are checked; the version and reserved fields are passed over.
    if (type != kCczZlib) {
        FW_LOGD("ZIP", "CCZ compression type %u is not zlib", type);
        return std::nullopt;
    }
    if (length > maxOutput) {
        FW_LOGD("ZIP", "CCZ payload of %u bytes is over the limit %zu", length, maxOutput);
        return std::nullopt;
    }
    // A header claiming more than the stream can hold is not believed (no
    // huge allocation for a hostile file).
    if (!couldHold(size - kCczHeaderSize, length)) {
        FW_LOGD("ZIP", "CCZ header claims %u bytes from a %zu-byte stream", length, size - kCczHeaderSize);
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(length);
    if (inflateZlibExact(data + kCczHeaderSize, size - kCczHeaderSize, out.data(), out.size())) return out;
    FW_LOGD("ZIP", "CCZ stream: corrupt, or not the %u bytes its header says (%zu bytes in)", length,
            size - kCczHeaderSize);
    return std::nullopt;
}

bool Compression::couldHold(std::size_t size, std::size_t outSize) {
    // The extra 1024 leaves slack for tiny inputs: 1000 bytes may claim up to 1000 * 1032 + 1024 =
    // 1033024 bytes.
    return outSize <= size * kMaxDeflateRatio + 1024;
}

bool Compression::inflateZlibExact(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                                   std::size_t outSize) {
    if (!couldHold(size, outSize)) return false;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) return false;
    std::size_t produced = 0;
    // Because &produced is passed, libdeflate reports success even when the stream yields less
    // than outSize, so the comparison below is what rejects a short result. A stream yielding more
    // fails for lack of space.
    const libdeflate_result rc = libdeflate_zlib_decompress(d, data, size, out, outSize, &produced);
    libdeflate_free_decompressor(d);
    return rc == LIBDEFLATE_SUCCESS && produced == outSize;
}

std::vector<std::uint8_t> Compression::deflateZlib(const std::uint8_t* data, std::size_t size, int level) {
    return deflateStream(data, size, level, kZlibWindow);
}

std::vector<std::uint8_t> Compression::deflateGzip(const std::uint8_t* data, std::size_t size, int level) {
    return deflateStream(data, size, level, kGzipWindow);
}

std::vector<std::uint8_t> Compression::makeCcz(const std::uint8_t* data, std::size_t size, int level) {
    std::vector<std::uint8_t> body = deflateZlib(data, size, level);
    if (body.empty()) return {};
    std::vector<std::uint8_t> out(kCczHeaderSize);
    std::copy(kCczMagic, kCczMagic + 4, out.begin());
    out[4] = 0;  // type zlib
    out[5] = kCczZlib;
    out[6] = 0;  // version 2
    out[7] = 2;
    writeBE32(out.data() + 8, 0);
    // The unpacked length, not the body's: inflateCcz sizes its buffer from it and refuses any
    // other result.
    writeBE32(out.data() + 12, static_cast<std::uint32_t>(size));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// [SECTION] base64

namespace {
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> t{};
    // Zero is the value of 'A', so characters outside the alphabet need -1 to be told apart.
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto kDecode = makeDecodeTable();

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
}  // namespace

std::optional<std::vector<std::uint8_t>> base64Decode(const char* text, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size / 4 * 3 + 3);
    std::uint32_t acc = 0;
    int bits = 0;
    std::size_t pad = 0;
    for (std::size_t i = 0; i < size; ++i) {
        char c = text[i];
        if (isSpace(c)) continue;
        if (c == '=') {
            ++pad;
            continue;
        }
        std::int8_t v = kDecode[static_cast<unsigned char>(c)];
        if (v < 0 || pad > 0) return std::nullopt;  // bad character, or data after padding
        // acc collects six bits per character, and a byte leaves as soon as eight are waiting. For
        // "TW", 19 * 64 + 22 = 1238 holds 12 bits; 1238 >> 4 = 77 is pushed and 4 bits stay. Older
        // bits may run off the top of acc, since at most 6 are still needed between characters.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    // At the end 0, 2, 4 or 6 bits remain. Two or four are the filler of a short last group and
    // are dropped, so "QQ" decodes to one byte with or without its "==".
    if (bits >= 6 || pad > 2) return std::nullopt;  // a lone sextet cannot make a byte
    return out;
}

std::string base64Encode(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        // Three bytes fill 24 bits and leave as four characters; missing bytes count as zero and
        // their characters become '='. The single byte 0x4D gives sextets 19 and 16, hence "TQ==".
        std::uint32_t n = std::uint32_t(data[i]) << 16;
        if (i + 1 < size) n |= std::uint32_t(data[i + 1]) << 8;
        if (i + 2 < size) n |= data[i + 2];
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < size ? kAlphabet[n & 63] : '=');
    }
    return out;
}

}  // namespace fw
