/*
 * Turns touches into selection and activation of child items, and lays those children out in a
 * column or row. ccTouchBegan and ccTouchMoved both find their item through itemForTouch and
 * record it in selectedItem_. Release, cancellation and leaving the stage clear that item and put
 * state_ back to Waiting. The two fields change together: outside Waiting the selection may be
 * null, but in Waiting it is null.
 */
#include "platform/ui/Menu.h"

#include "platform/app/Director.h"
#include "platform/base/Log.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchDispatcher.h"

namespace fw {

Menu* Menu::create() {
    return createWithArray(std::vector<MenuItem*>{});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    // Until init succeeds nothing else is handed the menu, so a failed one is deleted directly and
    // the caller gets null.
    if (menu->initWithArray(items)) return autoreleased(menu);
    delete menu;
    return nullptr;
}

Menu* Menu::createWithArray(const Vector<MenuItem>& items) {
    return createWithArray(std::vector<MenuItem*>(items.begin(), items.end()));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray(std::vector<MenuItem*>{item});
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchPriority(kMenuHandlerPriority);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    int z = 0;
    // Null entries are skipped without using up a z value: {a, null, b} puts a at 0 and b at 1, so
    // later items lie above earlier ones.
    for (MenuItem* item : items) {
        if (item) addChild(item, z++);
    }
    state_ = MenuState::Waiting;
    selectedItem_ = nullptr;
    return true;
}

void Menu::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance()->addTargetedDelegate(this, getTouchPriority(), true);
}

// [SECTION] tracking

static bool isShownWithAncestors(const Node* node) {
    // The walk starts at the node itself, so its own flag counts as well as those of its
    // ancestors.
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    if (!touch || !isShownWithAncestors(this)) return nullptr;
    const Vector<Node>& children = getChildren();
    // Topmost first: the last drawn item is the one the finger sees.
    for (std::size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        // A hidden or disabled item is passed over rather than ending the search, so an enabled
        // item beneath it can still take the touch.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // An item scaled to nothing (a folded panel, scale 0) has no area to
        // touch; its world transform cannot be inverted.
        const AffineTransform world = item->nodeToWorldTransform();
        if (world.a * world.d - world.b * world.c == 0) continue;
        const Point local = item->convertTouchToNodeSpace(touch);
        const Size& size = item->getContentSize();
        // The test runs in the item's own space, so its scale and rotation are already accounted
        // for: a 100 x 40 item drawn at scale 2 is still tested against 100 x 40.
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch) {
    // Refusing a touch while one is tracked keeps a second finger from replacing selectedItem_ and
    // leaving the first item looking pressed.
    if (state_ != MenuState::Waiting || !enabled_) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = MenuState::TrackingTouch;
    item->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch) {
    if (state_ != MenuState::TrackingTouch) return;
    MenuItem* item = itemForTouch(touch);
    // Moves within the same item stop here, so selected() runs once per entry. Off every item the
    // selection becomes null but tracking goes on, and sliding back selects again.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

// The menu is back to waiting before the item's callback runs, so the
// callback may close the menu, replace its items or start a new touch.
void Menu::ccTouchEnded(Touch* touch) {
    if (state_ != MenuState::TrackingTouch) {
        FW_LOGD("MENU", "touch %d ended while the menu was not tracking", touch ? touch->getId() : -1);
        return;
    }
    // These two references keep the menu and the item alive through activate(), even if the
    // callback drops the others. The item is null when the touch ends off every item.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    state_ = MenuState::Waiting;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::ccTouchCancelled(Touch* touch) {
    if (state_ != MenuState::TrackingTouch) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = MenuState::Waiting;
}

void Menu::onExit() {
    // Without this reset, a menu put back on stage would still be tracking and ccTouchBegan would
    // refuse each new touch.
    if (state_ == MenuState::TrackingTouch) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
        state_ = MenuState::Waiting;
    }
    Layer::onExit();
}

// [SECTION] layout

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const Vector<Node>& children = getChildren();
    // Starting at -padding cancels the one gap too many that the loop adds. Heights 40 and 20 with
    // padding 5 give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5. Hidden
    // children take up room too.
    float height = -padding;
    for (Node* child : children) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const Vector<Node>& children = getChildren();
    float width = -padding;
    for (Node* child : children) width += child->getContentSize().width * child->getScaleX() + padding;
    // Here x is a left edge that grows: widths 100 and 60 with padding 10 total 170, so it starts
    // at -85 and the centres are -35 and 55.
    float x = -width / 2;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace fw
