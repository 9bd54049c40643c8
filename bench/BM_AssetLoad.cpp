// Reading the asset formats a battle loads: a 40 x 24 TMX map (CSV and
// base64 + zlib tile data, object groups) and a 200-frame sprite-sheet plist,
// both from memory. Goal: each well under 1 ms on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/io/Compression.h"
#include "platform/tmx/TmxMapInfo.h"
#include "platform/xml/Plist.h"
#include "platform/xml/SaxParser.h"

namespace {

// The tile loop uses these two numbers, but the width and height in the XML text and the run
// labels are written out as 40 and 24, so all of them must change together.
constexpr int kCols = 40;
constexpr int kRows = 24;

// Both encodings carry the same tile numbers and the same object groups, so the two runs differ
// only in how the tile data is packed.
std::string makeMap(bool zlib) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
                      "width=\"40\" height=\"24\" tilewidth=\"48\" tileheight=\"48\">\n"
                      "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"48\" tileheight=\"48\">"
                      "<image source=\"ground.png\" width=\"480\" height=\"480\"/></tileset>\n";
    for (int layer = 0; layer < 2; ++layer) {
        xml += "<layer name=\"layer" + std::to_string(layer) + "\" width=\"40\" height=\"24\">";
        std::vector<std::uint8_t> raw;
        std::string csv;
        for (int i = 0; i < kCols * kRows; ++i) {
            // Numbers stay within 1 to 100, the tiles of a 480 x 480 picture cut into 48-pixel
            // squares (10 x 10). For i = 15 in layer 0, 105 % 100 + 1 gives 6. Zero, which means
            // an empty cell in TMX, does not occur.
            std::uint32_t gid = 1 + std::uint32_t(i * 7 + layer) % 100;
            // TMX wants 32-bit numbers with the low byte first; shifting gives that order on any
            // host. A gid of 100 becomes the bytes 100, 0, 0, 0.
            for (int b = 0; b < 4; ++b) raw.push_back(std::uint8_t(gid >> (8 * b)));
            // The comma is left out after the last tile, so the list holds exactly 960 values with
            // no empty one at the end.
            csv += std::to_string(gid) + (i + 1 < kCols * kRows ? "," : "");
            if (i % kCols == kCols - 1) csv += "\n";
        }
        if (zlib) {
            // Compression comes before base64, so a reader has to undo them in the opposite order.
            // Each layer has 960 x 4 = 3840 raw bytes.
            auto z = fw::Compression::deflateZlib(raw.data(), raw.size());
            xml += "<data encoding=\"base64\" compression=\"zlib\">" + fw::base64Encode(z.data(), z.size()) + "</data>";
        } else {
            xml += "<data encoding=\"csv\">\n" + csv + "</data>";
        }
        xml += "</layer>\n";
    }
    const char* groups[] = {"lord", "point", "resources", "path1_1", "path1_2", "tree"};
    for (const char* g : groups) {
        xml += std::string("<objectgroup name=\"") + g + "\">";
        for (int i = 0; i < 12; ++i) {
            // Six groups of 12 make 72 objects, each with a nested property, so the property
            // parsing is timed along with the plain attributes.
            xml += "<object x=\"" + std::to_string(i * 96) + "\" y=\"" + std::to_string(i * 48) +
                   "\" width=\"48\" height=\"48\"><properties><property name=\"xscale\" value=\"1.5\"/>"
                   "</properties></object>";
        }
        xml += "</objectgroup>\n";
    }
    return xml + "</map>\n";
}

std::string makeSheet(int frames) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (int i = 0; i < frames; ++i) {
        // Frames are 48 pixels wide on a 50-pixel grid, 20 to a row. Frame 23 lands in column 3 of
        // row 1, giving {{150,50},{48,48}}.
        xml += "<key>unit-" + std::to_string(i) + ".png</key><dict>"
               "<key>frame</key><string>{{" + std::to_string(i % 20 * 50) + "," + std::to_string(i / 20 * 50) +
               "},{48,48}}</string><key>offset</key><string>{0,-1}</string><key>rotated</key><false/>"
               "<key>sourceColorRect</key><string>{{0,0},{48,48}}</string>"
               "<key>sourceSize</key><string>{48,48}</string></dict>\n";
    }
    return xml + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                 "<key>textureFileName</key><string>units.png</string></dict></dict></plist>\n";
}

void BM_TmxLoad(benchmark::State& state) {
    const std::string xml = makeMap(state.range(0) != 0);
    fw::AutoreleasePool pool;
    for (auto _ : state) {
        fw::TmxMapInfo* map = fw::TmxMapInfo::createWithXml(xml.data(), xml.size(), "map/", "bench.tmx");
        if (!map) state.SkipWithError("map failed to load");
        benchmark::DoNotOptimize(map);
        // Draining inside the timed loop counts the cost of freeing what a load left in the pool
        // and keeps it from piling up over the iterations. The map pointer must not be used after
        // this.
        pool.drain();
    }
    state.SetLabel(state.range(0) ? "40x24 base64+zlib" : "40x24 csv");
}
BENCHMARK(BM_TmxLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlistSheet(benchmark::State& state) {
    const std::string xml = makeSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fw::PlistValue root = fw::Plist::readBuffer(xml.data(), xml.size(), "bench.plist");
        // Comparing the frame count with the argument also catches a document that parsed but lost
        // entries.
        if (root["frames"].size() != std::size_t(state.range(0))) state.SkipWithError("sheet failed to load");
        // What a sprite-frame cache does with each frame.
        float sum = 0;
        for (const auto& [name, frame] : root["frames"].asDict()) sum += frame["frame"].asRect().size.width;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlistSheet)->Arg(200)->Unit(benchmark::kMicrosecond);

// The floor under the plist reader: the same document through SAX alone.
void BM_SaxOnly(benchmark::State& state) {
    struct Null : fw::SaxDelegate {
        // The count is never reset, so it sums over all iterations. It gives the callbacks a
        // visible result that the compiler cannot discard.
        std::size_t n = 0;
        void startElement(std::string_view name, const fw::SaxAttributes&) override { n += name.size(); }
        void endElement(std::string_view) override { ++n; }
        void textHandler(std::string_view t) override { n += t.size(); }
    } sink;
    const std::string xml = makeSheet(static_cast<int>(state.range(0)));
    fw::SaxParser parser(&sink);
    for (auto _ : state) {
        if (!parser.parse(xml.data(), xml.size())) state.SkipWithError("parse failed");
    }
    benchmark::DoNotOptimize(sink.n);
    // Iterations times document size lets the library report a throughput in bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_SaxOnly)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
