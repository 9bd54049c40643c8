// Feeds arbitrary bytes to the level-file reader and runs the level's
// finish checks over whatever it built.
#include <cstddef>
#include <cstdint>

#include "game/data/LevelXmlParse.h"
#include "platform/base/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LevelXmlParse* parser = LevelXmlParse::parserWithData(reinterpret_cast<const char*>(data), size, "fuzz");
    if (parser) {
        LevelAttribute* level = parser->getLevelAttribute();
        const int waves = level->waveArray ? static_cast<int>(level->waveArray->size()) : 0;
        for (int i = -1; i <= waves; ++i) {
            level->currentWaveIndex = i;
            (void)level->isFinish();
        }
    }
    fw::AutoreleasePool::drainCurrent();
    return 0;
}
