/*
 * Turns the art sources, configs, maps and strings under the source folder into the game's asset
 * tree, drawing pictures and synthesising sounds as it goes. build() runs the stages in a fixed
 * order: the sources are loaded first because the later stages draw from the keys, looks, words
 * and recipes they fill in. Pictures leave either as loose PNG files through writePng or as atlas
 * frames through writeSheet, and both log the texts drawn on them into artTexts_, which is written
 * out last. Misfitting texts collect in text_ until textsFit reports them. With a preview folder
 * set, contact sheets and battlefield pictures are written for human eyes as well.
 */
#include "AssetBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "MapArt.h"
#include "PngCodec.h"
#include "SoundSynth.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// "menu-title.png" -> "menu-title-en.png"
std::string englishName(const std::string& name) {
    // The suffix goes in before the first dot, while pressName cuts at the last one. A name
    // without a dot comes back unchanged, so its English picture would carry the same name as the
    // Chinese one.
    std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot) + "-en" + name.substr(dot);
}

// Name of a button's pressed picture: the line's "press" option if it has one, otherwise "press"
// is put in before the extension, so "ok.png" gives "okpress.png". Without that option the name
// must hold a dot, as substr throws when given npos.
std::string pressName(const RecipeLine& line) {
    std::string p = line.option("press");
    if (!p.empty()) return p;
    std::size_t dot = line.name.rfind('.');
    return line.name.substr(0, dot) + "press" + line.name.substr(dot);
}

