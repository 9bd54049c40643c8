/*
 * Drives the start-up as a state machine on a repeating timer, then hands over to a timed story or
 * the menu. Each loadImage call runs one runStep and then moves the step counters and the bar on.
 * The order of the steps carries dependencies: the strings come before DataModel, and Util is
 * fetched before its effects, the sync and the start count are used. The last step sets done_ and
 * calls showStory, which may start a second timer, addRow. The skip button, the story's end and a
 * start without a story all leave through leaveForMenu.
 */
#include "game/screens/welcome/WelcomeLayer.h"

#include <cstdio>
#include <string>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/GameTerms.h"
#include "game/data/InternationalName.h"
#include "game/data/KeyString.h"
#include "game/kit/LayoutKit.h"
#include "game/kit/MyMenu.h"
#include "game/online/CCMyComm.h"
#include "game/online/UserLogUtil.h"
#include "game/persistence/MyDbUtil.h"
#include "platform/actions/Actions.h"
#include "platform/app/Director.h"
#include "platform/audio/AudioEngine.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

namespace {

constexpr const char* kMenuMusic = "sound/menu-background.mp3";
constexpr const char* kGameMusic = "sound/game-background.mp3";
// These counts must match the numbered story pictures: 1 to 7 for Chinese, 1 to 10 with the "-en"
// suffix for the rest.
constexpr int kChineseRows = 7;
constexpr int kOtherRows = 10;

}  // namespace

WelcomeLayer* WelcomeLayer::create() {
    return fw::createWithInit<WelcomeLayer>();
}

bool WelcomeLayer::init() {
    if (!fw::Layer::init()) return false;
    const fw::Size win = fw::Director::getInstance()->getWinSize();
    scale_ = fw::Size{win.width / kDesignWidth, win.height / kDesignHeight};
    minScale_ = std::min(scale_.width, scale_.height);

    background_ = fw::Sprite::create("image/start-bg.png");
    if (background_) {
        background_->setPosition(win.width / 2, win.height / 2);
        background_->setScaleX(scale_.width);
        background_->setScaleY(scale_.height);
        addChild(background_, 1);
    }
    // The word and the bar share this corner; the bar's lower z order (2 against 4) makes it fill
    // up behind the word.
    const fw::Point wordAt{68 * scale_.width, 188 * scale_.height};
    // The game's name in the player's language.
    word_ = fw::Sprite::create(Util::getInternationalName("image/start-word.png"));
    if (word_) {
        word_->setAnchorPoint(fw::Point(0, 0));
        word_->setPosition(wordAt);
        word_->setScaleX(scale_.width);
        word_->setScaleY(scale_.height);
        addChild(word_, 4);
    }
    fw::Sprite* barPicture = fw::Sprite::create("image/start-mengcen.png");
    bar_ = barPicture ? fw::ProgressTimer::create(barPicture) : nullptr;
    if (bar_) {
        bar_->setType(fw::ProgressTimerType::Bar);
        // Midpoint (0, 0) with a change rate of (1, 0) makes the bar grow from the left edge in
        // width only.
        bar_->setMidpoint(fw::Point(0, 0));
        bar_->setBarChangeRate(fw::Point(1, 0));
        bar_->setAnchorPoint(fw::Point(0, 0));
        bar_->setPosition(wordAt);
        const float barWidth = barPicture->getContentSize().width;
        const float wordWidth = word_ ? word_->getContentSize().width : barWidth;
        // Stretches the bar to the word's width: a 400-wide bar behind a 300-wide word gets 0.75
        // times the window factor. Without a word picture the ratio is 1.
        if (barWidth > 0) bar_->setScaleX(wordWidth / barWidth * scale_.width);
        bar_->setScaleY(scale_.height);
        bar_->setPercentage(0);
        addChild(bar_, 2);
    }

    // 100 / (13 + 7) is 5 per tick, while the whole sequence takes 22 ticks: nine single steps and
    // 13 sheets. The bar is therefore full after step 7, and the clamp in loadImage holds it at
    // 100 for the last two.
    increment_ = 100.0f / (kSheetCount + 7);
    schedule(&WelcomeLayer::loadImage, kTickSeconds);
    UserLogUtil::instance()->login(CCMyComm::getAppId(), CCMyComm::getAppKey(), CCMyComm::getAppSecret());
    return true;
}

