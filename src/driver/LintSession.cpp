/*
 * Carries out the lint commands: it loads word lists and allow-lists, checks the running scene
 * against a rendered picture of it, and tiles the checked screens into one contact sheet. Findings
 * pass through the allow-list on their way out, so a list has to be loaded before the screens it
 * should excuse. Failure counts, uses of allow-list entries and pictures build up from screen to
 * screen until the sheet command sums them up. With a shots folder set, pictures and counts also
 * go to disk, and the sheet is then built from that folder, which lets several runs share it.
 */
#include "driver/LintSession.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/app/Director.h"
#include "platform/base/Settings.h"
#include "platform/io/FileUtils.h"
#include "platform/scene/Font.h"
#include "platform/scene/Scene.h"
#ifdef SW_WITH_SDL
#include "platform/backend/sdl/SdlOffscreen.h"
#endif

namespace driver {

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // A blank string has no first character to cut from; passing npos on to substr would throw.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The command's word and the rest after it.
std::pair<std::string, std::string> splitWord(const std::string& text) {
    // Only the first blank splits, so a file name may hold spaces: "sheet my file.png" gives
    // "sheet" and "my file.png".
    const std::string t = trim(text);
    const auto space = t.find_first_of(" \t");
    if (space == std::string::npos) return {t, {}};
    return {t.substr(0, space), trim(t.substr(space))};
}

bool readLines(const std::string& file, std::vector<std::string>& lines, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read '" + file + "'";
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        // A '#' starts a comment anywhere in the line; without one, find gives npos and substr
        // keeps the whole line.
        const std::string body = trim(line.substr(0, line.find('#')));
        // Blank and comment-only lines stay in the list as empty strings, so that index + 1 is
        // still the line number run() reports.
        lines.push_back(body);
    }
    return true;
}

bool render(fw::RgbaImage& out) {
#ifdef SW_WITH_SDL
    return fw::renderRunningSceneOffscreen(out);
#else
    (void)out;
    return false;
#endif
}

// `image` scaled down by `factor` (a box filter), into `sheet` at (left, top).
void blitScaled(const fw::RgbaImage& image, int factor, fw::RgbaImage& sheet, int left, int top) {
    // The division drops leftover columns and rows (a width of 1025 at factor 2 gives 512), which
    // keeps every sampled pixel inside the image.
    const int w = image.width / factor;
    const int h = image.height / factor;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const auto p = image.at(x * factor + dx, y * factor + dy);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                }
            }
            const int tx = left + x;
            const int ty = top + y;
            if (tx < 0 || ty < 0 || tx >= sheet.width || ty >= sheet.height) continue;
            std::uint8_t* d = &sheet.pixels[(static_cast<std::size_t>(ty) * sheet.width + tx) * 4];
            // The average truncates: samples 10, 10, 11 and 12 sum to 43 and give 10. The source's
            // alpha is ignored and the result is opaque.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[c] / (factor * factor));
            d[3] = 255;
        }
    }
}

// Writes `text` in `colour` into `sheet` with its top-left at (left, top).
void writeText(const std::string& text, fw::RgbaImage::Pixel colour, fw::RgbaImage& sheet, int left, int top) {
    fw::TextLayout layout;
    fw::TextStyle style;
    style.fontSize = 16;
    if (!layout.layout(text, style)) return;
    int w = 0;
    int h = 0;
    const std::vector<std::uint8_t> raster = layout.rasterize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Only the raster's alpha is used, as the glyph's coverage; the colour comes from the
            // caller.
            const int a = raster[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
            const int tx = left + x;
            const int ty = top + y;
            if (a == 0 || tx < 0 || ty < 0 || tx >= sheet.width || ty >= sheet.height) continue;
            std::uint8_t* d = &sheet.pixels[(static_cast<std::size_t>(ty) * sheet.width + tx) * 4];
            const std::uint8_t rgb[3] = {colour.r, colour.g, colour.b};
            // Blends by coverage: 230 over 40 at a = 128 gives (230 * 128 + 40 * 127) / 255 = 135.
            // The alpha byte is left alone, so the sheet must be opaque beforehand.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((rgb[c] * a + d[c] * (255 - a)) / 255);
        }
    }
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A line break in a label is escaped to keep each finding on one line of output.
        if (c == '\n') out += "\\n";
        else if (c == '"') out += "\\\"";
        else out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