// "image/map3.plist" gives "image/map3.pvr.ccz". The last six characters are dropped unchecked, so
// the path has to end in ".plist".
std::string textureFor(const std::string& plist) {
    std::string base = plist.substr(0, plist.size() - 6);  // drop ".plist"
    return base + ".pvr.ccz";
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// A pitch factor that depends on the key's characters alone, so a unit sounds the same in every
// build. The key is hashed with 32-bit FNV-1a, where unsigned overflow wraps by design, and the
// cast to uint8_t gives the same hash whether char is signed or not. The remainder 0 to 999 maps
// to 0.85 up to about 1.153; a remainder of 500 gives about 1.0.
float keyPitch(const std::string& key) {
    unsigned h = 2166136261u;
    for (char c : key) h = (h ^ std::uint8_t(c)) * 16777619u;
    return 0.85f + (h % 1000) / 3300.0f;
}

// Icon positions of the campaign map (lower-left origin). Each connecting
// path piece spans the centres of its two icons with a margin of kWayMargin;
// its corner, min(centres) - margin, is LevelLayer::kWayPositions.
constexpr int kIcons[15][2] = {{137, 31}, {30, 210}, {195, 334}, {248, 142}, {430, 253}, {476, 40}, {574, 171}, {678, 329},
                               {739, 40}, {869, 179}, {991, 49}, {1107, 173}, {973, 327}, {1254, 296}, {1275, 37}};
constexpr float kWayMargin = 8;
// Added to an icon's corner to reach its centre.
constexpr float kIconHalf = 28;
constexpr int kStoryWidth = 480;

// The desktop icon theme's sizes (hicolor).
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

// Prints the misfits gathered so far and tells whether there were none. writeContactSheet takes
// the same list and throws it away, so the check of a sheet's texts has to come before that sheet
// is written.
bool AssetBuilder::textsFit(const std::string& where) {
    std::vector<std::string> misfits = text_.takeMisfits();
    for (const std::string& m : misfits) std::fprintf(stderr, "assetgen: %s: %s\n", where.c_str(), m.c_str());
    return misfits.empty();
}

// writer_ reads options_.outputDir, not the parameter, which has been moved from by then. Members
// are initialised in the order the class declares them, so options_ must be declared before
// writer_, and text_ should stay ahead of ui_, which is built on it.
AssetBuilder::AssetBuilder(BuildOptions options, Scrambler scrambler)
    : options_(std::move(options)), writer_(options_.outputDir, std::move(scrambler)), ui_(text_) {}

bool AssetBuilder::build() {
    if (!text_.open(options_.fontDirs)) return false;
    // The && chain stops at the first stage that fails. loadSources must lead, since it fills
    // keys_ and looks_, and the text list must close the chain, since buildMaps, buildSheets,
    // buildFiles and buildAnimations append to it.
    return loadSources() && buildConfig() && buildStrings() && buildMaps() && buildSheets() && buildFiles() &&
           buildAnimations() && buildSounds() && buildIcons() && writer_.plain("config/art-texts.txt", artTexts_);
}

// Appends one tab-separated row per text on the canvas: name, x, y, width, height, pixel size,
// colour, outline colour, outline width, cut flag (1 or 0) and the text. Loose files are listed
// under their relative path, atlas frames under their frame name.
void AssetBuilder::noteTexts(const std::string& name, const Canvas& canvas) {
    for (const CanvasText& t : canvas.texts()) {
        char figures[160];
        std::snprintf(figures, sizeof figures, "\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t#%02x%02x%02x\t#%02x%02x%02x\t%d\t%d\t",
                      t.x, t.y, t.w, t.h, t.pixelSize, t.color.r, t.color.g, t.color.b, t.outline.r, t.outline.g,
                      t.outline.b, t.outlineWidth, t.cut ? 1 : 0);
        std::string text;
        // A raw newline would split the row and a raw tab would add a column, so the first becomes
        // a backslash and an n, the second a space. The text is joined on as a string because its
        // length has no bound, unlike the figures in the fixed buffer.
        for (char c : t.text) {
            if (c == '\n') text += "\\n";
            else if (c == '\t') text += ' ';
            else text.push_back(c);
        }
        artTexts_ += name + figures + text + "\n";
    }
}

bool AssetBuilder::loadSources() {
    const std::string& src = options_.sourceDir;
    if (!words_.load(src + "/art/words.txt") || !story_.load(src + "/art/story.txt") ||
        !looks_.load(src + "/art/units.txt") || !sheets_.load(src + "/art/sheets.txt") ||
        !files_.load(src + "/art/files.txt")) {
        std::fprintf(stderr, "assetgen: art sources under %s/art do not load\n", src.c_str());
        return false;
    }
    // The text is kept as a member so that buildConfig writes out the very text the keys were read
    // from.
    if (!readText(src + "/config/attributes.xml", attributesText_) || !readGameKeys(attributesText_, keys_)) return false;
    // lookOf uses at(), which throws on a key it does not know. Checking the units here turns a
    // forgotten look into a message that names the unit, before anything is drawn.
    for (const std::string& key : keys_.allUnits()) {
        if (!looks_.looks.count(key)) {
            std::fprintf(stderr, "assetgen: unit '%s' has no look in art/units.txt\n", key.c_str());
            return false;
        }
    }
    return true;
}

const UnitLook& AssetBuilder::lookOf(const std::string& key) const { return looks_.looks.at(key); }

// Returns the pair as (Chinese, English), the order in which callers unpack it; the table stores
// it the other way round, hence the swap. A line without a "word" option gives two empty strings.
// An unknown word is reported but does not stop the build: the picture is drawn with "?" in both
// languages.
std::pair<std::string, std::string> AssetBuilder::wordsOf(const RecipeLine& line) const {
    std::string key = line.option("word");
    if (key.empty()) return {};
    auto it = words_.words.find(key);
    if (it == words_.words.end()) {
        std::fprintf(stderr, "assetgen: word '%s' (line %d) is not in words.txt\n", key.c_str(), line.lineNumber);
        return {"?", "?"};
    }
    return {it->second.second, it->second.first};
}

// Logs the texts before encoding, because the encoded PNG no longer carries them as text. Loose
// pictures go through here; atlas frames are logged in writeSheet instead.
bool AssetBuilder::writePng(const std::string& rel, const Canvas& canvas) {
    noteTexts(rel, canvas);
    return writer_.image(rel, PngCodec::encode(canvas));
}

// Configs are checked for well-formed XML and then handed to the writer's config(), whereas
// strings, maps and plists use plain(). All fifteen level files must exist, and the first bad one
// ends the build.
bool AssetBuilder::buildConfig() {
    const std::string& src = options_.sourceDir;
    std::string error;
    if (!isWellFormedXml(attributesText_, &error)) {
        std::fprintf(stderr, "assetgen: config/attributes.xml: %s\n", error.c_str());
        return false;
    }
    if (!writer_.config("config/attributes.xml", attributesText_)) return false;
    for (int level = 1; level <= 15; ++level) {
        std::string rel = "config/level" + std::to_string(level) + ".xml";
        std::string text;
        if (!readText(src + "/" + rel, text) || !isWellFormedXml(text, &error)) {
            std::fprintf(stderr, "assetgen: %s missing or malformed %s\n", rel.c_str(), error.c_str());
            return false;
        }
        if (!writer_.config(rel, text)) return false;
    }
    return true;
}

// Both language files are required. The text is passed on exactly as read once it has proved well
// formed.
bool AssetBuilder::buildStrings() {
    for (const char* lang : {"en", "cn"}) {
        std::string rel = std::string("values/") + lang + ".xml";
        std::string text, error;
        if (!readText(options_.sourceDir + "/" + rel, text) || !isWellFormedXml(text, &error)) {
            std::fprintf(stderr, "assetgen: %s missing or malformed %s\n", rel.c_str(), error.c_str());
            return false;
        }
        if (!writer_.plain(rel, text)) return false;
    }
    return true;
}

// The tile picture is drawn once and serves all fifteen previews. Each map file is parsed to get
// its summary but written out as the unchanged source text; the summary is what the road overlay
// is drawn from.
bool AssetBuilder::buildMaps() {
    Canvas tiles = MapArt::tileset();
    if (!writePng("map/tiles.png", tiles)) return false;
    for (int level = 1; level <= 15; ++level) {
        std::string rel = "map/map" + std::to_string(level) + ".tmx";
        std::string text;
        TmxSummary map;
        if (!readText(options_.sourceDir + "/" + rel, text) || !readTmx(text, map)) {
            std::fprintf(stderr, "assetgen: %s missing or malformed\n", rel.c_str());
            return false;
        }
        if (!writer_.plain(rel, text)) return false;
        Canvas overlay = MapArt::roadOverlay(map, text_);
        Atlas atlas;
        // The overlay becomes an atlas with a single frame: level 3 gives frame "lu3.png" in
        // image/map3.plist with its texture image/map3.pvr.ccz.
        atlas.add("lu" + std::to_string(level) + ".png", overlay);
        if (!writeSheet("image/map" + std::to_string(level) + ".plist", atlas)) return false;
        // The "battlefield" prefix keeps this picture apart from the contact sheet of the same
        // level, which writeSheet stores in the preview folder as map3.png. A failed write is
        // ignored, since previews are not part of the assets.
        if (!options_.previewDir.empty()) {
            Canvas shot = MapArt::preview(map, readCsvLayer(text), tiles, overlay);
            (void)writeBytesIfChanged(options_.previewDir + "/battlefield" + std::to_string(level) + ".png", PngCodec::encode(shot));
        }
    }
    return true;
}

// Adds the frames of one recipe line to the atlas. The kinds tested by name expand into whole
// families of frames; whatever is left goes to the general painter at the end. Each branch returns
// true, so a text that does not fit shows up later, when buildSheets calls textsFit.
bool AssetBuilder::addSheetLine(const RecipeLine& line, Atlas& atlas) {
    const std::string& k = line.kind;
    if (k == "portraits") {
        // portraits PATTERN W H GROUP: positional name = pattern, option flag = group
        std::vector<std::string> group;
        // The first matching flag wins. A line with none of them leaves the group empty and adds
        // no frames.
        if (line.flag("soldiers")) group = keys_.soldiers;
        else if (line.flag("generals")) group = keys_.generals;
        else if (line.flag("enemies")) group = keys_.enemies;
        else if (line.flag("resource")) group = {keys_.resource};
        for (const std::string& key : group) {
            std::string name = line.name;
            // The pattern must contain "%s", as replace throws when find returns npos. With key
            // "warden", "head-%s.png" becomes "head-warden.png"; a second "%s" would stay as it
            // is.
            name.replace(name.find("%s"), 2, key);
            atlas.add(name, units_.portrait(lookOf(key), line.width, line.height, line.width != line.height));
        }
        return true;
    }
    if (k == "equipment") {
        // For this kind the positional name is the icon's side in pixels, not a file name.
        int size = std::atoi(line.name.c_str());
        for (const std::string& key : keys_.equipment) {
            RecipeLine icon;
            icon.kind = "icon";
            icon.width = icon.height = size;
            // The part before the first '-' selects the symbol: "weapon-2" gives "weapon". A key
            // without a '-' is its own kind, and a kind missing from the table gets a star.
            std::string kind = key.substr(0, key.find('-'));
            static const std::map<std::string, std::pair<std::string, Rgba>> kSymbols = {
                {"weapon", {"sword", Rgba{200, 205, 215, 255}}},
                {"corselet", {"armour", Rgba{150, 120, 80, 255}}},
                {"helmet", {"helmet", Rgba{170, 175, 190, 255}}},
                {"jewelry", {"ring", Rgba{80, 200, 120, 255}}}};
            auto sym = kSymbols.count(kind) ? kSymbols.at(kind) : std::make_pair(std::string("star"), Rgba{});
            // bronze, silver and gold backdrops tell the three pieces of one kind apart
            int index = 0;
            // Counts the keys of the same kind that come earlier in the list, so the order in
            // keys_.equipment decides the backdrop: the first is 0 (bronze), the third is 2
            // (gold). The rfind call with position 0 is a starts-with test.
            for (const std::string& other : keys_.equipment) {
                if (other == key) break;
                if (other.rfind(kind, 0) == 0) ++index;
            }
            static const Rgba kTier[3] = {{205, 127, 50, 255}, {176, 190, 197, 255}, {245, 197, 24, 255}};
            Canvas c(size, size);
            c.fillRoundRect(2, 2, size - 4.0f, size - 4.0f, 8, kTier[index % 3].shade(-0.6f));
            c.gradientRoundRect(4, 4, size - 8.0f, size - 8.0f, 6, kTier[index % 3].shade(-0.1f), kTier[index % 3].shade(-0.45f));
            // index is compared without the modulo here, so the brighter symbol goes to the third
            // piece alone, while a fourth piece would take the bronze backdrop again.
            ui_.symbol(c, sym.first, size / 2.0f, size / 2.0f, size * 0.78f, index == 2 ? sym.second.shade(0.3f) : sym.second);
            c.outline(Rgba{20, 15, 10, 200});
            // The frame name is the bare key, with no ".png" added, unlike the medal, road and
            // story frames.
            atlas.add(key, c);
        }
        return true;
    }
    if (k == "levelway") {
        // One unbroken road from icon centre to icon centre; the icons, drawn
        // above it, cover its ends.
        for (int piece = 1; piece <= 14; ++piece) {
            // Piece 1 joins corners (137, 31) and (30, 210), so the centres are (165, 59) and (58,
            // 238). The picture's corner is then (50, 51) and its size 123 by 195, which is the
            // span of 107 by 179 plus 8 on either side.
            float ax = kIcons[piece - 1][0] + kIconHalf, ay = kIcons[piece - 1][1] + kIconHalf;
            float bx = kIcons[piece][0] + kIconHalf, by = kIcons[piece][1] + kIconHalf;
            float left = std::min(ax, bx) - kWayMargin, bottom = std::min(ay, by) - kWayMargin;
            int w = int(std::abs(bx - ax) + 2 * kWayMargin), h = int(std::abs(by - ay) + 2 * kWayMargin);
            Canvas c(w, h);
            // Moves the ends into the picture and flips y, as icon positions count up from the
            // bottom while the canvas counts down from the top. For piece 1 the ends become (115,
            // 187) and (8, 8). The height must be final before this step.
            ax -= left, bx -= left, ay = float(h) - (ay - bottom), by = float(h) - (by - bottom);
            // The dark line goes first and the narrower light one over it, leaving a dark edge of
            // 2.5 pixels on both sides. Half of 11 is 5.5, which fits inside the margin of 8.
            c.line(ax, ay, bx, by, 11, Rgba{60, 35, 20, 255});
            c.line(ax, ay, bx, by, 6, Rgba{240, 200, 120, 255});
            atlas.add("level-way" + std::to_string(piece) + ".png", c);
        }
        return true;
    }
    if (k == "story") {
        // One row of the story a picture; the welcome screen stacks them 40
        // (Chinese) and 34 (English) points apart, so a row that is too long
        // shrinks rather than wrapping into its neighbour.
        TextStyle style;
        style.outline = Rgba{0, 0, 0, 220};
        // Draws one language's rows, one frame a row, such as "story-text1.png" and
        // "story-text1-en.png". The frame heights passed in below, 36 and 30, are each 4 less than
        // the row distance, so stacked rows do not overlap. The lambda changes the shared style,
        // so the pixel size is set anew on each call.
        auto rows = [&](const std::vector<std::string>& lines, const char* language, int height, float size,
                        const char* suffix) {
            style.pixelSize = size;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                Canvas c(kStoryWidth, height);
                // The subject must be set before drawing, so that a text that does not fit is
                // reported under its own row and language.
                text_.setSubject("story line " + std::to_string(i + 1), language);
                text_.drawInBox(c, lines[i], 0, 2, float(kStoryWidth), float(height - 2), style);
                atlas.add("story-text" + std::to_string(i + 1) + suffix + ".png", c);
            }
        };
        rows(story_.cn, "cn", 36, 22, "");
        rows(story_.en, "en", 30, 19, "-en");
        return true;
    }
    if (k == "helpbg") {
        for (int page = 1; page <= 3; ++page) {
            Canvas c(640, 360);
            c.fillRoundRect(0, 0, 640, 360, 18, Rgba{60, 45, 30, 255});
            c.gradientRoundRect(4, 4, 632, 352, 16, Rgba{130, 180, 100, 255}, Rgba{90, 140, 70, 255});
            c.fillRect(40, 170, 560, 44, Rgba{196, 160, 110, 255});
            // The help pages need at least one enemy and at least one soldier or general, since
            // front() on an empty list is undefined.
            const UnitLook& hero = lookOf(keys_.soldiers.empty() ? keys_.generals.front() : keys_.soldiers.front());
            const UnitLook& foe = lookOf(keys_.enemies.front());
            if (page == 1) {
                c.fillCircle(200, 140, 15, Rgba{170, 170, 178, 255});
                c.ring(200, 140, 9, 2, Rgba{60, 140, 230, 255});
                units_.drawUnit(c, hero, 330, 330, 1.6f, 0, 1, UnitPose::Run, 0, 1);
                c.line(330, 270, 215, 150, 4, Rgba{255, 255, 255, 200});
                c.fillPolygon({{205, 140}, {228, 148}, {214, 164}}, Rgba{255, 255, 255, 230});
                units_.drawUnit(c, foe, 520, 205, 1.4f, -1, 0, UnitPose::Run, 0.25f, 1);
            } else if (page == 2) {
                units_.drawUnit(c, hero, 320, 200, 1.8f, 0, 1, UnitPose::Run, 0, 1);
                RecipeLine b;
                b.kind = "button";
                b.width = b.height = 64;
                const std::pair<const char*, Rgba> kMenu[4] = {{"up", {60, 141, 74, 255}}, {"coin", {201, 162, 39, 255}},
                                                                {"wrench", {74, 111, 165, 255}}, {"shield", {106, 76, 160, 255}}};
                // Top left corners of the four 64-pixel buttons. Adding 32 gives their centres:
                // the first two lie at x 320, straight above and below the unit drawn there, the
                // other two at 212 and 428, each 108 to the side.
                const float kPos[4][2] = {{288, 40}, {288, 250}, {180, 140}, {396, 140}};
                for (int i = 0; i < 4; ++i) {
                    b.color = kMenu[i].second;
                    // One recipe line serves all four buttons, so both colour and icon must be
                    // overwritten on each pass.
                    b.options["icon"] = kMenu[i].first;
                    c.blit(ui_.paint(b, "", false), int(kPos[i][0]), int(kPos[i][1]));
                }
            } else {
                c.fillCircle(400, 190, 90, Rgba{255, 140, 0, 90});
                c.ring(400, 190, 90, 4, Rgba{255, 200, 80, 255});
                for (int i = 0; i < 3; ++i) units_.drawUnit(c, foe, 360.0f + i * 40, 215, 1.2f, -1, 0, UnitPose::Run, i * 0.25f, 1);
                ui_.symbol(c, "meteor", 120, 90, 80, Rgba{255, 112, 67, 255});
            }
            atlas.add("help-bg (" + std::to_string(page) + ").png", c);
        }
        // The captions are separate frames from the page pictures, so only they exist in two
        // languages. Page 1 takes the word "help1" and gives "help-word (1).png" and "help-word
        // (1)-en.png".
        for (int page = 1; page <= 3; ++page) {
            RecipeLine plate;
            plate.kind = "plate";
            plate.width = 600;
            plate.height = 50;
            plate.color = Rgba{0, 0, 0, 150};
            plate.options["word"] = "help" + std::to_string(page);
            auto [cn, en] = wordsOf(plate);
            std::string name = "help-word (" + std::to_string(page) + ").png";
            text_.setSubject(plate.options["word"], "cn");
            atlas.add(name, ui_.paint(plate, cn, false));
            text_.setSubject(plate.options["word"], "en");
            atlas.add(englishName(name), ui_.paint(plate, en, false));
        }
        return true;
    }
    if (k == "medals") {
        // The first string of a pair goes into the frame name and the second is the symbol drawn,
        // so "rank-helmetgold.png" shows a crown. Four boards times three medals give twelve
        // frames.
        const std::pair<const char*, const char*> kBoards[4] = {{"helmet", "crown"}, {"star", "star"}, {"money", "diamond"}, {"time", "play"}};
        const std::pair<const char*, Rgba> kMedals[3] = {{"gold", {245, 197, 24, 255}}, {"silver", {190, 195, 205, 255}}, {"copper", {205, 127, 50, 255}}};
        int size = std::atoi(line.name.c_str());
        for (const auto& board : kBoards) {
            for (const auto& medal : kMedals) {
                Canvas c(size, size);
                c.fillCircle(size / 2.0f, size / 2.0f, size / 2.0f - 1, medal.second.shade(-0.5f));
                c.fillCircle(size / 2.0f, size / 2.0f, size / 2.0f - 3, medal.second);
                ui_.symbol(c, board.second, size / 2.0f, size / 2.0f, size * 0.55f, medal.second.shade(-0.3f));
                atlas.add(std::string("rank-") + board.first + medal.first + ".png", c);
            }
        }
        return true;
    }
    // The general case paints one picture, and for a button also its pressed state. A button
    // "start.png" with a word yields start.png, startpress.png, start-en.png and
    // startpress-en.png.
    auto [cn, en] = wordsOf(line);
    bool localized = !line.option("word").empty();
    const std::string subject = localized ? line.option("word") : line.name;
    text_.setSubject(subject, localized ? "cn" : "");
    atlas.add(line.name, ui_.paint(line, cn, false));
    if (k == "button") atlas.add(pressName(line), ui_.paint(line, cn, true));
    // With the "both" flag but no word there is nothing to translate: the same picture is stored a
    // second time under the "-en" name, so that both names exist in the sheet.
    if (localized || line.flag("both")) {
        text_.setSubject(subject, localized ? "en" : "");
        atlas.add(englishName(line.name), ui_.paint(line, localized ? en : cn, false));
        if (k == "button") atlas.add(englishName(pressName(line)), ui_.paint(line, localized ? en : cn, true));
    }
    return true;
}

