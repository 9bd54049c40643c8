// SHA-256 (FIPS 180-2), used to sign the ledger rows sent to the maker's
// service.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
public:
    // The digest of the zero-terminated `text`, written into `out` as 64
    // lowercase hexadecimal characters and a terminating zero (`out` must
    // hold 65 characters).
    static void sha_256(const char* text, char* out);

    // The digest of any bytes as 64 lowercase hexadecimal characters.
    [[nodiscard]] static std::string hexDigest(std::string_view bytes);

    // Incremental use: update() any number of times, then finish() once.
    Sha256();
    void update(const void* data, std::size_t n);
    [[nodiscard]] std::array<std::uint8_t, 32> finish();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> h_{};
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};
