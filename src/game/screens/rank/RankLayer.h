// RankLayer: the leaderboard screen. Four board tabs above the frame, four
// period tabs below it, the top 20 of the chosen board and period in a list
// (the player's own entry first, in red), and a back button.
//
// Each board-and-period answer is cached for as long as the screen lives;
// choosing one already fetched shows it at once, without a request. While a
// board is fetched the waiting dialog covers the screen (its back button
// leaves). An answer is filed under the board and period of the request
// that asked for it (carried in the request's tag), so a quick change of
// tab never files one board's rows under another; it is shown only when
// that board and period are still the ones chosen.
//
// Without a usable answer the screen says why -- no network
// ("tipNoNetWork"), a server error ("tipServerError"), an empty or
// unreadable answer ("tipBadAnswer") -- closes the waiting dialog and keeps
// what it showed. Requests still in flight when the screen is left are
// cancelled, so no answer reaches a screen that has gone.
#pragma once

#include <map>
#include <string>

#include "game/app/MyBaseLayer.h"
#include "game/data/GameTerms.h"
#include "game/online/CCHttpRequest.h"
#include "game/online/LeaderboardData.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

class BaseUtil;
class ContentDelegate;
class MengDialog;

class RankLayer : public MyBaseLayer {
public:
    static constexpr int kSceneType = kSceneRank;
    static constexpr const char* kDefaultBoard = "1346919062";
    static constexpr int kDefaultPeriod = 4;

    // The selection (board key, period type); reset by every opening.
    static std::string m_pCurrType;
    static int m_currTime;

    [[nodiscard]] static RankLayer* create();
    bool init() override;
    void onExit() override;

    // Shows the cached rows of (key, type), or fetches them.
    void loadData(const std::string& key, int type);
    void getDataCallback(fw::Ref* sender, void* data);
    void typeMenuCallback(fw::Ref* sender);
    void dateMenuCallback(fw::Ref* sender);
    // Fades the tip in with `text`; it stays until the screen is left.
    void showTip(const std::string& text);

    // The cache key of a board and period ("%s%d").
    [[nodiscard]] static std::string cacheKey(const std::string& key, int type);
    // Board key and period type of a tab's tag (unknown tags: the defaults).
    [[nodiscard]] static std::string boardOfTag(int tag);
    [[nodiscard]] static int periodOfTag(int tag);

    [[nodiscard]] fw::ListView* getList() const { return list_; }
    [[nodiscard]] ContentDelegate* getContentDelegate() const { return delegate_.get(); }
    [[nodiscard]] MengDialog* getWaitingDialog() const { return waiting_; }
    [[nodiscard]] fw::Menu* getBackMenu() const { return backMenu_; }
    [[nodiscard]] fw::LabelTTF* getTipLabel() const { return tipLabel_; }
    [[nodiscard]] bool isCached(const std::string& key, int type) const;
    [[nodiscard]] fw::MenuItemToggle* getTypeTab() const { return typeTab_; }
    [[nodiscard]] fw::MenuItemToggle* getDateTab() const { return dateTab_; }
    [[nodiscard]] const char* kind() const override { return "RankLayer"; }

private:
    // A menu of toggle tabs from the base names (a name whose frames are
    // missing yields no tab); the tab of tag 0 starts selected.
    fw::Menu* createItems(const char* const* names, int count, void (RankLayer::*handler)(fw::Ref*));
    // Selects `sender` among its tabs; false when it already was selected.
    static bool selectTab(fw::MenuItemToggle*& selected, fw::Ref* sender);
    void buildTabs(const fw::Sprite* frame);
    void buildList(const fw::Sprite* frame);
    void buildBackAndTip();
    void showRows(const fw::Vector<LeaderboardData>& rows);
    void stopWaiting();
    void forget(const CCHttpRequest* request);

    fw::MenuItemToggle* typeTab_ = nullptr;  // children of the tab menus
    fw::MenuItemToggle* dateTab_ = nullptr;
    BaseUtil* baseUtil_ = nullptr;
    fw::ListView* list_ = nullptr;  // a child
    fw::RefPtr<ContentDelegate> delegate_;
    fw::Menu* backMenu_ = nullptr;   // a child
    MengDialog* waiting_ = nullptr;  // a child while shown
    std::map<std::string, fw::Vector<LeaderboardData>> cache_;
    fw::Sprite* tipPicture_ = nullptr;  // children
    fw::LabelTTF* tipLabel_ = nullptr;
    fw::RefPtr<CCHttpRequest> lastRequest_;
    fw::Vector<CCHttpRequest> inFlight_;  // cancelled when the screen is left
};