// Lays the frames out in a grid of eight columns for viewing, with a text file telling where each
// one landed. Does nothing without a preview folder, and its failed writes do not fail the build.
void AssetBuilder::writeContactSheet(const std::string& plistPath, const Atlas& atlas) {
    if (options_.previewDir.empty()) return;
    const int cell = 168, label = 16, cols = 8;
    int count = int(atlas.frames().size());
    // Rounds up, so that 9 frames take (9 + 7) / 8 = 2 rows.
    int rows = (count + cols - 1) / cols;
    Canvas sheet(cols * cell, rows * (cell + label));
    sheet.clear(Rgba{58, 58, 64, 255});
    std::string index;
    TextStyle style;
    style.pixelSize = 11;
    style.minPixelSize = 4;  // a reviewer's caption, not game text
    style.outlineWidth = 0;
    for (int i = 0; i < count; ++i) {
        const AtlasFrame& f = atlas.frames()[std::size_t(i)];
        int x0 = (i % cols) * cell, y0 = (i / cols) * (cell + label);
        for (int y = 4; y < cell - 4; y += 8) {  // checkerboard shows transparency
            for (int x = 4; x < cell - 4; x += 8) {
                // Colours every other square: at (4, 4) the sum 8 / 8 is odd and is filled, at
                // (12, 4) it is 2 and stays background.
                if (((x + y) / 8) % 2) sheet.fillRect(float(x0 + x), float(y0 + y), 8, 8, Rgba{80, 80, 88, 255});
            }
        }
        // small pictures are shown twice as large so that details can be judged
        float scale = std::min(2.0f, float(cell - 8) / float(std::max(f.picture.width(), f.picture.height())));
        // A 40 by 30 picture is doubled to 80 by 60, and a 320 by 100 one is halved to 160 by 50
        // to fit the cell. The lower bound of 1 keeps a very thin picture from vanishing when it
        // is scaled down.
        int w = std::max(1, int(f.picture.width() * scale)), h = std::max(1, int(f.picture.height() * scale));
        int ox = x0 + (cell - w) / 2, oy = y0 + (cell - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) sheet.blend(ox + x, oy + y, f.picture.at(int(x / scale), int(y / scale)), 1.0f);
        }
        text_.drawCentered(sheet, f.name, x0 + cell / 2.0f, y0 + cell + label / 2.0f, style, cell - 4);
        char buf[64];
        // Records the frame's position and size as drawn on the contact sheet, after scaling, not
        // its place in the packed texture.
        std::snprintf(buf, sizeof buf, "\t%d\t%d\t%d\t%d\n", ox, oy, w, h);
        index += f.name + buf;
    }
    // Only the stem is kept, "image/map3.plist" giving "map3", so sheets need different stems even
    // when they lie in different folders, or the later one replaces the earlier.
    std::string base = fs::path(plistPath).stem().string();
    (void)writeBytesIfChanged(options_.previewDir + "/" + base + ".png", PngCodec::encode(sheet));
    (void)writeBytesIfChanged(options_.previewDir + "/" + base + ".txt", std::vector<std::uint8_t>(index.begin(), index.end()));
    (void)text_.takeMisfits();  // captions of the review only
}