// Checks the wording only and opens no file. run() calls it first, so its branches can count on a
// known word and a non-empty argument.
bool isLintCommand(const std::string& text, std::string& error) {
    const auto [word, rest] = splitWord(text);
    static const char* const kWords[] = {"words", "allow", "shots", "screen", "sheet"};
    if (std::find(std::begin(kWords), std::end(kWords), word) == std::end(kWords)) {
        error = "unknown lint command '" + word + "' (words, allow, shots, screen or sheet)";
        return false;
    }
    if (rest.empty()) {
        error = "usage: lint " + word + (word == "screen" ? " NAME" : word == "shots" ? " DIR" : " FILE");
        return false;
    }
    // The name becomes a PNG file name and a tab-separated field of index.txt, so a slash or a tab
    // in it would break one or the other.
    if (word == "screen" && rest.find_first_of(" \t/") != std::string::npos) {
        error = "a screen name is one word without '/': '" + rest + "'";
        return false;
    }
    return true;
}

LintSession::LintSession() {
    lang_ = fw::Settings::instance().get("lang");
    // Any setting other than "cn" is linted as English, while lang_ keeps the setting as it is for
    // matching allow-list entries.
    options_.language = lang_ == "cn" ? LintLanguage::Chinese : LintLanguage::English;
    std::string root = fw::FileUtils::getInstance().getAssetsRoot();
    // An empty root stays empty, leaving the path relative; adding the slash would point it at the
    // file system's root.
    if (!root.empty() && root.back() != '/') root += '/';
    (void)loadArtTexts(root + "config/art-texts.txt", options_.artTexts);
}

bool LintSession::parseAllowed(const std::string& line, Allowed& out, std::string& error) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '|');) fields.push_back(trim(field));
    // The reason is mandatory. The size is tested first because fields[4] exists only with five
    // fields; a '|' inside the text makes a sixth and is refused too.
    if (fields.size() != 5 || fields[4].empty()) {
        error = "an allow-list line is LANG | SCREEN | RULE | TEXT | REASON";
        return false;
    }
    static const char* const kRules[] = {"fit", "overlap", "contrast", "script"};
    if (std::find(std::begin(kRules), std::end(kRules), fields[2]) == std::end(kRules)) {
        error = "unknown rule '" + fields[2] + "' (fit, overlap, contrast or script)";
        return false;
    }
    if (fields[0] != "en" && fields[0] != "cn" && fields[0] != "*") {
        error = "unknown language '" + fields[0] + "' (en, cn or *)";
        return false;
    }
    out = Allowed{fields[0], fields[1], fields[2], fields[3], fields[4], 0};
    return true;
}

// All four parts must match. The screen is exact unless it ends in '*': "shop*" covers "shop" and
// "shop2", and "*" alone covers every screen. The text is always a prefix, so "Play" also covers
// "Play again".
bool LintSession::covers(const Allowed& entry, const std::string& lang, const std::string& screen,
                         const LintFinding& finding) {
    auto starts = [](const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; };
    const bool screenOk = entry.screen == screen || (!entry.screen.empty() && entry.screen.back() == '*' &&
                                                     starts(screen, entry.screen.substr(0, entry.screen.size() - 1)));
    return (entry.lang == "*" || entry.lang == lang) && screenOk && entry.rule == finding.rule &&
           (entry.text == "*" || starts(finding.subject, entry.text));
}

