/*
 * Reads the hand-written text files that steer the art: recipes, word tables, story lines and unit
 * looks. Each loader pulls the whole file into memory with readText, walks it line by line, trims
 * the line and skips blanks and '#' comments, then splits what is left into words or fields.
 * Recipes and unit looks share splitWords, so quoting works alike in both. A loader that meets a
 * bad line stops there and keeps what it had stored before it.
 */
#include "Recipe.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

// The files are opened in binary mode, so a CRLF file leaves '\r' at the end of each line; it is
// stripped here with the blanks.
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool isComment(const std::string& t) { return t.empty() || t[0] == '#'; }

}  // namespace

// A failed open gives false and leaves `out` as it was; an empty file gives true and an empty
// string.
bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string RecipeLine::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// A quote toggles the grouping and is itself dropped, wherever it stands in a word: text="Start
// now" becomes the single word text=Start now. `any` marks that a word has begun, so "" still
// yields an empty word. A quote left open runs to the end of the line.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false;
    bool any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) words.push_back(cur);
    return words;
}

bool Recipe::load(const std::string& path) {
    std::string text;
    if (!readText(path, text)) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", path.c_str());
        return false;
    }
    // Section 0 has no title and takes the lines before the first header, so sections_.back() is
    // valid from the start.
    sections_.assign(1, RecipeSection{});
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string t = trim(raw);
        if (isComment(t)) continue;
        if (t.front() == '[' && t.back() == ']') {
            sections_.push_back(RecipeSection{trim(t.substr(1, t.size() - 2)), {}});
            continue;
        }
        std::vector<std::string> w = splitWords(t);
        RecipeLine line;
        line.lineNumber = number;
        line.kind = w[0];
        line.args.assign(w.begin() + 1, w.end());
        std::size_t positional = 0;
        for (std::size_t i = 1; i < w.size(); ++i) {
            // The split is at the first '=', so a value may hold more of them. Such words do not
            // count as positional: in "disc coin 32 24 #ffcc00 ring=2 glow" the name is coin, the
            // size 32 x 24, ring maps to "2" and glow to "1".
            std::size_t eq = w[i].find('=');
            if (eq != std::string::npos && eq > 0) {
                line.options[w[i].substr(0, eq)] = w[i].substr(eq + 1);
                continue;
            }
            // A colour is recognised just as the fourth positional word, straight after the
            // height. Once a flag has taken that place, a later '#' word is stored as a flag too.
            if (positional == 3 && w[i][0] == '#') {
                if (!Rgba::parse(w[i].c_str(), line.color)) {
                    std::fprintf(stderr, "%s:%d: bad colour '%s'\n", path.c_str(), number, w[i].c_str());
                    return false;
                }
                ++positional;
                continue;
            }
            if (positional == 0) line.name = w[i];
            else if (positional == 1) line.width = std::atoi(w[i].c_str());
            else if (positional == 2) line.height = std::atoi(w[i].c_str());
            else line.options[w[i]] = "1";
            ++positional;
        }
        sections_.back().lines.push_back(line);
    }
    return true;
}

bool WordTable::load(const std::string& path) {
    std::string text;
    if (!readText(path, text)) return false;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        std::string t = trim(raw);
        if (isComment(t)) continue;
        std::size_t a = t.find('|');
        // Two bars are required; any further ones stay in the last field, as it runs to the end of
        // the line. A repeated key replaces the earlier entry.
        std::size_t b = a == std::string::npos ? a : t.find('|', a + 1);
        if (b == std::string::npos) {
            std::fprintf(stderr, "%s: bad word line '%s'\n", path.c_str(), t.c_str());
            return false;
        }
        words[trim(t.substr(0, a))] = {trim(t.substr(a + 1, b - a - 1)), trim(t.substr(b + 1))};
    }
    return true;
}

bool StoryText::load(const std::string& path) {
    std::string text;
    if (!readText(path, text)) return false;
    std::istringstream in(text);
    std::string raw;
    // Null until the first header, so lines above it are ignored. A header may come again; its
    // lines are then appended to the same list.
    std::vector<std::string>* target = nullptr;
    while (std::getline(in, raw)) {
        std::string t = trim(raw);
        if (isComment(t)) continue;
        if (t == "[cn]") target = &cn;
        else if (t == "[en]") target = &en;
        else if (target) target->push_back(t);
    }
    return !cn.empty() && !en.empty();
}

bool UnitLooks::load(const std::string& path) {
    std::string text;
    if (!readText(path, text)) return false;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        std::string t = trim(raw);
        if (isComment(t)) continue;
        std::vector<std::string> w = splitWords(t);
        UnitLook look;
        // The order is key, body, colour, weapon, headgear, size. Words after the sixth are
        // ignored, and a repeated key replaces the earlier look.
        if (w.size() < 6 || !Rgba::parse(w[2].c_str(), look.color)) {
            std::fprintf(stderr, "%s: bad unit line '%s'\n", path.c_str(), t.c_str());
            return false;
        }
        look.key = w[0];
        look.body = w[1];
        look.weapon = w[3];
        look.headgear = w[4];
        look.size = float(std::atof(w[5].c_str()));
        looks[look.key] = look;
    }
    return true;
}

}  // namespace assetgen
