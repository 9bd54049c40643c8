#include "game/online/CoinXmlParse.h"

#include <climits>
#include <cstring>
#include <optional>

#include "game/data/DiamondLedger.h"

namespace {

// The leading decimal digits of `text` (0 when there are none), held in the
// int range.
int leadingNumber(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

CoinXmlParse* CoinXmlParse::parse(Mode mode, const char* text, std::size_t length) {
    if (!text) return nullptr;
    auto* parser = new CoinXmlParse(mode);
    fw::SaxParser sax(parser);
    if (!sax.parse(text, length, "coin answer")) {
        delete parser;
        return nullptr;
    }
    return fw::autoreleased(parser);
}

CoinXmlParse* CoinXmlParse::parseGetCoin(const char* text) {
    return text ? parse(kGet, text, std::strlen(text)) : nullptr;
}

CoinXmlParse* CoinXmlParse::parseAddCoin(const char* text) {
    return text ? parse(kAdd, text, std::strlen(text)) : nullptr;
}

CoinXmlParse* CoinXmlParse::parseConsumeCoin(const char* text) {
    return text ? parse(kConsume, text, std::strlen(text)) : nullptr;
}

void CoinXmlParse::startElement(std::string_view name, const fw::SaxAttributes&) {
    text_.started();
    current_ = name;
    if (name == "coin") ++counter_;
}

// Counts by the element started last, not by the one ending: that is what
// makes the balance answer's nested figure the one taken.
void CoinXmlParse::endElement(std::string_view) {
    if (std::optional<std::string> run = text_.ended()) take(*run);
    if (current_ == "coin") ++counter_;
}

void CoinXmlParse::textHandler(std::string_view text) {
    if (std::optional<std::string> run = text_.onText(text)) take(*run);
}

void CoinXmlParse::take(std::string_view run) {
    if (current_ != "coin" || !readsAt(counter_)) return;
    coin_ = leadingNumber(run);
    found_ = true;
    coinText_ = run;
    canonical_ = ledger::canonicalAmount(run).has_value();
}
