/*
 * Implements the Rijndael block cipher for keys and blocks of 16, 24 or 32 bytes and runs it over
 * buffers in ECB, CBC or CFB mode. MakeKey must succeed first: it expands the key into roundKeys_
 * and sets the sizes, and while keyLength_ is 0 the encrypting and decrypting calls return false.
 * Encrypt and Decrypt pass one block at a time through the state functions. In CBC and CFB they
 * carry chain_ from block to block and from call to call, until ResetChain or MakeKey sets it
 * back.
 */
#include "game/security/CRijndael.h"

#include <cstring>

#include "platform/base/Log.h"

namespace {

// [SECTION] Field arithmetic and the substitution boxes

std::uint8_t xtime(std::uint8_t a) {
    // Doubles a value in the cipher's byte field: a bit pushed out at the top is folded back as
    // 0x1b, so 0x80 becomes 0x1b.
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Multiplies by shifting and adding, where adding is XOR: 3 times 7 is 3 ^ 6 ^ 12 = 9.
std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b) {
        if (b & 1) product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

std::uint8_t rotl8(std::uint8_t v, int n) {
    return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}

// Computes both boxes, finding each field inverse by trying every y. 0 has no inverse and keeps
// inv at 0, so sbox[0] is 0x63; 1 is its own inverse and gives 0x1f ^ 0x63 = 0x7c.
struct Boxes {
    std::uint8_t sbox[256] = {};
    std::uint8_t inverse[256] = {};
    Boxes() {
        for (int x = 0; x < 256; ++x) {
            std::uint8_t inv = 0;
            for (int y = 1; x != 0 && y < 256; ++y) {
                if (gmul(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                    inv = static_cast<std::uint8_t>(y);
                    break;
                }
            }
            const std::uint8_t s = static_cast<std::uint8_t>(inv ^ rotl8(inv, 1) ^ rotl8(inv, 2) ^
                                                             rotl8(inv, 3) ^ rotl8(inv, 4) ^ 0x63);
            sbox[x] = s;
            inverse[s] = static_cast<std::uint8_t>(x);
        }
    }
};

// The boxes are built on the first call and shared by all keys; a local static is initialised once
// even when several threads arrive together.
const Boxes& boxes() {
    static const Boxes b;
    return b;
}

// Row shifts by block width: 4 and 6 columns shift 0,1,2,3; 8 columns 0,1,3,4.
const int* rowShifts(int columns) {
    static const int narrow[4] = {0, 1, 2, 3};
    static const int wide[4] = {0, 1, 3, 4};
    return columns == 8 ? wide : narrow;
}

bool validLength(int n) {
    return n == 16 || n == 24 || n == 32;
}

// [SECTION] Round steps on a column-major state (byte r + 4c is row r, column c)

void subBytes(std::uint8_t* s, int columns, const std::uint8_t* box) {
    for (int i = 0; i < 4 * columns; ++i) s[i] = box[s[i]];
}

// Row 0 stays in place. Each other row is copied first, because writing in place would overwrite
// bytes still to be read. With 4 columns, column 0 of row 1 takes column 1, or column 3 in the
// inverse; adding `columns` keeps that index from going negative.
void shiftRows(std::uint8_t* s, int columns, bool inverse) {
    const int* shifts = rowShifts(columns);
    std::uint8_t row[8] = {};
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < columns; ++c) row[c] = s[r + 4 * c];
        for (int c = 0; c < columns; ++c) {
            const int from = inverse ? (c - shifts[r] + columns) % columns : (c + shifts[r]) % columns;
            s[r + 4 * c] = row[from];
        }
    }
}

// Multiplies each column by a matrix whose rows are the same four factors, turned one place
// further for each row: forward row 0 uses 2, 3, 1, 1 and row 1 uses 1, 2, 3, 1. The copy in `a`
// is needed because the column is overwritten as it is computed.
void mixColumns(std::uint8_t* s, int columns, bool inverse) {
    const std::uint8_t forward[4] = {2, 3, 1, 1};
    const std::uint8_t backward[4] = {14, 11, 13, 9};
    const std::uint8_t* m = inverse ? backward : forward;
    for (int c = 0; c < columns; ++c) {
        std::uint8_t* col = s + 4 * c;
        const std::uint8_t a[4] = {col[0], col[1], col[2], col[3]};
        for (int r = 0; r < 4; ++r) {
            col[r] = static_cast<std::uint8_t>(gmul(a[0], m[(4 - r) % 4]) ^ gmul(a[1], m[(5 - r) % 4]) ^
                                               gmul(a[2], m[(6 - r) % 4]) ^ gmul(a[3], m[(7 - r) % 4]));
        }
    }
}

void xorInto(std::uint8_t* dst, const std::uint8_t* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] ^= src[i];
}

}  // namespace

