// Builds the whole generated asset tree from assets-src/ (see
// docs/content.md): configuration, string tables, maps with their tile set
// and road overlays, the sprite sheets, the image files, the unit and skill
// animations and the sounds; and, for review, a contact sheet of every
// sprite sheet and a picture of every map in the preview folder.
#pragma once

#include <string>

#include "AssetWriter.h"
#include "Atlas.h"
#include "GameData.h"
#include "Recipe.h"
#include "TextPainter.h"
#include "UiPainter.h"
#include "UnitPainter.h"

namespace assetgen {

struct BuildOptions {
    std::string sourceDir;   // assets-src
    std::string outputDir;   // build/assets
    std::string previewDir;  // build/assets-preview ("" = none)
    std::string iconDir;     // the desktop icons, DIR/hicolor/NxN/apps ("" = none)
    std::vector<std::string> fontDirs;
};

class AssetBuilder {
public:
    AssetBuilder(BuildOptions options, Scrambler scrambler);

    // Runs every step; false (with messages on stderr) when any fails.
    [[nodiscard]] bool build();

private:
    // False, and each misfit on stderr, when a text drawn since the last
    // call did not fit its box.
    bool textsFit(const std::string& where);
    bool loadSources();
    bool buildConfig();
    bool buildStrings();
    bool buildMaps();
    bool buildSheets();
    bool buildFiles();
    bool buildAnimations();
    bool buildSounds();
    bool buildIcons();

    // Adds the pictures of one recipe line to `atlas` (sheet lines).
    bool addSheetLine(const RecipeLine& line, Atlas& atlas);
    // Writes a packed sheet, its texture and its contact sheet.
    bool writeSheet(const std::string& plistPath, Atlas& atlas);
    // Adds the picture's drawn texts to config/art-texts.txt: one line a
    // text, NAME (frame or file) X Y W H SIZE COLOUR OUTLINE OUTLINE_WIDTH
    // CUT TEXT, tab-separated, the rectangle in the picture's pixels from its
    // top-left corner, a line break in the text written as "\n".
    void noteTexts(const std::string& name, const Canvas& canvas);
    void writeContactSheet(const std::string& plistPath, const Atlas& atlas);
    bool writePng(const std::string& rel, const Canvas& canvas);
    // (Chinese, English) word of a recipe line; both empty without word=.
    std::pair<std::string, std::string> wordsOf(const RecipeLine& line) const;
    const UnitLook& lookOf(const std::string& key) const;

    BuildOptions options_;
    AssetWriter writer_;
    std::string artTexts_;
    TextPainter text_;
    UiPainter ui_;
    UnitPainter units_;
    WordTable words_;
    StoryText story_;
    UnitLooks looks_;
    Recipe sheets_;
    Recipe files_;
    GameKeys keys_;
    std::string attributesText_;
};

}  // namespace assetgen
