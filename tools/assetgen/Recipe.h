// The hand-written art recipes of assets-src/art: one picture a line,
// "KIND NAME W H COLOUR key=value ...", grouped in "[sheet PLIST]" sections;
// values may be double-quoted to hold blanks. '#' at the start of a line
// (after blanks) begins a comment; a colour such as #4a6fa5 is a value.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct RecipeLine {
    std::string kind;
    std::string name;  // picture name (sheet frame or file path)
    int width = 0;
    int height = 0;
    Rgba color{128, 128, 128, 255};
    std::map<std::string, std::string> options;  // key=value; flags map to "1"
    std::vector<std::string> args;               // raw words after the kind
    int lineNumber = 0;

    [[nodiscard]] std::string option(const std::string& key, const std::string& fallback = "") const;
    [[nodiscard]] bool flag(const std::string& key) const { return options.count(key) != 0; }
};

struct RecipeSection {
    std::string title;  // "sheet image/common.plist"; "" for lines before any section
    std::vector<RecipeLine> lines;
};

class Recipe {
public:
    // Reads a recipe file; false and a message on stderr on a malformed line.
    [[nodiscard]] bool load(const std::string& path);
    [[nodiscard]] const std::vector<RecipeSection>& sections() const { return sections_; }

private:
    std::vector<RecipeSection> sections_;
};

// Splits a line into words; "..." groups blanks, key="..." too.
[[nodiscard]] std::vector<std::string> splitWords(const std::string& line);

// "key | English | Chinese" tables (words.txt) and "[cn]"/"[en]" line lists
// (story.txt).
struct WordTable {
    std::map<std::string, std::pair<std::string, std::string>> words;  // key -> (en, cn)
    [[nodiscard]] bool load(const std::string& path);
};

struct StoryText {
    std::vector<std::string> cn;
    std::vector<std::string> en;
    [[nodiscard]] bool load(const std::string& path);
};

// units.txt: the look of each unit key.
struct UnitLook {
    std::string key;
    std::string body;
    Rgba color;
    std::string weapon;
    std::string headgear;
    float size = 1;
};

struct UnitLooks {
    std::map<std::string, UnitLook> looks;
    [[nodiscard]] bool load(const std::string& path);
};

// Reads a whole file; false when it cannot be read.
[[nodiscard]] bool readText(const std::string& path, std::string& out);

}  // namespace assetgen
