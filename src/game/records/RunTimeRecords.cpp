/*
 * Writes one diamond ledger entry as a JSON object and resets the header of a saved battle.
 * toJsonStr() joins the object by hand, sending both texts through appendJsonText() and the
 * timestamp through jsonInteger(), so that no quote or stray character in them can break the
 * syntax.
 */
#include "game/records/RunTimeRecords.h"

#include <cstdio>

namespace {

void appendJsonText(std::string& out, const std::string& text) {
    for (const char ch : text) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is
        // signed, pass the c < 0x20 test and be escaped instead of copied.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8] = {};
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += ch;
                }
        }
    }
}

// A JSON number of the digits of an integer text; "0" for anything else.
std::string jsonInteger(const std::string& text) {
    // A lone "-" keeps start at 0 and then fails the digit test, giving "0".
    std::size_t start = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (start == text.size()) return "0";
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return "0";
    }
    // JSON numbers have no leading zeros.
    while (start + 1 < text.size() && text[start] == '0') ++start;
    // "-007" gives "-7" and "000" gives "0".
    return (text[0] == '-' ? "-" : "") + text.substr(start);
}

}  // namespace

std::string ConsumerRecords::toJsonStr() const {
    std::string out = "{\"coin\":" + std::to_string(coin) + ", \"content\":\"";
    appendJsonText(out, content);
    out += "\", \"create_time\":\"";
    appendJsonText(out, createTime);
    out += "\", \"time\":" + jsonInteger(timestamp) + "}";
    return out;
}

void LevelRunningData::initField() {
    hurdle = wave = gold = playingWave = killSoldierNum = 0;
    time = addDiamond = addExperience = moneyRegenElapsed = 0;
    waveTimer = skill1Charge = skill2Charge = timeCounted = 0;
    waveCalled = false;
    // -1 means not started; 0 would be a countdown with no seconds left.
    countdownLeft = -1;
    dramaShown = false;
    diffculty = 0;
}
