/*
 * Runs the leaderboard screen from the choice of a tab to the rows on show. A tab handler updates
 * the static selection, hands it to the delegate and calls loadData, which shows stored rows or
 * opens a request behind the waiting dialog. The answer arrives in getDataCallback, which files
 * the rows under the request's tag and passes them to the list if the selection still matches. The
 * selection, the cache and the list of open requests are the state these steps share.
 */
#include "game/screens/rank/RankLayer.h"

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/kit/LayoutKit.h"
#include "game/online/AnswerState.h"
#include "game/online/BaseUtil.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/LeaderboardXmlParase.h"
#include "game/online/OnlineRequests.h"
#include "game/online/StoneSystemUtil.h"
#include "game/screens/rank/ContentDelegate.h"
#include "game/screens/rank/MengDialog.h"
#include "platform/actions/Actions.h"
#include "platform/base/Log.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/ui/Menu.h"

std::string RankLayer::m_pCurrType = RankLayer::kDefaultBoard;
int RankLayer::m_currTime = RankLayer::kDefaultPeriod;

namespace {

// A tab's index here becomes its tag, and the tag indexes the two tables below. All four arrays
// must therefore keep the same order.
constexpr const char* kBoardTabs[] = {"rank-totalrank", "rank-starrank", "rank-moneyrank", "rank-zhengrank"};
constexpr const char* kPeriodTabs[] = {"rank-all", "rank-month", "rank-week", "rank-day"};
// By tab tag.
constexpr const char* kBoardOfTag[] = {"1346919062", "1346919082", "1346919118", "1346919144"};
// The period numbers run against the tab order: tag 1, "rank-month", gives 3.
constexpr int kPeriodOfTag[] = {4, 3, 2, 1};

constexpr float kBoardPadding = 20;
constexpr float kPeriodPadding = 5;
// The insets are totals for both sides: a 640 wide frame leaves a 600 wide list with 20 free at
// each edge.
constexpr float kListInsetWidth = 40;
constexpr float kListInsetHeight = 60;
constexpr float kListDrop = 17;
constexpr int kTipZ = 13;
// In seconds, more than thirty years: long enough to serve as "stays on show".
constexpr float kForever = 1000000000.0f;
constexpr const char* kNoNetworkKey = "tipNoNetWork";

fw::Sprite* stretchedAtCentre(const std::string& frame, kit::Naming naming, const DataModel* model) {
    fw::Sprite* sprite = kit::frameSprite(frame, naming);
    if (!sprite) return nullptr;
    sprite->setScaleX(model->scale.width);
    sprite->setScaleY(model->scale.height);
    sprite->setPosition(model->winSize.width / 2, model->winSize.height / 2);
    return sprite;
}

// Looks the frame up under its localised name, the same naming createItems uses to build the
// sprites, so a tab missing from one language's sheet is noticed beforehand.
bool hasFrame(const std::string& name) {
    return fw::SpriteFrameCache::getInstance()->spriteFrameByName(Util::getInternationalName(name)) !=
           nullptr;
}

}  // namespace

RankLayer* RankLayer::create() {
    return fw::createWithInit<RankLayer>();
}

std::string RankLayer::cacheKey(const std::string& key, int type) {
    // Board "1346919062" with period 4 gives "13469190624". The keys cannot collide while board
    // keys have equal length and periods are one digit.
    return key + std::to_string(type);
}

std::string RankLayer::boardOfTag(int tag) {
    return tag >= 0 && tag < static_cast<int>(std::size(kBoardOfTag)) ? kBoardOfTag[tag] : kDefaultBoard;
}

int RankLayer::periodOfTag(int tag) {
    return tag >= 0 && tag < static_cast<int>(std::size(kPeriodOfTag)) ? kPeriodOfTag[tag] : kDefaultPeriod;
}

bool RankLayer::isCached(const std::string& key, int type) const {
    return cache_.count(cacheKey(key, type)) != 0;
}

// [SECTION] building

