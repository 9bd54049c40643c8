// Stored amounts come from the player's database file: any text must decode
// to a number without fault, through both the protected-number form and the
// older AES hexadecimal form, and the Base64 codec must round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/security/Base64.h"
#include "game/security/CRijndael.h"
#include "game/security/DataSecurity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DataSecurity* sec = DataSecurity::getDataSecurity();

    const int amount = sec->decodeStoredAmount(text);
    if (amount < 0) std::abort();
    (void)sec->decaptyData(sec->ledgerKey(), text);
    (void)sec->decaptyData(text, text);  // any key text

    // A protected number read back is what was stored.
    const long long protectedAmount = sec->encaptyDataNum(amount);
    if (sec->decaptyDataNum(protectedAmount) != amount) std::abort();

    unsigned char bytes[64] = {};
    const std::string zeroTerminated = text.substr(0, 128);
    (void)CRijndael::HexStr2CharStr(zeroTerminated.c_str(), bytes,
                                    static_cast<int>(zeroTerminated.size() / 2));

    if (decode64(encode64(text)) != text) std::abort();
    (void)decode64(text);
    return 0;
}
