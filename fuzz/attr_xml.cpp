// Feeds arbitrary bytes to the attributes-file reader: it must never crash,
// leak or read out of bounds, whatever the XML holds.
#include <cstddef>
#include <cstdint>

#include "game/data/AttrXmlParse.h"
#include "platform/base/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AttrXmlParse* parser = AttrXmlParse::parserWithData(reinterpret_cast<const char*>(data), size, "fuzz");
    if (parser) {
        // Walk what was read, as the seeding code does.
        std::size_t rows = 0;
        for (const EquipmentArmAttribute* arm : parser->getArms())
            rows += arm->additions ? arm->additions->size() : 0;
        if (parser->getMensSkills()) rows += parser->getMensSkills()->size();
        (void)rows;
    }
    fw::AutoreleasePool::drainCurrent();
    return 0;
}
