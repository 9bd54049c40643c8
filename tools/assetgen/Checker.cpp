/*
 * Verifies a generated asset tree against the names and formats the game loads. checkConfig comes
 * first because it fills the key lists and levelsWithoutMines_, from which the later steps derive
 * the strings, frames, animations, maps and sounds they expect. Files are read through readConfig,
 * readImage or readBytes, depending on how they are stored. A failed check goes through fail()
 * into problems_ and the remaining checks carry on, so one run can report many problems; run()
 * succeeds when that list is empty.
 */
#include "Checker.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>

#include "GameData.h"
#include "MapArt.h"
#include "PngCodec.h"

namespace assetgen {

namespace {

// Frames the screens load, by sheet. A leading '*' marks a localized name
// that must also exist with "-en" before its extension.
const std::map<std::string, std::vector<std::string>> kSheetFrames = {
    {"image/common.plist",
     {"common-back.png", "common-backpress.png", "common-background.png", "*common-continue.png", "*common-continuepress.png",
      "common-diamant1.png", "*common-equip.png", "*common-equippress.png", "common-equipmentbox.png", "common-equipmentboxpress.png",
      "common-equipmentboxlock.png", "common-equipmentboxlockpress.png", "common-exit.png", "common-exitpress.png", "common-lord.png",
      "common-lordpress.png", "common-lordbackground.png", "common-lordlock.png", "common-lordlockpress.png", "*common-menu.png",
      "*common-menupress.png", "*common-quit.png", "*common-quitpress.png", "*common-restart.png", "*common-restartpress.png",
      "common-soldier.png", "common-soldierpress.png", "common-soldierbackground.png", "common-soldierlock.png",
      "common-soldierlockpress.png", "*common-something-wrong.png", "*common-something-wrongpress.png", "*common-tipcontinue.png",
      "common-title.png", "*common-Quit-interface.png", "mengc50%.png"}},
    {"image/choosepage.plist",
     {"choose-explain.png", "choose-personframe.png", "*choose-title-feature.png", "*choose-title-lord.png", "*choose-title-soldier.png"}},
    {"image/equipmentpage.plist",
     {"equip-accessories.png", "equip-accessoriesear.png", "equip-arms.png", "equip-armsbox.png", "equip-armsear.png",
      "equip-armsexplainbox.png", "equip-clothes.png", "equip-clothesear.png", "equip-helmet.png", "equip-helmetear.png",
      "equip-lordexplainbox.png", "*equip-shop.png", "*equip-shoppress.png", "equip-showbackground.png", "equip-showbox.png",
      "equip-showboxpress.png", "*equip-unload.png", "*equip-unloadpress.png", "*equip-unlock.png", "*equip-unlockpress.png"}},
    {"image/player.plist", {}},
    {"image/menu.plist",
     {"menu-about.png", "menu-aboutpress.png", "menu-background.png", "menu-background2.png", "*menu-continue.png",
      "*menu-continuepress.png", "menu-dialogbox.png", "*menu-feedbackbutton.png", "*menu-feedbackbuttonpress.png", "menu-help.png",
      "menu-helppress.png", "menu-music.png", "menu-musicclose.png", "menu-musicpress.png", "*menu-newbattle.png",
      "*menu-newbattlepress.png", "*menu-rankbutton.png", "*menu-rankbuttonpress.png", "*menu-shopbutton.png",
      "*menu-shopbuttonpress.png", "menu-sound.png", "menu-soundclose.png", "menu-soundpress.png", "*menu-startbutton.png",
      "*menu-startbuttonpress.png", "menu-tipexit.png", "*menu-title.png"}},
    {"image/level.plist",
     {"*level-back.png", "*level-backpress.png", "level-background.png", "level-difficultybox.png", "*level-difficultytitle.png",
      "level-easy.png", "level-easypress.png", "*level-fight.png", "*level-fightpress.png", "level-general.png",
      "level-generalpress.png", "level-hard.png", "level-hardpress.png", "level-icon.png", "level-iconpress.png", "level-star.png",
      "level-starbox.png", "*level-waitmore.png"}},
    {"image/setup.plist", {"setup-Sound.png", "setup-Soundclose.png", "setup-box.png", "setup-music.png", "setup-musicclose.png"}},
    {"image/loading.plist", {"loading-bg.png", "loading-frame.png", "*loading-label.png", "loading-progress.png"}},
    {"image/gamepage.plist",
     {"game-Luminous-effect.png", "game-Luminous-effect2.png", "game-begin.png", "game-beginpress.png", "game-big.png",
      "game-bigpress.png", "game-blood.png", "game-blood1.png", "game-blood2.png", "game-bloodbottom.png", "game-bloodbottom1.png", "*game-cancel.png",
      "*game-cancelpress.png", "game-circle.png", "*game-crit.png", "game-crown.png", "*game-defeat.png", "game-diamond.png",
      "game-drama.png", "game-exp.png", "game-fast.png", "game-fast2.png", "game-fast3.png", "game-fastpress.png",
      "game-hurdleinformation.png", "game-information.png", "game-levelpip.png", "game-lv.png", "*game-menu.png", "game-menuTransparent-layer.png",
      "*game-menupress.png", "game-money.png", "game-moneyinformation.png", "*game-nextlevel.png", "*game-nextlevelpress.png",
      "game-overinfobg.png", "game-pause.png", "game-pausepress.png", "game-point.png", "game-pointright.png", "game-progress.png",
      "game-progressbg.png", "game-progressbox.png", "game-protection.png", "game-protectionlocking.png", "game-protectionpress.png",
      "game-repair.png", "game-repairlocking.png", "game-repairpress.png", "game-resources.png", "game-resourcesbox.png",
      "game-revivebox.png", "game-sell.png", "game-sellpress.png", "game-site.png", "game-sitepress.png", "game-skill1.png",
      "game-skill1cooling.png", "game-skill2.png", "game-skill2cooling.png", "game-skillbox.png", "game-skillboxBackground.png",
      "game-small.png", "game-smallpress.png", "game-soldiers-box.png", "game-soldierspricebg.png", "*game-spend100.png",
      "*game-sure.png", "*game-surepress.png", "*game-tomb.png", "*game-tombpress.png", "game-up.png", "game-uplocking.png",
      "game-upmax.png", "game-uppress.png", "*game-victory.png", "game-x100.png"}},
    {"image/enemy.plist", {}},
    {"image/shop.plist",
     {"*shop-background.png", "*shop-buy.png", "*shop-buybox.png", "*shop-buydisable.png", "*shop-buypress.png",
      "*shop-choosebox-equipment.png", "*shop-choosebox-lord.png", "*shop-choosebox-soldier.png", "shop-choosebox.png",
      "shop-chooseboxbackground.png", "shop-chooseboxpress.png", "shop-explain.png", "shop-goodsbox.png", "shop-secondarymbg.png",
      "*shop-secondarymenuaccessories.png", "*shop-secondarymenuarms.png", "shop-secondarymenubox.png",
      "shop-secondarymenuboxpress.png", "*shop-secondarymenuclose.png", "*shop-secondarymenuhelmet.png"}},
    {"image/rank.plist",
     {"*rank-box.png", "rank-rankingbox.png", "*rank-totalrank.png", "*rank-totalrankpress.png", "*rank-starrank.png",
      "*rank-starrankpress.png", "*rank-moneyrank.png", "*rank-moneyrankpress.png", "*rank-zhengrank.png", "*rank-zhengrankpress.png",
      "*rank-all.png", "*rank-allpress.png", "*rank-month.png", "*rank-monthpress.png", "*rank-week.png", "*rank-weekpress.png",
      "*rank-day.png", "*rank-daypress.png"}},
    {"image/story.plist", {"story-plot.png", "*story-skip.png", "*story-skippress.png"}},
    {"image/help.plist",
     {"help-bg (1).png", "help-bg (2).png", "help-bg (3).png", "*help-word (1).png", "*help-word (2).png", "*help-word (3).png",
      "help-guide-normal.png", "help-guide-select.png", "help-left-normal.png", "help-left-press.png", "help-right-normal.png",
      "help-right-press.png"}},
};

// Fixed keys that both language tables must hold with a text. checkStrings adds the -name and -des
// keys that follow from the configuration, so those do not belong here.
const char* const kStringKeys[] = {
    "name", "attackSpeed", "attackRange", "attackDamage", "leaderShip", "lockStatus", "lock", "unlock", "des", "level", "live",
    "addExperience", "addCrystalGet", "addition", "additionAttackSpeed", "additionAttackDamage", "additionLives", "additionInitCoin",
    "additionAttackRange", "additionAddExp", "additionSkillCold", "additionAddDiamon", "additionAllSoldier", "hurdleNum",
    "generalIsOK", "myLose", "standEnd", "easy", "middle", "hard", "tipChooseGeneral", "tipChooseSolider", "tipLackMoney",
    "tipBuySuccess", "tipNoNetWork", "ming", "tipContent1", "tipContent2", "tipContent3", "tipContent4", "inputFeed",
    "aboutConnect", "aboutWebAddr", "aboutMail", "aboutCall", "aboutPlanners", "aboutProgrammer", "aboutClipart", "aboutAudio",
    "aboutVersion", "versionName", "aboutPowered"};

// Image files outside the sprite sheets, relative to the root. They are only tested for being
// present and decodable; their sizes are not compared with anything.
const char* const kFiles[] = {
    "image/start-bg.png", "image/start-word.png", "image/start-word-en.png", "image/start-mengcen.png", "animation/menu-blueflag.png",
    "animation/menu-redflag.png", "animation/menu-fire.png", "animation/effect-restore.png", "animation/effect-shieldbottom.png",
    "animation/effect-shieldtop.png", "map/varnok.png", "map/tiles.png", "feedback/landscape/feedback_bg.png",
    "feedback/landscape/feedback_title_bg.png", "feedback/landscape/feedback_back_up.png", "feedback/landscape/feedback_back_down.png",
    "feedback/landscape/feedback_to_myfb_up.png", "feedback/landscape/feedback_to_myfb_down.png",
    "feedback/landscape/feedback_to_myfb_up-en.png", "feedback/landscape/feedback_to_myfb_down-en.png",
    "feedback/landscape/feedback_submit_up.png", "feedback/landscape/feedback_submit_down.png",
    "feedback/landscape/feedback_submit_up-en.png", "feedback/landscape/feedback_fb_content.png",
    "feedback/landscape/feedback_editbox.png", "feedback/landscape/all-feedbacks.png", "feedback/landscape/all-feedbacks-en.png",
    "feedback/landscape/feedback-reply.png", "feedback/landscape/feedback-reply-en.png", "feedback/landscape/feedback_bottom_bg.png",
    "feedback/landscape/feedback_chatbox.png"};

// Puts "-en" before the first dot, so "help-word (1).png" becomes "help-word (1)-en.png". A name
// without a dot comes back unchanged, so it would be looked up as its own English version.
std::string englishName(const std::string& name) {
    std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot) + "-en" + name.substr(dot);
}

}  // namespace