// Returns 2 for a malformed command or allow-list line, 1 when the work fails or the sheet finds
// failures, and 0 otherwise. Failing findings on a screen do not change the result of the screen
// command itself; they count when the sheet is written.
int LintSession::run(const std::string& command, std::ostream& out, std::string& error) {
    if (!isLintCommand(command, error)) return 2;
    const auto [word, rest] = splitWord(command);
    if (word == "screen") return checkScreen(rest, out, error);
    if (word == "sheet") return writeSheet(rest, out, error);
    if (word == "shots") {
        std::error_code ec;
        std::filesystem::create_directories(rest, ec);
        // From here on checkScreen saves its pictures to this folder and writeSheet reads them
        // back.
        shotsDir_ = rest;
        return 0;
    }
    std::vector<std::string> lines;
    if (!readLines(rest, lines, error)) return 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (word == "words") {
            std::string lower = lines[i];
            // latinWords holds lower-case words. The cast to unsigned char is needed because
            // tolower is undefined for negative values, which bytes of UTF-8 text can be.
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
            options_.latinWords.insert(lower);
            continue;
        }
        Allowed entry;
        if (!parseAllowed(lines[i], entry, error)) {
            error = rest + ":" + std::to_string(i + 1) + ": " + error;
            return 2;
        }
        // An entry's position in allowed_ is its identity in usedNow_ and index.txt, so entries
        // are only ever appended.
        allowed_.push_back(entry);
    }
    return 0;
}

void LintSession::report(const std::string& screen, const LintFinding& f, std::ostream& out) {
    std::string line = screen + " " + lang_ + " node " + std::to_string(f.node) + " " + f.kind + " " + f.rule + " " +
                       quoted(f.subject) + ": " + f.detail;
    // The first entry that covers the finding takes the credit, so a later one covering the same
    // findings can end up reported as stale.
    for (std::size_t i = 0; i < allowed_.size(); ++i) {
        Allowed& entry = allowed_[i];
        if (covers(entry, lang_, screen, f)) {
            ++entry.used;
            ++allowedCount_;
            usedNow_.push_back(i);
            out << "lint: allowed " << line << " (" << entry.reason << ")\n";
            return;
        }
    }
    ++failures_;
    // The failure is booked on the newest shot, which is why checkScreen adds the shot before it
    // reports anything.
    ++shots_.back().findings;
    out << "lint: FAIL " << line << "\n";
}

int LintSession::checkScreen(const std::string& name, std::ostream& out, std::string& error) {
    fw::Node* scene = fw::Director::getInstance()->getRunningScene();
    if (!scene) {
        error = "no scene is running";
        return 1;
    }
    fw::RgbaImage shot;
    if (!render(shot)) {
        error = "cannot draw the screen (a build with SDL draws it; --log debug says more)";
        return 1;
    }
    shots_.push_back({name, shot, 0});
    for (const LintFinding& f : lintScene(scene, shot, options_)) report(name, f, out);
    // The platform's message boxes: their texts only.
    const auto& boxes = fw::Application::messageBoxLog();
    // Only boxes logged since the last check are read, so each is reported once, under the first
    // screen checked after it appeared.
    for (std::size_t i = messagesSeen_; i < boxes.size(); ++i) {
        for (const std::string* text : {&boxes[i].title, &boxes[i].text}) {
            if (std::string foreign = foreignScript(*text, options_); !foreign.empty())
                report(name, {-1, "MessageBox", "script", *text, "holds " + foreign}, out);
        }
    }
    messagesSeen_ = boxes.size();
    if (!shotsDir_.empty()) {
        // The folder gathers the screens of several runs for one sheet.
        if (!fw::writePng(shotsDir_ + "/" + name + ".png", shot)) {
            error = "cannot write '" + shotsDir_ + "/" + name + ".png'";
            return 1;
        }
        // Appending keeps the screens of earlier runs; each screen line is followed by the
        // positions of the allow-list entries it used.
        std::ofstream index(shotsDir_ + "/index.txt", std::ios::app);
        index << "screen\t" << name << "\t" << shots_.back().findings << "\n";
        for (std::size_t used : usedNow_) index << "allowed\t" << used << "\n";
        if (!index) {
            error = "cannot write '" + shotsDir_ + "/index.txt'";
            return 1;
        }
        // Frees the pixels, since readIndex loads the picture again from its PNG.
        shots_.back().image = fw::RgbaImage{};  // read back by the sheet
    }
    // Left filled, these uses would be written again under the next screen.
    usedNow_.clear();
    out.flush();
    return 0;
}