// [SECTION] Key schedule

bool CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockSize) {
    // The sizes are cleared first and set last, so a refused key leaves the object without a key
    // instead of with the previous one.
    keyLength_ = blockSize_ = rounds_ = columns_ = 0;
    if (!key || !validLength(keyLength) || !validLength(blockSize)) {
        FW_LOGD("AES", "cannot make a key (key %s, key length %d, block size %d)", key ? "given" : "null",
                keyLength, blockSize);
        return false;
    }
    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    // The longer of key and block sets the rounds: 16 and 16 bytes give 10 rounds and 44 words, a
    // 32-byte key with 16-byte blocks gives 14 rounds and 60 words. There is one round key more
    // than there are rounds.
    const int nr = (nk > nb ? nk : nb) + 6;
    const int words = nb * (nr + 1);
    const std::uint8_t* sbox = boxes().sbox;
    std::memcpy(roundKeys_.data(), key, static_cast<std::size_t>(keyLength));
    std::uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        std::uint8_t t[4] = {};
        std::memcpy(t, &roundKeys_[static_cast<std::size_t>(4 * (i - 1))], 4);
        // Every nk-th word is rotated by one byte, substituted and mixed with rcon, which doubles
        // each time. `first` saves t[0], which is overwritten before its turn comes.
        if (i % nk == 0) {
            const std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(sbox[t[1]] ^ rcon);
            t[1] = sbox[t[2]];
            t[2] = sbox[t[3]];
            t[3] = sbox[first];
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 32-byte keys (nk = 8) get here, for an extra substitution halfway between the
            // rotated words.
            for (std::uint8_t& b : t) b = sbox[b];
        }
        for (int j = 0; j < 4; ++j) {
            roundKeys_[static_cast<std::size_t>(4 * i + j)] =
                static_cast<std::uint8_t>(roundKeys_[static_cast<std::size_t>(4 * (i - nk) + j)] ^ t[j]);
        }
    }
    chain0_.fill(0);
    // The chain must supply blockSize bytes, whatever the key length; a null one leaves it all
    // zero. chain0_ keeps this start value for ResetChain, while chain_ changes with the data.
    if (chain) std::memcpy(chain0_.data(), chain, static_cast<std::size_t>(blockSize));
    chain_ = chain0_;
    keyLength_ = keyLength;
    blockSize_ = blockSize;
    rounds_ = nr;
    columns_ = nb;
    return true;
}

// Call this before a new CBC or CFB message, and before decrypting with the object that has just
// encrypted.
void CRijndael::ResetChain() {
    chain_ = chain0_;
}

// [SECTION] Single blocks

void CRijndael::addRoundKey(std::uint8_t* state, int round) const {
    xorInto(state, &roundKeys_[static_cast<std::size_t>(round * blockSize_)], blockSize_);
}

void CRijndael::encryptState(std::uint8_t* s) const {
    const std::uint8_t* sbox = boxes().sbox;
    addRoundKey(s, 0);
    for (int round = 1; round < rounds_; ++round) {
        subBytes(s, columns_, sbox);
        shiftRows(s, columns_, false);
        mixColumns(s, columns_, false);
        addRoundKey(s, round);
    }
    // The last round leaves out mixColumns, so decryptState begins without undoing it.
    subBytes(s, columns_, sbox);
    shiftRows(s, columns_, false);
    addRoundKey(s, rounds_);
}

// Undoes encryptState from its end, with the round keys from last to first. Within a round the key
// comes off before the columns are unmixed, because encryption mixed them before adding the key.
void CRijndael::decryptState(std::uint8_t* s) const {
    const std::uint8_t* inverse = boxes().inverse;
    addRoundKey(s, rounds_);
    for (int round = rounds_ - 1; round > 0; --round) {
        shiftRows(s, columns_, true);
        subBytes(s, columns_, inverse);
        addRoundKey(s, round);
        mixColumns(s, columns_, true);
    }
    shiftRows(s, columns_, true);
    subBytes(s, columns_, inverse);
    addRoundKey(s, 0);
}