// Packs the atlas, then writes texture and plist. Packing has to come first, as texture() and
// plist() depend on where the frames were placed. The plist names its texture without a folder, so
// the two files belong side by side. The contact sheet comes last, once both assets are written.
bool AssetBuilder::writeSheet(const std::string& plistPath, Atlas& atlas) {
    if (!atlas.pack()) return false;
    for (const AtlasFrame& f : atlas.frames()) noteTexts(f.name, f.picture);
    std::string texture = textureFor(plistPath);
    if (!writer_.ccz(texture, PngCodec::encode(atlas.texture()))) return false;
    if (!writer_.plain(plistPath, atlas.plist(fileName(texture)))) return false;
    writeContactSheet(plistPath, atlas);
    return true;
}

// One section makes one sheet: "[sheet image/menu.plist]" becomes the path after the six
// characters of "sheet ". Sections without a title are skipped, and any other title is an error.
bool AssetBuilder::buildSheets() {
    for (const RecipeSection& section : sheets_.sections()) {
        if (section.title.empty()) continue;
        if (section.title.rfind("sheet ", 0) != 0) {
            std::fprintf(stderr, "assetgen: unknown section [%s]\n", section.title.c_str());
            return false;
        }
        std::string plist = section.title.substr(6);
        Atlas atlas;
        for (const RecipeLine& line : section.lines) {
            if (!addSheetLine(line, atlas)) return false;
        }
        // Checked before writing, so a sheet with a misfitting text is not written at all, and the
        // captions of its contact sheet cannot be mistaken for game text.
        if (!textsFit(plist)) return false;
        if (!writeSheet(plist, atlas)) return false;
    }
    return true;
}

