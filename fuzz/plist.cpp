// Fuzzes the property list reader and walks whatever tree comes out.
#include <cstddef>
#include <cstdint>

#include "platform/xml/Plist.h"

namespace {
std::size_t walk(const fw::PlistValue& v, int depth) {
    std::size_t n = 1 + v.asString().size() + v.asData().size() + static_cast<std::size_t>(v.asInt() & 1) +
                    static_cast<std::size_t>(v.asRect().size.width > 0) + static_cast<std::size_t>(v.asBool());
    if (depth > fw::Plist::kMaxDepth + 1) __builtin_trap();  // the reader must refuse deeper trees
    for (const auto& item : v.asArray()) n += walk(item, depth + 1);
    for (const auto& [key, item] : v.asDict()) n += key.size() + walk(item, depth + 1);
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::PlistValue root = fw::Plist::readBuffer(reinterpret_cast<const char*>(data), size, "fuzz.plist");
    (void)walk(root, 0);
    (void)root["frames"]["a.png"]["frame"].asRect();
    return 0;
}