// Records a problem and reports it at once, but stops nothing: the caller decides whether to
// return, skip to the next item or go on.
void Checker::fail(const std::string& what) {
    problems_.push_back(what);
    std::fprintf(stderr, "check: %s\n", what.c_str());
}

// Reads a file that is scrambled over its whole length, unlike images. An empty file counts as
// missing. `text` holds the descrambled bytes even when they do not parse, so callers must go by
// the result.
bool Checker::readConfig(const std::string& rel, std::string& text) {
    std::vector<std::uint8_t> bytes;
    if (!readBytes(root_ + "/" + rel, bytes) || bytes.empty()) {
        fail(rel + " is missing");
        return false;
    }
    // The scrambler is its own inverse, so applying it once more restores the text. It has to run
    // before the XML test.
    descramble_(bytes.data(), bytes.size());
    text.assign(bytes.begin(), bytes.end());
    std::string error;
    if (!isWellFormedXml(text, &error)) {
        fail(rel + " does not parse after descrambling: " + error);
        return false;
    }
    return true;
}

// Loads a PNG, or a PNG inside a CCZ container, and gives its size. `w` and `h` may be null and
// are set only on success. Each failure is already reported here, so callers that need no size can
// ignore the result.
bool Checker::readImage(const std::string& rel, int* w, int* h) {
    std::vector<std::uint8_t> bytes;
    if (!readBytes(root_ + "/" + rel, bytes) || bytes.empty()) {
        fail(rel + " is missing");
        return false;
    }
    // Only the first 100 bytes were scrambled; going further would damage good data. The minimum
    // covers files shorter than that.
    descramble_(bytes.data(), std::min<std::size_t>(bytes.size(), AssetWriter::kImageScrambledBytes));
    if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".ccz") == 0) {
        // The length test comes first because the header takes 16 bytes and the tests after it
        // index into them.
        if (bytes.size() < 16 || std::memcmp(bytes.data(), "CCZ!", 4) != 0 || bytes[4] != 0 || bytes[5] != 0 || bytes[7] != 2) {
            fail(rel + " has no CCZ header");
            return false;
        }
        // The unpacked size is stored big-endian in bytes 12 to 15: 0, 1, 0, 0 means 65536.
        // Widening each byte before the shift keeps a high first byte from overflowing an int.
        uLongf n = (uLongf(bytes[12]) << 24) | (uLongf(bytes[13]) << 16) | (uLongf(bytes[14]) << 8) | bytes[15];
        std::vector<std::uint8_t> png(n);
        // uncompress takes the buffer's capacity in `n` and returns the real length there. Data
        // longer than the header states makes the call fail, and shorter data leaves `n` below the
        // buffer's size, so both mismatches are caught.
        if (uncompress(png.data(), &n, bytes.data() + 16, uLong(bytes.size() - 16)) != Z_OK || n != png.size()) {
            fail(rel + " does not inflate");
            return false;
        }
        // From here the unpacked payload takes the place of the file's bytes, so both kinds of
        // image end in the same decoder.
        bytes.swap(png);
    }
    auto canvas = PngCodec::decode(bytes);
    if (!canvas) {
        fail(rel + " is not a PNG after descrambling");
        return false;
    }
    if (w) *w = canvas->width();
    if (h) *h = canvas->height();
    return true;
}