// Writes the pictures that stay loose files; here a line's name is its path in the asset tree and
// section titles play no part. Texts are checked once at the end, so all misfits are listed
// together, after the pictures have been written.
bool AssetBuilder::buildFiles() {
    for (const RecipeSection& section : files_.sections()) {
        for (const RecipeLine& line : section.lines) {
            Canvas c;
            auto [cn, en] = wordsOf(line);
            bool localized = !line.option("word").empty();
            const std::string subject = localized ? line.option("word") : line.name;
            text_.setSubject(subject, localized ? "cn" : "");
            if (line.kind == "anim") c = ui_.animation(line);
            else if (line.kind == "deco") c = ui_.decoration(line);
            else c = ui_.paint(line, cn, false);
            if (!writePng(line.name, c)) return false;
            if (line.kind == "button" && !writePng(pressName(line), ui_.paint(line, cn, true))) return false;
            if (localized) {
                // From here on misfits belong to the English text. The Chinese pictures, the
                // pressed one included, must be painted before this switch.
                text_.setSubject(subject, "en");
                if (!writePng(englishName(line.name), ui_.paint(line, en, false))) return false;
                if (line.kind == "button" && !writePng(englishName(pressName(line)), ui_.paint(line, en, true)))
                    return false;
            }
        }
    }
    return textsFit("the image files");
}