void WelcomeLayer::loadImage(float) {
    // busy_ keeps a step from being entered again while it is still running; done_ turns every
    // tick after the last step into a no-op, as the timer is not unscheduled here.
    if (busy_ || done_) return;
    busy_ = true;
    runStep();
    indexInStep_ += 1;
    // When step 2 ends, step_ becomes 3 and ticksInStep_ 13, so indexInStep_ runs from 0 to 12 and
    // picks one sheet per tick. After the thirteenth, step_ is 4 and each step takes one tick
    // again.
    if (indexInStep_ >= ticksInStep_) {
        indexInStep_ = 0;
        ticksInStep_ = 1;
        step_ += 1;
        // The sheets step takes one tick per sheet.
        if (step_ == 3) ticksInStep_ = kSheetCount;
    }
    progress_ = std::min(100.0f, progress_ + increment_);
    if (bar_) bar_->setPercentage(progress_);
    busy_ = false;
}

// The steps, one per tick:
//   0 open the game database       5 DataModel (the game data)
//   1 preload the two music files  6 Util
//   2 start the menu music         7 preload the sound effects
//   3 the 13 sprite sheets         8 the first diamond sync
//   4 the string table             9 the story (or the menu); done
// (step 6 also counts this start)
void WelcomeLayer::runStep() {
    switch (step_) {
        case 0:
            (void)MyDbUtil::getMyDbUtil();
            break;
        case 1:
            preloadBackgroundMusics();
            break;
        case 2:
            playBackgroundMusic();
            break;
        case 3:
            // A sheet that fails to load is only logged; the sequence goes on with the next one.
            if (indexInStep_ < kSheetCount &&
                !fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheets[indexInStep_]))
                FW_LOGW("Welcome", "sprite sheet '%s' did not load", kSheets[indexInStep_]);
            break;
        case 4:
            KeyString::init(platformLanguageCode() == 1 ? "cn" : "en");
            break;
        case 5:
            if (!model_) model_ = DataModel::getModel();
            break;
        case 6:
            if (!util_) util_ = Util::getUtil();
            // Counted here rather than while the screen is built: Util
            // brings DataModel with it, which must wait for the strings.
            startCount_ = util_->getStartTimes();
            break;
        case 7:
            if (util_) util_->preloadEffects();
            break;
        case 8:
            // The sync needs Util as well as a DataModel with its database helper; if one is
            // absent the step passes without doing anything.
            if (util_ && model_ && model_->dbUtil) util_->synchronousData();
            break;
        default:
            done_ = true;
            showStory();
            break;
    }
}

void WelcomeLayer::preloadBackgroundMusics() {
    fw::AudioEngine* audio = fw::AudioEngine::getInstance();
    audio->preloadBackgroundMusic(kMenuMusic);
    audio->preloadBackgroundMusic(kGameMusic);
}

void WelcomeLayer::playBackgroundMusic() {
    // DataModel's music switch does not exist yet: the stored row decides.
    std::optional<GlobleData> globle = MyDbUtil::getMyDbUtil()->getGloble();
    // With no stored row the music plays; a row silences it when its value is not 1.
    if (!globle || globle->music == 1) fw::AudioEngine::getInstance()->playBackgroundMusic(kMenuMusic, true);
}

