// Fuzzes the SAX parser: any bytes must give true or false, never a crash,
// a hang or a leak.
#include <cstddef>
#include <cstdint>

#include "platform/xml/SaxParser.h"

namespace {
struct Counter : fw::SaxDelegate {
    std::size_t events = 0;
    void startElement(std::string_view name, const fw::SaxAttributes& a) override {
        events += name.size();
        for (std::size_t i = 0; i < a.size(); ++i) events += a.name(i).size() + a.value(i).size();
        events += a.get("id").size() + static_cast<std::size_t>(a.getInt("n") & 1) + (a.getDouble("f") > 0);
    }
    void endElement(std::string_view name) override { events += name.size(); }
    void textHandler(std::string_view text) override { events += text.size(); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Counter counter;
    fw::SaxParser parser(&counter);
    (void)parser.parse(reinterpret_cast<const char*>(data), size, "fuzz.xml");
    return 0;
}