// Reads the keys that the later checks build on, then examines each level's file. If
// attributes.xml cannot be read it returns at once: the key lists are not filled, the levels are
// not examined, and the later checks are left with their fixed names.
void Checker::checkConfig() {
    std::string text;
    if (!readConfig("config/attributes.xml", text)) return;
    GameKeys keys;
    if (!readGameKeys(text, keys)) fail("config/attributes.xml has no readable keys");
    generals_ = keys.generals;
    soldiers_ = keys.soldiers;
    enemies_ = keys.enemies;
    skills_ = keys.skills;
    equipment_ = keys.equipment;
    resource_ = keys.resource;
    // These are minimums; further generals, soldiers or enemies are accepted and widen the later
    // checks by themselves.
    if (generals_.size() < 5 || soldiers_.size() < 8 || enemies_.size() < 7 || resource_.empty())
        fail("config/attributes.xml lacks generals, soldiers, enemies or the resource");
    checkMoneyBuildings(keys.moneyBuildings);
    // The trailing space stops a longer element name with the same beginning from matching. It
    // also means the element must carry attributes directly after a space.
    for (const char* el : {"<protection ", "<repair ", "<sell "}) {
        if (text.find(el) == std::string::npos) fail(std::string("config/attributes.xml has no ") + el);
    }
    for (int level = 1; level <= 15; ++level) {
        std::string rel = "config/level" + std::to_string(level) + ".xml";
        std::string lv;
        // readConfig has reported the file already; the other levels are still examined.
        if (!readConfig(rel, lv)) continue;
        std::size_t waves = 0;
        // The space after "wave" keeps an enclosing element such as "<waves>" out of the count.
        // Both 6 and 20 waves are allowed.
        for (std::size_t at = lv.find("<wave "); at != std::string::npos; at = lv.find("<wave ", at + 1)) ++waves;
        if (waves < 6 || waves > 20) fail(rel + " has " + std::to_string(waves) + " waves");
        // The search includes the extension and closing quote, so level 1 is not satisfied by
        // "map15.tmx".
        if (lv.find("mapName=\"map" + std::to_string(level) + ".tmx\"") == std::string::npos) fail(rel + " names another map");
        checkDialogLanguages(rel, lv);
        std::smatch mines;
        // A maximum of exactly "0" marks a level that allows no gold mine, which checkMaps later
        // holds against the map. A level without the attribute is not marked. The spelling of
        // resourseMax is the one in the data and must match it.
        if (std::regex_search(lv, mines, std::regex("resourseMax=\"([0-9]+)\"")) && mines[1] == "0")
            levelsWithoutMines_.insert(level);
    }
}

