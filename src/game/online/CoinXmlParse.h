// Reads the diamond figure out of an answer of the maker's game-data
// service. One parser per answer; its mode says which answer it is, and the
// mode decides which text is the figure:
//   - a gain or a spending answer: the text of the first "coin" element
//     (<root><coin>120</coin></root>);
//   - a balance answer: the text met while the "coin" counter is 2, i.e. a
//     "coin" nested directly in the first one
//     (<root><coin><coin>120</coin></coin></root>), or text that follows
//     the first "coin"'s end before any other element starts.
// The counter goes up by one at every "coin" start and at every end met
// while the element started last is "coin". The figure is the text's
// leading decimal digits (0 when there are none); whether that text was a
// canonical number (ledger::canonicalAmount) is kept beside it, and only a
// canonical figure may become the balance. White space between elements is
// no text (AnswerText), so a pretty-printed answer reads as the compact
// one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/online/AnswerText.h"
#include "platform/base/Ref.h"
#include "platform/xml/SaxParser.h"

class CoinXmlParse : public fw::Ref, public fw::SaxDelegate {
public:
    enum Mode { kConsume = 1, kAdd = 2, kGet = 3 };

    // A new autoreleased parser holding the result, or null when the text is
    // null or not well-formed XML. Check hasCoin() before getCoin().
    [[nodiscard]] static CoinXmlParse* parseGetCoin(const char* text);
    [[nodiscard]] static CoinXmlParse* parseAddCoin(const char* text);
    [[nodiscard]] static CoinXmlParse* parseConsumeCoin(const char* text);
    // The same for a text of `length` bytes (no terminator needed).
    [[nodiscard]] static CoinXmlParse* parse(Mode mode, const char* text, std::size_t length);

    // The figure; 0 until one was found.
    [[nodiscard]] int getCoin() const { return coin_; }
    // Whether the answer held a figure (an answer without one must change
    // nothing).
    [[nodiscard]] bool hasCoin() const { return found_; }
    // Whether the figure's text was a canonical number; an answer whose
    // figure is not must change nothing either.
    [[nodiscard]] bool isCanonical() const { return canonical_; }
    // The figure's text as it came.
    [[nodiscard]] const std::string& coinText() const { return coinText_; }

    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    explicit CoinXmlParse(Mode mode) : mode_(mode) {}
    [[nodiscard]] bool readsAt(int counter) const { return mode_ == kGet ? counter == 2 : counter == 1; }
    void take(std::string_view run);

    Mode mode_;
    AnswerText text_;
    std::string current_;  // the element started last
    int counter_ = 0;      // "coin" events so far
    int coin_ = 0;
    bool found_ = false;
    bool canonical_ = false;
    std::string coinText_;
};