// Replaces the counts in memory with those of the folder. The index already holds this run's
// screens, so adding to the old counts would count them twice.
bool LintSession::readIndex(std::string& error) {
    std::ifstream in(shotsDir_ + "/index.txt");
    if (!in) return true;  // no screen checked yet
    shots_.clear();
    failures_ = 0;
    allowedCount_ = 0;
    for (Allowed& entry : allowed_) entry.used = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.size() == 3 && f[0] == "screen") {
            Shot shot{f[1], {}, std::atoi(f[2].c_str())};
            if (!fw::readPng(shotsDir_ + "/" + f[1] + ".png", shot.image)) {
                error = "cannot read '" + shotsDir_ + "/" + f[1] + ".png'";
                return false;
            }
            failures_ += shot.findings;
            shots_.push_back(std::move(shot));
        } else if (f.size() == 2 && f[0] == "allowed") {
            // The number is a position in allowed_, so runs sharing a folder must load the same
            // allow-lists in the same order for uses to reach the right entry.
            const auto i = static_cast<std::size_t>(std::atol(f[1].c_str()));
            if (i < allowed_.size()) ++allowed_[i].used;
            ++allowedCount_;
        }
    }
    return true;
}

int LintSession::writeSheet(const std::string& file, std::ostream& out, std::string& error) {
    if (!shotsDir_.empty() && !readIndex(error)) return 1;
    constexpr int kFactor = 2;
    constexpr int kColumns = 4;
    constexpr int kCaption = 24;
    constexpr int kGap = 8;
    int cellW = 1;
    int cellH = 1;
    // Every cell takes the size of the largest scaled shot; a smaller one leaves background
    // showing at its right and bottom.
    for (const Shot& s : shots_) {
        cellW = std::max(cellW, s.image.width / kFactor);
        cellH = std::max(cellH, s.image.height / kFactor);
    }
    const int count = static_cast<int>(shots_.size());
    // Rounds up: 5 shots give (5 + 3) / 4 = 2 rows. With no shots one empty row remains, so the
    // sheet still has a size.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    fw::RgbaImage sheet;
    sheet.width = kGap + kColumns * (cellW + kGap);
    sheet.height = kGap + rows * (cellH + kCaption + kGap);
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
    for (std::size_t i = 0; i < sheet.pixels.size(); i += 4) {
        sheet.pixels[i] = sheet.pixels[i + 1] = sheet.pixels[i + 2] = 40;
        sheet.pixels[i + 3] = 255;
    }
    for (int i = 0; i < count; ++i) {
        // With cells of 512 by 384, shot 5 falls in column 1, row 1: left = 8 + 520 = 528 and top
        // = 8 + 416 = 424.
        const int left = kGap + (i % kColumns) * (cellW + kGap);
        const int top = kGap + (i / kColumns) * (cellH + kCaption + kGap);
        blitScaled(shots_[i].image, kFactor, sheet, left, top);
        const bool clean = shots_[i].findings == 0;
        const std::string caption = shots_[i].name + " (" + lang_ + ")" +
                                    (clean ? "" : ": " + std::to_string(shots_[i].findings) + " failing");
        writeText(caption, clean ? fw::RgbaImage::Pixel{230, 230, 230, 255} : fw::RgbaImage::Pixel{255, 110, 110, 255},
                  sheet, left, top + cellH + 3);
    }
    // The sheet is written before failures decide the result, so a failing run still leaves a
    // picture to look at.
    if (!fw::writePng(file, sheet)) {
        error = "cannot write '" + file + "'";
        return 1;
    }
    for (const Allowed& entry : allowed_) {
        // Entries for the other language cannot match in this run, so their being unused says
        // nothing.
        if (entry.used == 0 && (entry.lang == "*" || entry.lang == lang_))
            out << "lint: stale allow-list entry (it allowed nothing; remove it): " << entry.lang << " | "
                << entry.screen << " | " << entry.rule << " | " << entry.text << "\n";
    }
    out << "lint: " << lang_ << ": " << count << " screens, " << failures_ << " failing, " << allowedCount_
        << " allowed; contact sheet " << file << "\n";
    out.flush();
    if (failures_ > 0) {
        error = std::to_string(failures_) + " lint failures (see the lines above)";
        return 1;
    }
    return 0;
}

}  // namespace driver