bool AssetBuilder::buildAnimations() {
    Atlas review;  // unit sheets, for the reviewer's contact sheet only
    // Writes the strip as a loose file and keeps a copy for the contact sheet, under the file name
    // without its folder.
    auto put = [&](const std::string& rel, const Canvas& c) {
        review.add(fileName(rel), c);
        return writePng(rel, c);
    };
    for (const std::string& key : keys_.generals) {
        const UnitLook& look = lookOf(key);
        if (!put("animation/" + key + "-run.png", units_.sheet(look, UnitPose::Run, false, 1)) ||
            !put("animation/" + key + "-attack.png", units_.sheet(look, UnitPose::Attack, false, 1)) ||
            !put("animation/" + key + "-attackeffect.png", units_.attackEffect(look)))
            return false;
    }
    for (const std::string& key : keys_.enemies) {
        const UnitLook& look = lookOf(key);
        if (!put("animation/" + key + "-run.png", units_.sheet(look, UnitPose::Run, false, 1)) ||
            !put("animation/" + key + "-attack.png", units_.sheet(look, UnitPose::Attack, false, 1)) ||
            !put("animation/" + key + "-attackeffect.png", units_.attackEffect(look)))
            return false;
    }
    // Soldiers get no run sheet, and their attack sheets are drawn with the third argument set,
    // unlike those of generals and enemies. The unnumbered sheet uses the same arguments as level
    // 1 below, so both names show the same figure.
    for (const std::string& key : keys_.soldiers) {
        const UnitLook& look = lookOf(key);
        if (!put("animation/" + key + "-attack.png", units_.sheet(look, UnitPose::Attack, true, 1)) ||
            !put("animation/" + key + "-attackeffect.png", units_.attackEffect(look)))
            return false;
        for (int level = 1; level <= 3; ++level) {
            std::string rel = "animation/" + key + std::to_string(level) + "-attack.png";
            if (!put(rel, units_.sheet(look, UnitPose::Attack, true, level))) return false;
        }
    }
    if (!keys_.resource.empty() && !put("animation/" + keys_.resource + "-run.png", units_.workStrip(lookOf(keys_.resource))))
        return false;
    for (const std::string& key : keys_.skills) {
        if (!put("animation/" + key + ".png", units_.skillEffect(key))) return false;
    }
    // The review atlas is not an asset, so failing to pack it merely leaves out the contact sheet.
    if (review.pack()) writeContactSheet("animation.plist", review);
    return true;
}