void WelcomeLayer::showStory() {
    // The count already includes this start, so 1 means the very first. Without a DataModel the
    // story is skipped too, because its layout and language are read from it.
    if (startCount_ > 1 || !model_) {
        leaveForMenu();
        return;
    }
    storyShown_ = true;
    for (fw::Node* node :
         {static_cast<fw::Node*>(background_), static_cast<fw::Node*>(word_), static_cast<fw::Node*>(bar_)}) {
        // Hidden rather than removed: loadImage still updates bar_ after this method returns.
        if (node) node->setVisible(false);
    }
    const kit::Factors f = kit::factorsOf(model_);
    if (fw::Sprite* plot = kit::frameSprite("story-plot.png")) {
        kit::stretchCentred(plot, f, model_->winSize);
        addChild(plot, 1);
    }
    fw::MenuItemSprite* skip =
        kit::frameButton("story-skip.png", "story-skippress.png",
                         fw::menuCallback(this, &WelcomeLayer::onSkipClick), kit::Naming::Localised);
    if (skip) {
        skip->setScale(f.minScale);
        skip->setAnchorPoint(fw::Point(0, 0));
        skip->setPosition(596 * f.scale.width, 25 * f.scale.height);
        MyMenu* menu = MyMenu::createWithItem(skip);
        if (menu) {
            menu->setPosition(0, 0);
            addChild(menu, 2, kSkipMenuTag);
        }
    }
    rowCount_ = model_->language == 1 ? kChineseRows : kOtherRows;
    schedule(&WelcomeLayer::addRow, kRowSeconds);
}

void WelcomeLayer::addRow(float dt) {
    storyElapsed_ += dt;
    if (rowsShown_ >= rowCount_) {
        // Tested only once all rows are out. With dt of exactly 1, the fifteenth call reaches 15,
        // which is not above the limit, so the sixteenth opens the menu.
        if (storyElapsed_ > kStorySeconds) leaveForMenu();
        return;
    }
    addStoryRow(rowsShown_);
    // Counted even when the row's picture was not found, so a gap cannot stall the story.
    rowsShown_ += 1;
}

void WelcomeLayer::addStoryRow(int n) {
    const bool chinese = model_->language == 1;
    char name[32];
    // Rows count from 0 but the pictures from 1: n = 0 gives "story-text1.png" or
    // "story-text1-en.png".
    std::snprintf(name, sizeof name, chinese ? "story-text%d.png" : "story-text%d-en.png", n + 1);
    fw::Sprite* row = kit::frameSprite(name);
    if (!row) return;
    const kit::Factors f = kit::factorsOf(model_);
    const float x = chinese ? 304.0f : 309.0f;
    // Rows go down the screen in design units: the seventh Chinese row (n = 6) lies at 382 - 240 =
    // 142, the tenth of the others (n = 9) at 395 - 306 = 89.
    const float y = chinese ? 382.0f - 40.0f * n : 395.0f - 34.0f * n;
    // Centred on its design box, so that it unfolds vertically from its middle.
    kit::placeAt(row, f, x, y);
    row->setScaleY(0);
    row->setOpacity(0);
    row->runAction(fw::Spawn::create(fw::FadeIn::create(1.0f), fw::ScaleTo::create(1.0f, f.minScale)));
    addChild(row, 2);
}

void WelcomeLayer::onSkipClick(fw::Ref*) {
    leaveForMenu();
}

void WelcomeLayer::leaveForMenu() {
    // A tap on skip and the story timer can both ask to leave; only the first request opens the
    // menu.
    if (leaving_) return;
    leaving_ = true;
    unschedule(&WelcomeLayer::addRow);
    Util* util = util_ ? util_ : Util::getUtil();
    util->doGoMenu(nullptr);
}

// Releases the story's pictures on leaving even if the story was not shown, since step 3 loads its
// sheet on every start.
void WelcomeLayer::onExit() {
    fw::Layer::onExit();
    // The sheet's texture is named by the sheet file; unload it under both.
    fw::TextureCache::getInstance()->removeTextureForKey(kStoryTexture);
    kit::releaseSheet(kStorySheet, "story-plot.png");
}