bool RankLayer::init() {
    if (!MyBaseLayer::init()) return false;
    // The statics outlive the screen, so an earlier visit's choice would still be in them. The
    // reset also matches the tabs, which start with tag 0 selected, and tag 0 maps to these
    // defaults.
    m_pCurrType = kDefaultBoard;
    m_currTime = kDefaultPeriod;
    model->sceneType = kSceneType;
    baseUtil_ = BaseUtil::instance();
    // The sheets have to be loaded before any frame is looked up, or the tabs and pictures below
    // would not be found.
    kit::loadSheets({"image/rank.plist", "image/common.plist"});
    if (fw::Sprite* background = stretchedAtCentre("common-background.png", kit::Naming::Plain, model))
        addChild(background, 1);
    fw::Sprite* frame = stretchedAtCentre("rank-box.png", kit::Naming::Localised, model);
    if (frame) addChild(frame, 1);
    buildTabs(frame);
    buildList(frame);
    buildBackAndTip();
    // Comes last because a load may use the list, the delegate, the tip label and the back menu,
    // all built just above.
    loadData(m_pCurrType, m_currTime);
    return true;
}

fw::Menu* RankLayer::createItems(const char* const* names, int count, void (RankLayer::*handler)(fw::Ref*)) {
    fw::Menu* menu = fw::Menu::create();
    for (int i = 0; i < count; ++i) {
        const std::string base = names[i];
        // A skipped tab leaves a gap in the tags but does not shift the others, so each remaining
        // tab still maps to its own board or period.
        if (!hasFrame(base + ".png") || !hasFrame(base + "press.png")) continue;
        using kit::Naming;
        fw::MenuItemSprite* a =
            fw::MenuItemSprite::create(kit::frameSprite(base + ".png", Naming::Localised),
                                       kit::frameSprite(base + "press.png", Naming::Localised));
        // The second look swaps the two frames: a selected tab rests on the pressed picture and
        // shows the normal one while held.
        fw::MenuItemSprite* b =
            fw::MenuItemSprite::create(kit::frameSprite(base + "press.png", Naming::Localised),
                                       kit::frameSprite(base + ".png", Naming::Localised));
        fw::MenuItemToggle* tab = fw::MenuItemToggle::createWithTarget(this, handler, a, b);
        if (!tab) continue;
        tab->setScale(model->minScale);
        tab->setTag(i);
        menu->addChild(tab);
    }
    return menu;
}

void RankLayer::buildTabs(const fw::Sprite* frame) {
    const fw::Point centre =
        frame ? frame->getPosition() : fw::Point(model->winSize.width / 2, model->winSize.height / 2);
    // Without the frame picture the tabs are placed around the window's centre, with no frame
    // height to clear.
    const float frameHalf = frame ? frame->getContentSize().height / 2 : 0;
    struct Row {
        const char* const* names;
        void (RankLayer::*handler)(fw::Ref*);
        float padding;
        float side;  // +1 above the frame, -1 below
        fw::MenuItemToggle** selected;
    };
    const Row rows[] = {{kBoardTabs, &RankLayer::typeMenuCallback, kBoardPadding, 1, &typeTab_},
                        {kPeriodTabs, &RankLayer::dateMenuCallback, kPeriodPadding, -1, &dateTab_}};
    for (const Row& row : rows) {
        fw::Menu* menu = createItems(row.names, 4, row.handler);
        menu->alignItemsHorizontallyWithPadding(row.padding * model->scale.width);
        // Null when the first tab's frames are missing. Then no tab starts selected, which
        // selectTab allows for.
        auto* first = dynamic_cast<fw::MenuItemToggle*>(menu->getChildByTag(0));
        const float tabHalf = first ? first->getContentSize().height / 2 : 0;
        // The row's centre lies half a frame plus half a tab from the frame's centre, so the tabs
        // sit against its edge. A 330 high frame and 40 high tabs at scale 1 give 165 + 20 = 185,
        // upwards for boards and downwards for periods.
        menu->setPosition(centre.x, centre.y + row.side * (frameHalf + tabHalf) * model->scale.height);
        if (first) first->setSelectedIndex(1);
        *row.selected = first;
        addChild(menu, 1);
    }
}