// Works on a local copy, so `in` and `result` may be the same buffer. chain_ is neither used nor
// changed.
bool CRijndael::EncryptBlock(const char* in, char* result) const {
    if (keyLength_ == 0) return false;
    Block state{};
    std::memcpy(state.data(), in, static_cast<std::size_t>(blockSize_));
    encryptState(state.data());
    std::memcpy(result, state.data(), static_cast<std::size_t>(blockSize_));
    return true;
}

bool CRijndael::DecryptBlock(const char* in, char* result) const {
    if (keyLength_ == 0) return false;
    Block state{};
    std::memcpy(state.data(), in, static_cast<std::size_t>(blockSize_));
    decryptState(state.data());
    std::memcpy(result, state.data(), static_cast<std::size_t>(blockSize_));
    return true;
}

// [SECTION] Modes

bool CRijndael::Encrypt(const char* in, char* result, std::size_t n, int mode) {
    const std::size_t bs = static_cast<std::size_t>(blockSize_);
    // The key test must come first: without a key bs is 0 and n % bs would divide by zero. Nothing
    // is padded here, so with 16-byte blocks 32 bytes pass and 20 are refused, before any output
    // or change to chain_.
    if (keyLength_ == 0 || n == 0 || n % bs != 0 || mode < ECB || mode > CFB) {
        FW_LOGD("AES", "cannot encrypt %zu bytes in mode %d (block size %d)", n, mode, blockSize_);
        return false;
    }
    for (std::size_t off = 0; off < n; off += bs) {
        Block block{};
        std::memcpy(block.data(), in + off, bs);
        if (mode == ECB) {
            encryptState(block.data());
        } else if (mode == CBC) {
            xorInto(block.data(), chain_.data(), blockSize_);
            encryptState(block.data());
            chain_ = block;
        } else {
            // CFB encrypts the chain and uses it as a key stream over the data; the resulting
            // ciphertext is the next chain.
            Block stream = chain_;
            encryptState(stream.data());
            xorInto(block.data(), stream.data(), blockSize_);
            chain_ = block;
        }
        std::memcpy(result + off, block.data(), bs);
    }
    return true;
}

bool CRijndael::Decrypt(const char* in, char* result, std::size_t n, int mode) {
    const std::size_t bs = static_cast<std::size_t>(blockSize_);
    if (keyLength_ == 0 || n == 0 || n % bs != 0 || mode < ECB || mode > CFB) {
        FW_LOGD("AES", "cannot decrypt %zu bytes in mode %d (block size %d)", n, mode, blockSize_);
        return false;
    }
    for (std::size_t off = 0; off < n; off += bs) {
        // The ciphertext is kept apart because it becomes the next chain, and writing the result
        // would destroy it when both buffers are the same.
        Block cipher{};
        std::memcpy(cipher.data(), in + off, bs);
        Block block = cipher;
        if (mode == ECB) {
            decryptState(block.data());
        } else if (mode == CBC) {
            decryptState(block.data());
            xorInto(block.data(), chain_.data(), blockSize_);
            chain_ = cipher;
        } else {
            block = chain_;
            // CFB decryption also uses encryptState: it has to produce the same key stream, and a
            // second XOR with it restores the data.
            encryptState(block.data());
            xorInto(block.data(), cipher.data(), blockSize_);
            chain_ = cipher;
        }
        std::memcpy(result + off, block.data(), bs);
    }
    return true;
}

// [SECTION] Hexadecimal helpers

void CRijndael::CharStr2HexStr(const unsigned char* bytes, char* out, int n) {
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    out[n > 0 ? 2 * n : 0] = '\0';
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Reads 2 * n digits of either case: "7f" gives 7 * 16 + 15 = 127. The first digit is tested
// before the second is read, so a text that ends early stops at its ending zero. On failure the
// bytes before the bad pair are already in `out`.
bool CRijndael::HexStr2CharStr(const char* text, unsigned char* out, int n) {
    for (int i = 0; i < n; ++i) {
        const int hi = hexValue(text[2 * i]);
        if (hi < 0) return false;
        const int lo = hexValue(text[2 * i + 1]);
        if (lo < 0) return false;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}
