// The Rijndael block cipher (AES when the block is 16 bytes) with keys and
// blocks of 16, 24 or 32 bytes, in ECB, CBC and CFB (full-block feedback)
// modes, plus the hexadecimal helpers the stored values use.
//
// Usage: MakeKey() once, then Encrypt/Decrypt whole blocks. The chain (the
// initial vector of CBC and CFB) given to MakeKey is copied; it advances
// with every CBC/CFB call, so consecutive calls continue one stream, and
// ResetChain() goes back to the initial vector. A CRijndael holds its key
// schedule by value and borrows nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CRijndael {
public:
    // Modes of Encrypt/Decrypt.
    enum { ECB = 0, CBC = 1, CFB = 2 };
    static constexpr int kMaxBlockSize = 32;
    static constexpr int kMaxRounds = 14;

    CRijndael() = default;

    // Expands `key` (keyLength bytes) for blocks of blockSize bytes; both
    // must be 16, 24 or 32. `chain` (blockSize bytes) is the initial vector;
    // null means all zero. False (and no key) for a null key or a length
    // out of range.
    [[nodiscard]] bool MakeKey(const char* key, const char* chain, int keyLength = 16, int blockSize = 16);

    // Key length in bytes after a successful MakeKey, 0 before.
    [[nodiscard]] int GetKeyLength() const { return keyLength_; }
    // Block length in bytes after a successful MakeKey, 0 before.
    [[nodiscard]] int GetBlockSize() const { return blockSize_; }
    // Number of rounds after a successful MakeKey, 0 before.
    [[nodiscard]] int GetRounds() const { return rounds_; }

    // One block of GetBlockSize() bytes; `in` and `result` may be the same
    // buffer. False when no key has been made.
    bool EncryptBlock(const char* in, char* result) const;
    bool DecryptBlock(const char* in, char* result) const;

    // `n` bytes (a positive multiple of the block size) in `mode`; `in` and
    // `result` may be the same buffer. False, and nothing written, when no
    // key has been made, n is not a positive multiple of the block size, or
    // the mode is unknown.
    bool Encrypt(const char* in, char* result, std::size_t n, int mode = ECB);
    bool Decrypt(const char* in, char* result, std::size_t n, int mode = ECB);

    // Back to the initial vector given to MakeKey.
    void ResetChain();

    // Writes 2*n lowercase hexadecimal digits of `bytes` and a terminating
    // zero into `out` (which must hold 2*n + 1 characters).
    static void CharStr2HexStr(const unsigned char* bytes, char* out, int n);
    // Reads 2*n hexadecimal digits (either case) of `text` into n bytes of
    // `out`. False at the first character that is not a hexadecimal digit
    // (the bytes before it are written); `text` must hold 2*n characters or
    // end early with its zero terminator, which also gives false.
    [[nodiscard]] static bool HexStr2CharStr(const char* text, unsigned char* out, int n);

private:
    using Block = std::array<std::uint8_t, kMaxBlockSize>;
    void encryptState(std::uint8_t* state) const;
    void decryptState(std::uint8_t* state) const;
    void addRoundKey(std::uint8_t* state, int round) const;

    int keyLength_ = 0;
    int blockSize_ = 0;
    int rounds_ = 0;
    int columns_ = 0;  // block size in 4-byte columns (4, 6 or 8)
    // Round keys, one block per round plus the initial one, byte-wise in the
    // column-major order of the state.
    std::array<std::uint8_t, kMaxBlockSize*(kMaxRounds + 1)> roundKeys_{};
    Block chain0_{};
    Block chain_{};
};