void RankLayer::buildList(const fw::Sprite* frame) {
    delegate_ = ContentDelegate::create();
    // Set here as well as in the tab handlers, so the first board shown has its medals before any
    // tab is tapped.
    delegate_->setBoard(m_pCurrType, m_currTime);
    const fw::Size frameSize = frame ? frame->getContentSize() : fw::Size(640, 330);
    const fw::Point centre =
        frame ? frame->getPosition() : fw::Point(model->winSize.width / 2, model->winSize.height / 2);
    // At scale 1 a 640 by 330 frame gives a view of 600 by 270.
    const fw::Size view((frameSize.width - kListInsetWidth) * model->scale.width,
                        (frameSize.height - kListInsetHeight) * model->scale.height);
    list_ = fw::ListView::create(delegate_.get(), view);
    if (!list_) return;
    // The position is the view's lower left corner, hence the half sizes. With the centre at y 480
    // and a 270 high view at scale 1, it is 480 - 135 - 17 = 328.
    list_->setPosition(centre.x - view.width / 2,
                       centre.y - view.height / 2 - kListDrop * model->scale.height);
    addChild(list_, 2);
}

void RankLayer::buildBackAndTip() {
    fw::MenuItemSprite* back = kit::addBackButton(this, kit::Corner::Unscaled, kSceneType,
                                                  fw::menuCallback(util, &Util::doGoBack), 2);
    // The helper returns the button, but the whole menu is needed, since it is hidden while the
    // waiting dialog shows its own back button.
    if (back) backMenu_ = dynamic_cast<fw::Menu*>(back->getParent());
    const kit::Hint tip = kit::addHint(this, "", kTipZ);
    tipPicture_ = tip.banner;
    tipLabel_ = tip.label;
}

void RankLayer::onExit() {
    // An answer must not reach a screen that has gone: drop every request
    // still in flight (each held this layer).
    for (CCHttpRequest* request : inFlight_.snapshot()) BaseUtil::cancelRequest(request);
    // Emptied after the cancelling, so the layer gives up its references to those requests.
    inFlight_.clear();
    lastRequest_ = nullptr;
    MyBaseLayer::onExit();
}

// [SECTION] tabs

bool RankLayer::selectTab(fw::MenuItemToggle*& selected, fw::Ref* sender) {
    auto* tab = dynamic_cast<fw::MenuItemToggle*>(sender);
    if (!tab) return false;
    // The toggle has already stepped to its other look; the selected look is 1.
    tab->setSelectedIndex(1);
    // Tapping the selected tab has just flipped it to the plain look, and the line above turns it
    // back. Returning false then spares a needless reload.
    if (tab == selected) return false;
    if (selected) selected->setSelectedIndex(0);
    selected = tab;
    return true;
}

// The delegate learns the new board before the load, because cached rows are drawn at once and
// their medals depend on it.
void RankLayer::typeMenuCallback(fw::Ref* sender) {
    if (!selectTab(typeTab_, sender)) return;
    m_pCurrType = boardOfTag(typeTab_->getTag());
    if (delegate_) delegate_->setBoard(m_pCurrType, m_currTime);
    loadData(m_pCurrType, m_currTime);
}

void RankLayer::dateMenuCallback(fw::Ref* sender) {
    if (!selectTab(dateTab_, sender)) return;
    // The board stays as chosen; only the period half of the selection changes.
    m_currTime = periodOfTag(dateTab_->getTag());
    if (delegate_) delegate_->setBoard(m_pCurrType, m_currTime);
    loadData(m_pCurrType, m_currTime);
}

// [SECTION] loading

void RankLayer::loadData(const std::string& key, int type) {
    // The tip does not end the load: stored rows are still shown without a network, and a board
    // not yet stored is still requested.
    if (StoneSystemUtil::getNetStatus() != 1) showTip(KeyString::getKeyString()->getValue(kNoNetworkKey));
    const auto cached = cache_.find(cacheKey(key, type));
    if (cached != cache_.end() && list_ && delegate_) {
        showRows(cached->second);
        return;
    }
    // A dialog already open is kept, so two loads in a row do not stack two veils.
    if (!waiting_) {
        waiting_ = MengDialog::create();
        if (waiting_) waiting_->show(this);
    }
    if (backMenu_) backMenu_->setVisible(false);
    CCHttpRequest* request =
        OnlineRequests::openLeaderboard(key, type, this, httpresponse_selector(&RankLayer::getDataCallback));
    if (!request) return;
    // The tag lets the answer be matched to its question later, when the selection may have moved
    // on.
    request->setTag(cacheKey(key, type).c_str());
    lastRequest_ = request;
    inFlight_.pushBack(request);
}

