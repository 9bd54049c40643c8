/*
 * Tests menus and their items from the touch to the callback: a tap is given as a world point,
 * passes through the dispatcher by priority, reaches the menu and ends in the item's callback. The
 * fixture hangs a menu with items a and b under a plain holder node, so a test can hide, fold or
 * remove an ancestor as well as the menu itself. Clicks logs the tag of each activated item and
 * can run an extra step inside the callback; Watcher layers show which touches get past or ahead
 * of the menu. The later tests cover toggle, sprite and image items and the alignment of a menu's
 * items.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/Texture2D.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace {

using fw::Menu;
using fw::MenuItem;
using fw::MenuItemSprite;
using fw::MenuItemToggle;
using fw::Node;
using fw::Point;
using fw::Size;
using Log = std::vector<std::string>;

// Bare node with a size and no texture, which is enough for the hit tests and layout checked here.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// Target of item callbacks: records "<tag>" of every sender.
struct Clicks {
    void onClick(fw::Ref* sender) {
        auto* item = dynamic_cast<MenuItem*>(sender);
        // -99 marks a null sender or one that is not a menu item, so a wrong sender shows up in
        // the log instead of being dereferenced.
        log.push_back(std::to_string(item ? item->getTag() : -99));
        // Runs after the log entry, so the click is on record even when this step removes the
        // menu. An empty function is skipped.
        if (then) then();
    }
    Log log;
    std::function<void()> then;
};

// A layer that records the touches it is offered at its priority and claims
// them without swallowing (so the walk goes on).
class Watcher : public fw::Layer {
public:
    // Neither the name nor the log is copied; both must stay valid while touches are being sent.
    static Watcher* create(const char* name, Log* log, int priority, bool swallows) {
        auto* w = fw::createWithInit<Watcher>();
        w->name_ = name;
        w->log_ = log;
        w->setTouchMode(fw::TouchMode::OneByOne);
        w->setTouchPriority(priority);
        w->setSwallowsTouches(swallows);
        // Enabled last, once mode, priority and swallowing are set; the dispatcher takes the layer
        // when it goes on stage.
        w->setTouchEnabled(true);
        return w;
    }
    bool ccTouchBegan(fw::Touch*) override {
        log_->push_back(name_);
        return true;
    }

private:
    const char* name_ = "";
    Log* log_ = nullptr;
};

class MenuTest : public uitest::UiFixture {
protected:
    // A menu with two 100 x 40 items: tag 1 at the window centre (400, 240),
    // tag 2 just above it (centre 400, 300).
    void SetUp() override {
        UiFixture::SetUp();
        a = MenuItemSprite::create(box(100, 40), box(100, 40), nullptr, &clicks, &Clicks::onClick);
        b = MenuItemSprite::create(box(100, 40), box(100, 40), nullptr, &clicks, &Clicks::onClick);
        a->setTag(1);
        b->setTag(2);
        b->setPosition(0, 60);
        holder = Node::create();
        // The nullptr ends the list of items. Item a keeps its default position (0, 0), which the
        // menu shows at the window centre.
        menu = Menu::create(a, b, nullptr);
        holder->addChild(menu);
        scene->addChild(holder);
    }
    Clicks clicks;
    MenuItemSprite* a = nullptr;
    MenuItemSprite* b = nullptr;
    Node* holder = nullptr;
    Menu* menu = nullptr;
};

TEST_F(MenuTest, MenuSitsBetweenDialogPriorityAndLayerPriority) {
    Log log;
    // Both watchers are added after the menu, so the order in the log comes from the priorities:
    // lower numbers are offered the touch first.
    scene->addChild(Watcher::create("layer0", &log, 0, false));
    scene->addChild(Watcher::create("dialog-129", &log, -129, false));
    clicks.then = [&] { log.push_back("menu-item"); };
    tap(400, 240);  // on item 1: the menu claims and swallows
    tap(100, 100);  // on no item: the walk goes past the menu
    // The first tap goes to the dialog and then the menu, which swallows it before layer0; the
    // second goes to the dialog and then layer0.
    EXPECT_EQ(log, (Log{"dialog-129", "menu-item", "dialog-129", "layer0"}));
}

TEST_F(MenuTest, SwallowingDialogAboveHidesTouchesFromTheMenu) {
    Log log;
    scene->addChild(Watcher::create("dialog", &log, -129, true));
    tap(400, 240);
    EXPECT_EQ(log, Log{"dialog"});
    EXPECT_TRUE(clicks.log.empty());
}

// One touch: down at `from`, optional move to `to`, then up (or cancel).
struct TouchCase {
    const char* name;
    Point from;
    Point to;
    bool cancel;
    const char* hide;  // "", "item", "menu", "holder": what is made invisible first
    bool disableA;
    // Whether the menu takes the touch at the down.
    bool claimed;
    Log clicked;
};

class MenuTouchRules : public MenuTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(MenuTouchRules, SelectionFollowsTheRules) {
    const TouchCase& c = GetParam();
    // A std::string, because == on two const char pointers would compare addresses and not text.
    const std::string hide = c.hide;
    if (hide == "item") a->setVisible(false);
    if (hide == "menu") menu->setVisible(false);
    if (hide == "holder") holder->setVisible(false);
    a->setEnabled(!c.disableA);

    down(c.from.x, c.from.y);
    // The claim is decided at the down alone: in MissIsNotClaimed the later move onto item a
    // changes nothing.
    EXPECT_EQ(menu->getState() == fw::MenuState::TrackingTouch, c.claimed);
    move(c.to.x, c.to.y);
    if (c.claimed) {
        // Null when no usable item lies under the finger; the checks below then require that
        // neither a nor b is selected.
        MenuItem* over = menu->itemForTouch(touches()->activeTouch(0));
        EXPECT_EQ(menu->getSelectedItem(), over);
        EXPECT_EQ(a->isSelected(), over == a);
        EXPECT_EQ(b->isSelected(), over == b);
    }
    if (c.cancel)
        touches()->touchCancel(0);
    else
        up(c.to.x, c.to.y);
    EXPECT_EQ(clicks.log, c.clicked);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->getState(), fw::MenuState::Waiting);
}

// Item a covers 350..450 by 220..260 and b 350..450 by 280..320, so {350, 220} is a's exact corner
// and {600, 240} hits neither. MoveOntoDisabledSelectsNothing starts on b because a touch starting
// on the disabled a would not be claimed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTouchRules,
    ::testing::Values(
        TouchCase{"TapActivates", {400, 240}, {401, 241}, false, "", false, true, {"1"}},
        TouchCase{"EdgeCounts", {350, 220}, {350, 220}, false, "", false, true, {"1"}},
        TouchCase{"MoveChangesSelection", {400, 240}, {400, 300}, false, "", false, true, {"2"}},
        TouchCase{"MoveOffSelectsNothing", {400, 240}, {600, 240}, false, "", false, true, {}},
        TouchCase{"CancelActivatesNothing", {400, 240}, {400, 240}, true, "", false, true, {}},
        TouchCase{"MissIsNotClaimed", {600, 100}, {400, 240}, false, "", false, false, {}},
        TouchCase{"DisabledItemIsNotClaimed", {400, 240}, {400, 240}, false, "", true, false, {}},
        TouchCase{"MoveOntoDisabledSelectsNothing", {400, 300}, {400, 240}, false, "", true, true, {}},
        TouchCase{"HiddenItemIsNotClaimed", {400, 240}, {400, 240}, false, "item", false, false, {}},
        TouchCase{"HiddenMenuIsNotClaimed", {400, 240}, {400, 240}, false, "menu", false, false, {}},
        TouchCase{"HiddenAncestorIsNotClaimed", {400, 240}, {400, 240}, false, "holder", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, TopmostOverlappingItemWins) {
    // b now covers y 230..270 and a 220..260, so the tap at 255 is inside both.
    b->setPosition(0, 10);  // overlaps a; added later, so drawn above it
    tap(400, 255);
    EXPECT_EQ(clicks.log, Log{"2"});
}

TEST_F(MenuTest, LeavingTheStageWhileTrackingUnselects) {
    down(400, 240);
    ASSERT_TRUE(a->isSelected());
    // Keeps the menu alive after its parent lets go, so that its state can still be read.
    fw::RefPtr<Menu> keep(menu);
    menu->removeFromParent();
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getState(), fw::MenuState::Waiting);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    up(400, 240);
    EXPECT_TRUE(clicks.log.empty());
}

TEST_F(MenuTest, ItemsOfAPanelFoldedToScaleZeroCannotBeTouched) {
    // A zero scale has no inverse, so world points cannot be mapped into the item's space. Taken
    // unmapped, (50, 20) would be the middle of the 100 x 40 item, which is why that point is
    // tapped too.
    holder->setScaleY(0);
    tap(50, 20);    // the item's own rectangle read as world points
    tap(400, 240);  // where the item sits unfolded
    EXPECT_TRUE(clicks.log.empty());
    EXPECT_EQ(menu->getState(), fw::MenuState::Waiting);
    holder->setScaleY(1);
    tap(400, 240);
    EXPECT_EQ(clicks.log, Log{"1"});
}

TEST_F(MenuTest, CallbackMayCloseTheMenu) {
    // The removal happens inside the menu's own touch handling, so the menu and the item must last
    // until the callback returns.
    clicks.then = [&] { holder->removeFromParent(); };
    tap(400, 240);
    EXPECT_EQ(clicks.log, Log{"1"});
    // After the drain nothing in the test holds the removed nodes; holder, menu, a and b must not
    // be used from here on.
    fw::AutoreleasePool::drainCurrent();
    tap(400, 240);  // gone from the stage: no second click
    EXPECT_EQ(clicks.log, Log{"1"});
}

TEST_F(MenuTest, ToggleStepsItsIndexBeforeCallingBack) {
    std::vector<unsigned> seen;
    struct Probe {
        std::vector<unsigned>* seen;
        // Reads the index during the call, which is what tells stepping before the callback from
        // stepping after it. 99 marks a null sender.
        void onToggle(MenuItemToggle* t) { seen->push_back(t ? t->getSelectedIndex() : 99u); }
    } probe{&seen};
    auto* on = MenuItemSprite::create(box(50, 50), nullptr);
    auto* off = MenuItemSprite::create(box(60, 30), nullptr);
    auto* toggle = MenuItemToggle::createWithTarget(&probe, &Probe::onToggle, on, off, nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 2u);
    EXPECT_EQ(toggle->selectedItem(), on);
    toggle->setPosition(0, -100);  // centre (400, 140)
    menu->addChild(toggle);

    tap(400, 140);
    tap(400, 140);
    // The first tap steps 0 to 1 and the second wraps back to 0, as there are two sub-items.
    // Calling back before the step would give 0, 1.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(toggle->selectedItem(), on);

    // A new index also swaps the child: the chosen sub-item gets the toggle as its parent, the
    // other loses it, and the toggle takes the new one's size.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->selectedItem(), off);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 30));
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr);
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(MenuTest, SpriteItemShowsOneImageForItsState) {
    Node* normal = box(10, 10);
    Node* pressed = box(10, 10);
    Node* disabled = box(10, 10);
    auto* item = MenuItemSprite::create(normal, pressed, disabled);
    // One letter per visible image, so two images shown at once would give two letters and fail
    // the comparison.
    auto shown = [&] {
        return std::string(normal->isVisible() ? "n" : "") + (pressed->isVisible() ? "p" : "") +
               (disabled->isVisible() ? "d" : "");
    };
    EXPECT_EQ(shown(), "n");
    item->selected();
    EXPECT_EQ(shown(), "p");
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    Node* replacement = box(30, 20);
    item->setEnabled(true);
    // The new image takes over the item's size and the old one is detached. It is visible at once
    // because the item is enabled and not selected.
    item->setNormalImage(replacement);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_TRUE(replacement->isVisible());
}

TEST_F(MenuTest, ImageItemFromFrameNames) {
    auto* tex = fw::Texture2D::createWithRGBA(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
    auto* cache = fw::SpriteFrameCache::getInstance();
    // The cache is shared by the whole process, so the names are specific to this test and are
    // removed at its end.
    cache->addSpriteFrame(fw::SpriteFrame::createWithTexture(tex, fw::Rect(0, 0, 64, 32)), "ui-test-up.png");
    cache->addSpriteFrame(fw::SpriteFrame::createWithTexture(tex, fw::Rect(0, 0, 32, 16)),
                          "ui-test-down.png");
    auto* item = fw::MenuItemImage::createWithSpriteFrameName("ui-test-up.png", "ui-test-down.png", &clicks,
                                                              &Clicks::onClick);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(64, 32));
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getSelectedImage()->getContentSize(), Size(32, 16));
    // No disabled frame name was passed, so there is no such image.
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    // A missing normal frame gives no item; a missing pressed one is left out.
    EXPECT_EQ(fw::MenuItemImage::createWithSpriteFrameName("ui-test-none.png", "ui-test-down.png", &clicks,
                                                           &Clicks::onClick),
              nullptr);
    auto* plain = fw::MenuItemImage::createWithSpriteFrameName("ui-test-up.png", "ui-test-none.png", &clicks,
                                                               &Clicks::onClick);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getSelectedImage(), nullptr);
    cache->removeSpriteFrameByName("ui-test-up.png");
    cache->removeSpriteFrameByName("ui-test-down.png");
}

TEST_F(MenuTest, AlignsItemsInAColumnAndARow) {
    menu->alignItemsVerticallyWithPadding(10);  // heights 40 + 10 + 40
    // The column is 90 high and centred on 0, so its top is 45: a sits at 45 - 20 = 25 and b at 45
    // - 40 - 10 - 20 = -25. The item added first goes on top.
    EXPECT_EQ(a->getPosition(), Point(0, 25));
    EXPECT_EQ(b->getPosition(), Point(0, -25));
    menu->alignItemsHorizontally();  // widths 100 + 5 + 100
    // Without a padding argument the gap is 5. The row is 205 wide, so a sits at -102.5 + 50 =
    // -52.5.
    EXPECT_EQ(a->getPosition(), Point(-52.5f, 0));
    EXPECT_EQ(b->getPosition(), Point(52.5f, 0));
}

}  // namespace