// The desktop's icon in the theme sizes, from the first general's figure
// (the warden, when there is one), as plain PNG files outside the asset tree.
bool AssetBuilder::buildIcons() {
    // Icons are optional: without an icon folder, or without a general to draw, the stage counts
    // as done.
    if (options_.iconDir.empty() || keys_.generals.empty()) return true;
    const auto warden = std::find(keys_.generals.begin(), keys_.generals.end(), "warden");
    const UnitLook& look = lookOf(warden != keys_.generals.end() ? *warden : keys_.generals.front());
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        const std::filesystem::path dir =
            std::filesystem::path(options_.iconDir) / "hicolor" / (side + "x" + side) / "apps";
        // The error_code form reports a failure in ec instead of throwing. It is tested together
        // with the stream below, so a folder that cannot be made gets the same message as a file
        // that cannot be written.
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::vector<std::uint8_t> png = PngCodec::encode(units_.appIcon(look, size));
        std::ofstream out(dir / "stonewarden.png", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Closing flushes the buffered bytes, so the stream has to be closed before it is tested;
        // otherwise a full disk could go unnoticed.
        out.close();
        if (ec || !out) {
            std::fprintf(stderr, "assetgen: cannot write the %sx%s icon into %s\n", side.c_str(), side.c_str(),
                         dir.string().c_str());
            return false;
        }
    }
    return true;
}

// Writes the fixed effects, two sounds for each unit and the two background tunes. The weapon
// shapes a unit's attack sound and its size the death sound, while keyPitch sets apart units that
// share a weapon or a size.
bool AssetBuilder::buildSounds() {
    for (const char* name : {"normal-button", "key-button", "next-wave", "skill-kill", "skill-slow-speed", "victory", "defeat"}) {
        if (!writer_.plain(std::string("sound/") + name + ".mp3", SoundSynth::effect(name))) return false;
    }
    for (const std::string& key : keys_.allUnits()) {
        const UnitLook& look = lookOf(key);
        if (!writer_.plain("sound/" + key + "-attrack.mp3", SoundSynth::attack(look.weapon, keyPitch(key))) ||
            !writer_.plain("sound/" + key + "-die.mp3", SoundSynth::death(look.size, keyPitch(key))))
            return false;
    }
    return writer_.plain("sound/menu-background.mp3", SoundSynth::tune("menu")) &&
           writer_.plain("sound/game-background.mp3", SoundSynth::tune("game"));
}

}  // namespace assetgen