void RankLayer::forget(const CCHttpRequest* request) {
    // Going through a snapshot makes it possible to erase from the list inside the loop. A null
    // request matches nothing.
    for (CCHttpRequest* held : inFlight_.snapshot()) {
        if (held == request) inFlight_.eraseObject(held);
    }
}

void RankLayer::getDataCallback(fw::Ref*, void* data) {
    auto* response = static_cast<CCHttpResponse*>(data);
    CCHttpRequest* request = response ? response->getHttpRequest() : nullptr;
    // Forgetting the request drops the list's reference to it, while its tag is still read below;
    // this reference keeps it alive until the callback returns.
    const fw::RefPtr<CCHttpRequest> keep(request);
    forget(request);
    const std::string current = cacheKey(m_pCurrType, m_currTime);
    // An answer without a request cannot say what it was for, so it counts as one for the current
    // selection.
    const std::string asked = request ? request->getTag() : current;
    LeaderboardXmlParase* parsed = nullptr;
    AnswerState state = answerStateOf(response);
    if (state == AnswerState::Answered) {
        const auto& body = response->responseData();
        parsed = LeaderboardXmlParase::parseWithStr(body.data(), body.size());
        // The transfer succeeded but the body could not be parsed; changing the state makes the
        // tip name the right cause.
        if (!parsed) state = AnswerState::Unreadable;
    }
    if (!parsed) {
        FW_LOGD("Rank", "board %s: no usable answer (status %d)", asked.c_str(),
                response ? response->getResponseCode() : -1);
        // A failure for a board no longer chosen is logged and nothing more, so it cannot close
        // the dialog that waits for the current one. Nothing is cached on failure, so choosing
        // that board again sends a new request.
        if (asked == current) {
            showTip(KeyString::getKeyString()->getValue(answerTipKey(state)));
            stopWaiting();
        }
        return;
    }
    fw::Vector<LeaderboardData> rows;
    // The player's entry goes in only if it has a user id. It comes on top of the list, so 20
    // items then make 21 rows.
    if (!parsed->getMine()->user_id.empty()) rows.pushBack(parsed->getMine());
    for (LeaderboardData* item : parsed->getItems()) rows.pushBack(item);
    // Stored before the check below, so an answer that comes late still saves a request when its
    // tab is chosen again.
    cache_[asked] = rows;
    if (asked != current) return;  // filed; another board is on show
    showRows(rows);
    stopWaiting();
}

void RankLayer::showRows(const fw::Vector<LeaderboardData>& rows) {
    if (!list_ || !delegate_) return;
    // The rows must be in place before the reload, since the list asks the delegate for counts and
    // cells.
    delegate_->setRows(rows);
    list_->reloadData();
}

void RankLayer::stopWaiting() {
    // Undoes the hiding in loadData, even if no dialog could be created.
    if (backMenu_) backMenu_->setVisible(true);
    if (!waiting_) return;
    waiting_->cancel();
    // The pointer does not own the dialog, so it is cleared once the dialog is cancelled; the next
    // fetch then creates a new one.
    waiting_ = nullptr;
}

void RankLayer::showTip(const std::string& text) {
    if (!tipLabel_) return;
    tipLabel_->setString(text);
    if (tipPicture_) tipPicture_->setOpacity(0);
    for (fw::Node* node : {static_cast<fw::Node*>(tipPicture_), static_cast<fw::Node*>(tipLabel_)}) {
        if (!node) continue;
        // An earlier tip may still be running its fade. Left in place, it would compete with the
        // new one for the opacity.
        node->stopAllActions();
        // Rises to 245 in 0.3 seconds, then creeps to 255 over kForever, which in effect holds the
        // tip. The closing fade is not reached in practice.
        node->runAction(fw::Sequence::create(fw::FadeTo::create(0.3f, 245), fw::FadeTo::create(kForever, 255),
                                             fw::FadeTo::create(0.5f, 0), nullptr));
    }
}