// A wave's line holds one language: its English `content` no CJK, its
// Chinese `contentCn` no Latin letters (the game's name and units aside,
// there are none in the story).
void Checker::checkDialogLanguages(const std::string& rel, const std::string& level) {
    static const std::regex kDialog("<dialog ([^>]*)>");
    // The "=" directly after the name keeps this pattern from matching contentCn, and the word
    // boundary keeps it from matching the tail of a longer attribute name.
    static const std::regex kEnglish("\\bcontent=\"([^\"]*)\"");
    static const std::regex kChinese("\\bcontentCn=\"([^\"]*)\"");
    auto hasCjk = [](const std::string& t) {
        // lead bytes of U+2E80 and above in UTF-8 (a literal character reference counts too)
        for (std::size_t i = 0; i < t.size(); ++i) {
            // char may be signed, in which case bytes from 0x80 up would be negative and never
            // reach the limits below.
            unsigned char c = static_cast<unsigned char>(t[i]);
            // U+2E80 is encoded as E2 BA 80, hence the second-byte test after E2. A curly quote or
            // long dash starts with E2 80 and does not count, so English text may use them.
            if (c >= 0xE3 || (c == 0xE2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0xBA)) return true;
        }
        // An escaped line break counts as well, which is how an English text with a second line
        // gets reported.
        return t.find("&#10;") != std::string::npos;
    };
    int n = 0;
    for (auto it = std::sregex_iterator(level.begin(), level.end(), kDialog); it != std::sregex_iterator(); ++it) {
        ++n;
        // The match results point into this string, so it has to be a named copy that outlives the
        // searches below.
        const std::string attrs = (*it)[1];
        std::smatch m;
        std::string where = rel + ": dialog " + std::to_string(n);
        // A dialog without a `content` attribute passes; only a text that is there is judged. The
        // same holds for contentCn.
        if (std::regex_search(attrs, m, kEnglish) && hasCjk(m[1])) fail(where + " holds Chinese or a second line in its English text");
        if (std::regex_search(attrs, m, kChinese)) {
            const std::string cn = m[1];
            if (!hasCjk(cn)) fail(where + " has a Chinese text without Chinese");
            // The cast is needed because isalpha is undefined for negative values. The digits and
            // signs of an escaped line break are not letters, so "&#10;" is accepted here.
            if (std::any_of(cn.begin(), cn.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                fail(where + " holds Latin letters in its Chinese text");
        }
    }
}

// An upgrade that lowers a building's pay takes the player's money for a
// loss: the level-2 and level-3 amounts may not fall below the level-1 one.
void Checker::checkMoneyBuildings(const std::vector<MoneyBuilding>& buildings) {
    for (const MoneyBuilding& b : buildings) {
        for (int level = 2; level <= 3; ++level) {
            // pay[0] belongs to level 1, hence the shift by one. Each level is compared with level
            // 1, not with the level before: 20, 30, 22 passes, while 20, 25, 18 is reported for
            // level 3. Equal pay is allowed.
            const int pay = b.pay[level - 1];
            if (pay >= b.pay[0]) continue;
            fail("config/attributes.xml: money building '" + b.key + "' pays " + std::to_string(pay) +
                 " at level " + std::to_string(level) + " (rateLv" + std::to_string(level) + "), below its " +
                 std::to_string(b.pay[0]) + " at level 1 (genMoney)");
        }
    }
}

// Collects the keys first, then looks for each of them in both tables. It needs the lists from
// checkConfig; while they are empty, only the fixed keys are tested.
void Checker::checkStrings() {
    std::vector<std::string> keys(std::begin(kStringKeys), std::end(kStringKeys));
    for (const std::string& k : generals_) keys.insert(keys.end(), {k + "-name", k + "-des"});
    for (const std::string& k : soldiers_) keys.insert(keys.end(), {k + "-name", k + "-des"});
    for (const std::string& k : enemies_) keys.insert(keys.end(), {k + "-name", k + "-des"});
    if (!resource_.empty()) keys.insert(keys.end(), {resource_ + "-name", resource_ + "-des"});
    for (const std::string& k : equipment_) {
        // Equipment keys are picture names with an extension, but their texts are filed without
        // it: a key "ring.png" needs "ring-name" and "ring-des". The cut assumes a four-character
        // ending; keys of four characters or fewer are used whole.
        std::string base = k.size() > 4 ? k.substr(0, k.size() - 4) : k;
        keys.insert(keys.end(), {base + "-name", base + "-des"});
    }
    for (const char* lang : {"en", "cn"}) {
        std::string rel = std::string("values/") + lang + ".xml";
        std::vector<std::uint8_t> bytes;
        // String tables are stored plain, so they are read without descrambling. One that was
        // scrambled by mistake fails the XML test below.
        if (!readBytes(root_ + "/" + rel, bytes)) {
            fail(rel + " is missing");
            continue;
        }
        std::string text(bytes.begin(), bytes.end());
        if (!isWellFormedXml(text)) {
            fail(rel + " does not parse (string tables are stored plain)");
            continue;
        }
        for (const std::string& key : keys) {
            std::string open = "<string name=\"" + key + "\">";
            std::size_t at = text.find(open);
            // Nine is the length of "</string>"; finding it right after the opening tag means the
            // text is empty. The search is for the exact tag, so an extra attribute or other
            // spacing would make the key count as lacking.
            if (at == std::string::npos || text.compare(at + open.size(), 9, "</string>") == 0) fail(rel + " lacks text for '" + key + "'");
        }
    }
}

// Checks one property list, its texture and the frames in it. `required` may use the '*' mark of
// kSheetFrames. The texture is loaded before the frames are read, because its size is the limit
// they are tested against.
void Checker::checkSheet(const std::string& plist, const std::vector<std::string>& required) {
    std::vector<std::uint8_t> bytes;
    if (!readBytes(root_ + "/" + plist, bytes)) {
        fail(plist + " is missing");
        return;
    }
    std::string text(bytes.begin(), bytes.end());
    if (!isWellFormedXml(text)) {
        fail(plist + " does not parse");
        return;
    }
    std::smatch m;
    std::string texture;
    if (std::regex_search(text, m, std::regex("<key>textureFileName</key><string>([^<]+)</string>"))) texture = m[1];
    // The texture name is relative to the list's own folder: "image/menu.plist" gives "image/".
    std::string dir = plist.substr(0, plist.rfind('/') + 1);
    int tw = 0, th = 0;
    // An unreadable texture gives two messages, one from readImage about the picture and one here
    // naming the list that uses it. Without a size the frames cannot be judged, so the check ends.
    if (texture.empty() || !readImage(dir + texture, &tw, &th)) {
        fail(plist + " has no loadable texture '" + texture + "'");
        return;
    }
    std::set<std::string> frames;
    // Tied to the layout of the written list: "frame" must be the first key in each dict, and the
    // rectangle must be whole numbers without spaces or signs. An entry in another form is not
    // collected, so it shows up as a lacking frame if it is required. Change this together with
    // Atlas::plist.
    std::regex frameRe("<key>([^<]+)</key>\\s*<dict>\\s*<key>frame</key><string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}</string>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frameRe); it != std::sregex_iterator(); ++it) {
        const std::smatch& f = *it;
        int x = std::stoi(f[2]), y = std::stoi(f[3]), w = std::stoi(f[4]), h = std::stoi(f[5]);
        // Touching the edge is allowed: in a texture 512 wide, x 500 with w 12 fits and w 13 does
        // not.
        if (x + w > tw || y + h > th || w <= 0 || h <= 0) fail(plist + ": frame " + f[1].str() + " lies outside its texture");
        // A frame outside the texture is still collected, so it is not reported a second time as
        // lacking.
        frames.insert(f[1]);
    }
    // The name is a copy because the '*' is removed from it before the lookup.
    for (std::string name : required) {
        bool localized = name[0] == '*';
        if (localized) name = name.substr(1);
        if (!frames.count(name)) fail(plist + " lacks frame " + name);
        if (localized && !frames.count(englishName(name))) fail(plist + " lacks frame " + englishName(name));
    }
}

// Completes the fixed frame lists with names that depend on the configuration or on a number, then
// checks each sheet. The player and enemy lists start empty because all their required names come
// from the keys.
void Checker::checkSheets() {
    for (const auto& [plist, frames] : kSheetFrames) {
        std::vector<std::string> required = frames;
        if (plist == "image/player.plist") {
            for (const std::string& k : soldiers_) required.push_back(k + "-avatar.png");
            for (const std::string& k : generals_) required.insert(required.end(), {k + "-choose.png", k + "-equipment.png"});
        } else if (plist == "image/enemy.plist") {
            for (const std::string& k : enemies_) required.push_back(k + "-information.png");
        } else if (plist == "image/equipmentpage.plist") {
            // The equipment keys already are frame names with their extension, so they are taken
            // as they stand, unlike in checkStrings.
            required.insert(required.end(), equipment_.begin(), equipment_.end());
        } else if (plist == "image/level.plist") {
            for (int k = 1; k <= 14; ++k) required.push_back("level-way" + std::to_string(k) + ".png");
        } else if (plist == "image/rank.plist") {
            for (const char* board : {"helmet", "star", "money", "time"}) {
                for (const char* medal : {"gold", "silver", "copper"}) required.push_back(std::string("rank-") + board + medal + ".png");
            }
        } else if (plist == "image/story.plist") {
            // Listed by language instead of with '*', because the counts differ: numbers 1 to 7
            // exist in both languages, 8 to 10 only in English. A '*' would demand an equal number
            // of each.
            for (int n = 1; n <= 7; ++n) required.push_back("story-text" + std::to_string(n) + ".png");
            for (int n = 1; n <= 10; ++n) required.push_back("story-text" + std::to_string(n) + "-en.png");
        }
        checkSheet(plist, required);
    }
    // Each level has its own sheet for the road overlay. The same "lu" name must appear as a group
    // in the level's map, which checkMaps tests.
    for (int level = 1; level <= 15; ++level) {
        checkSheet("image/map" + std::to_string(level) + ".plist", {"lu" + std::to_string(level) + ".png"});
    }
}

void Checker::checkAnimations() {
    // Tests that the picture divides evenly into cells: with 4 columns a width of 256 passes and
    // 250 leaves 2 over. If readImage fails, it has reported that itself and the division is
    // skipped.
    auto grid = [&](const std::string& rel, int cols, int rows) {
        int w = 0, h = 0;
        if (readImage(rel, &w, &h) && (w % cols || h % rows)) fail(rel + " is not a " + std::to_string(cols) + "x" + std::to_string(rows) + " grid");
    };
    // Pointers are listed so that the key vectors are not copied. Generals and enemies share one
    // set of sheets: running, attacking and the attack's effect.
    for (const auto* list : {&generals_, &enemies_}) {
        for (const std::string& k : *list) {
            grid("animation/" + k + "-run.png", 4, 4);
            grid("animation/" + k + "-attack.png", 4, 4);
            grid("animation/" + k + "-attackeffect.png", 4, 1);
        }
    }
    for (const std::string& k : soldiers_) {
        // A soldier has an attack sheet for each of its three levels, with the level number right
        // after the key, but one effect sheet for all of them. No running sheet is required.
        for (int level = 1; level <= 3; ++level) grid("animation/" + k + std::to_string(level) + "-attack.png", 4, 4);
        grid("animation/" + k + "-attackeffect.png", 4, 1);
    }
    // Without this test an empty key would ask for "animation/-run.png" and add a misleading
    // message to the one from checkConfig.
    if (!resource_.empty()) grid("animation/" + resource_ + "-run.png", 4, 1);
    for (const std::string& k : skills_) grid("animation/" + k + ".png", 3, 3);
}

// Compares each level's map with the group names and order, the pictures and the tile counts
// expected of it. A map that does not parse is skipped after its message, since nothing in the
// summary could be relied on.
void Checker::checkMaps() {
    for (int level = 1; level <= 15; ++level) {
        std::string rel = "map/map" + std::to_string(level) + ".tmx";
        std::vector<std::uint8_t> bytes;
        TmxSummary map;
        if (!readBytes(root_ + "/" + rel, bytes) || !readTmx(std::string(bytes.begin(), bytes.end()), map)) {
            fail(rel + " is missing or does not parse");
            continue;
        }
        // The map must exceed the screen in both directions: 25 columns of 32 pixels make exactly
        // 800 and are reported, 26 make 832 and pass.
        if (map.columns * map.tileWidth <= 800 || map.rows * map.tileHeight <= 480) fail(rel + " is not larger than the screen");
        if (map.layerTiles != std::size_t(map.columns) * map.rows) fail(rel + " has a tile layer of the wrong size");
        for (const std::string& img : map.tilesetImages) readImage("map/" + img);
        // Gives a group's place in file order, or -1 when it is absent. The place matters as well
        // as the presence, because route groups must follow "lord".
        auto pos = [&](const std::string& g) {
            auto it = std::find(map.groupOrder.begin(), map.groupOrder.end(), g);
            return it == map.groupOrder.end() ? -1 : int(it - map.groupOrder.begin());
        };
        int lord = pos("lord");
        if (lord < 0 || pos("point") < 0 || pos("resources") < 0) fail(rel + " lacks lord, point or resources");
        if (pos("lu" + std::to_string(level)) < 0) fail(rel + " lacks its road overlay group");
        // Lane numbers by route number, collected from the group names and judged after the loop.
        std::map<int, std::set<int>> lanes;
        for (std::size_t i = 0; i < map.groupOrder.size(); ++i) {
            const std::string& g = map.groupOrder[i];
            if (g.rfind("path", 0) == 0) {
                // A route group is "path", a route digit, one separator that is not checked, and a
                // lane digit: "path2-3" is lane 3 of route 2. The length is tested first so that
                // index 6 exists. Routes and lanes are therefore single digits.
                if (g.size() < 7 || !std::isdigit(static_cast<unsigned char>(g[4])) || !std::isdigit(static_cast<unsigned char>(g[6])))
                    fail(rel + ": route group '" + g + "' is misnamed");
                else lanes[g[4] - '0'].insert(g[6] - '0');
                // When "lord" is absent its place is -1 and no route comes before it, so the gap
                // is reported once above and not again for each route. The cast to int is what
                // makes that comparison work.
                if (int(i) < lord) fail(rel + ": route group '" + g + "' comes before 'lord'");
                if (map.groups[g].empty()) fail(rel + ": route group '" + g + "' is empty");
            } else if (g != "lord" && g != "point" && g != "resources" && g != "lu" + std::to_string(level)) {
                // Any other group is taken as the name of a picture in the map folder, which must
                // load.
                readImage("map/" + g + ".png");
            }
        }
        if (levelsWithoutMines_.count(level)) {
            // Must stay equal to the pad's number in MapArt's tile set; after a renumbering there,
            // this test would look for the wrong tile.
            constexpr std::uint32_t kBuildingPadTile = 8;  // MapArt's tile set
            std::vector<std::uint32_t> tiles = readCsvLayer(std::string(bytes.begin(), bytes.end()));
            // Both traces of a mine are looked for: points in the "resources" group and pads drawn
            // in the tile layer. The group itself must still exist, as tested above, but be empty.
            // This relies on checkConfig having filled levelsWithoutMines_.
            if (!map.groups["resources"].empty() || std::count(tiles.begin(), tiles.end(), kBuildingPadTile) > 0)
                fail(rel + " has gold-mine points, but its level allows no gold mine");
        }
        if (lanes.empty()) fail(rel + " has no route");
        for (const auto& [route, set] : lanes) {
            // A set is sorted and free of duplicates, so a first lane of 1 and a last one equal to
            // the count prove there is no gap: 1, 2, 4 ends in 4 with three entries and is
            // reported. No set here is empty, since a route is entered only along with a lane. The
            // route numbers themselves need not be consecutive.
            if (*set.begin() != 1 || *set.rbegin() != int(set.size())) fail(rel + ": lanes of route " + std::to_string(route) + " are not 1..n");
        }
    }
}

void Checker::checkFiles() {
    for (const char* rel : kFiles) readImage(rel);
}

// Sound files carry the .mp3 ending but must hold WAV data, and they are read without
// descrambling.
void Checker::checkSounds() {
    std::vector<std::string> names = {"normal-button", "key-button", "next-wave", "skill-kill", "skill-slow-speed", "victory",
                                      "defeat", "menu-background", "game-background"};
    for (const auto* list : {&generals_, &soldiers_, &enemies_}) {
        // The spelling "-attrack" is part of the file names looked for, so it can change only
        // together with them.
        for (const std::string& k : *list) names.insert(names.end(), {k + "-attrack", k + "-die"});
    }
    for (const std::string& n : names) {
        std::vector<std::uint8_t> bytes;
        std::string rel = "sound/" + n + ".mp3";
        // A usual WAV header takes 44 bytes, so anything shorter cannot hold sound. That test also
        // ensures that the comparison of bytes 8 to 11 stays inside the buffer.
        if (!readBytes(root_ + "/" + rel, bytes) || bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
            std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
            fail(rel + " is missing or not WAV data");
    }
}

// Nothing is cleared here, so problems from an earlier call would still count; use a new Checker
// for each tree.
bool Checker::run() {
    checkConfig();
    checkStrings();
    checkSheets();
    checkAnimations();
    checkMaps();
    checkFiles();
    checkSounds();
    return problems_.empty();
}

}  // namespace assetgen
