/*
 * Keeps the enabled and pressed flags and the callback of a button, and shows that state through
 * images, a scaled label or a set of sub-items. A menu drives an item through selected(),
 * unselected() and activate(). Subclasses override these to adjust what is drawn and rely on the
 * MenuItem versions to change the flags and run the callback. Visuals that are computed from the
 * flags must be refreshed after the base call, not before it.
 */
#include "platform/ui/MenuItem.h"

#include "platform/base/Log.h"
#include "platform/scene/Label.h"

namespace fw {

// [SECTION] MenuItem

MenuItem* MenuItem::create() {
    return create(MenuCallback{});
}

MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(std::move(callback))) return autoreleased(item);
    delete item;
    return nullptr;
}

bool MenuItem::init() {
    return initWithCallback({});
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    callback_ = std::move(callback);
    // The flags are written directly instead of through the virtual setEnabled() and unselected(),
    // so no subclass override runs before its images or label are in place.
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> self(this);  // the callback may remove this item
    // Running a copy lets the callback call setCallback() or setTarget() on this item without
    // destroying the function that is executing.
    MenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

Rect MenuItem::rect() const {
    const Point& p = getPosition();
    const Point& a = getAnchorPointInPoints();
    // An item at (100, 50) of size 40 x 20 with a centred anchor has anchor points (20, 10), so
    // the rectangle starts at (80, 40).
    return Rect(Point(p.x - a.x, p.y - a.y), getContentSize());
}

// [SECTION] MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, MenuCallback{});
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, std::move(callback)))
        return autoreleased(item);
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          MenuCallback callback) {
    if (!normal) {
        FW_LOGD("MENU", "sprite item without a normal image");
        return false;
    }
    // The node has to be initialised before images are added to it as children.
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image, int z) {
    // Setting the same image again must stop here, or the node would be removed with cleanup and
    // then added back.
    if (slot.get() == image) return;
    if (slot) removeChild(slot.get(), true);
    // The slot takes its reference before the image leaves its former parent, so the image stays
    // alive between the two parents.
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(0, 0);
        addChild(image, z);
    }
    // A newly added image may be visible when it should not be, and removing one may call for the
    // fallback, so visibility is worked out again in both cases.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, 0);
    // This also runs when the image is already the normal one, which picks up a changed size.
    // Passing null keeps the previous size.
    if (image) setContentSize(image->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image, 0);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, 0);
}

// Exactly one image shows: the selected one while pressed, the disabled one
// while disabled, the normal one otherwise (or when the wanted one is absent).
void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback for both states. Since the enabled flag is tested first, an
    // item that is disabled while pressed does not show its selected image.
    Node* shown = normal_.get();
    if (isEnabled()) {
        // In this class selected_ is the image, hiding the private flag of the same name in
        // MenuItem; the pressed state is read through isSelected().
        if (isSelected() && selected_) shown = selected_.get();
    } else if (disabled_) {
        shown = disabled_.get();
    }
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    // The flag must change first, because updateImagesVisibility() reads it back; unselected() and
    // setEnabled() keep the same order.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setOpacity(opacity);
    }
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {normal_.get(), selected_.get(), disabled_.get()}) {
        if (image) image->setColor(color);
    }
}

// [SECTION] MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    auto* item = new MenuItemLabel();
    if (item->initWithLabel(label, std::move(callback))) return autoreleased(item);
    delete item;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, MenuCallback callback) {
    if (!label) {
        FW_LOGD("MENU", "label item without a label");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setLabel(label);
    originalScale_ = getScale();
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // The same label returns early without its size being read again. Null removes the label but
    // leaves the content size as it was.
    if (label_.get() == label) return;
    if (label_) removeChild(label_.get(), true);
    label_ = label;
    if (!label) return;
    if (label->getParent()) label->removeFromParentAndCleanup(false);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    auto* ttf = dynamic_cast<LabelTTF*>(label_.get());
    if (!ttf) return;
    ttf->setString(text);
    // Menu::itemForTouch tests against the content size, so it has to follow the new text or the
    // touch area would stay that of the old one.
    setContentSize(ttf->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    // Only the displayed colour changes here; colorBackup_ still holds the one to restore on
    // enabling.
    if (!isEnabled() && label_) label_->setColor(color);
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    // The scale is saved only on the first press, so a repeated selected() does not compound: from
    // 0.5 it stays at 0.6 instead of reaching 0.72.
    if (!isSelected()) originalScale_ = getScale();
    MenuItem::selected();
    setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) return;
    // An item that is not pressed keeps its present scale, which may have been set since
    // originalScale_ was saved.
    if (isSelected()) setScale(originalScale_);
    MenuItem::unselected();
}

void MenuItemLabel::activate() {
    if (!isEnabled()) return;
    // Menu has already called unselected() by the time it activates an item, so this covers direct
    // callers that activate one still pressed.
    if (isSelected()) {
        setScale(originalScale_);
        MenuItem::unselected();
    }
    MenuItem::activate();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice must not get past this point: the second pass would save disabledColor_ as
    // the backup and the real colour would be lost.
    if (enabled == isEnabled()) return;
    if (label_) {
        if (!enabled) {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBackup_);
        }
    }
    MenuItem::setEnabled(enabled);
}

// [SECTION] MenuItemToggle

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return createWithItems(std::vector<MenuItem*>{item}, MenuCallback{});
}

MenuItemToggle* MenuItemToggle::createWithItems(const std::vector<MenuItem*>& items, MenuCallback callback) {
    auto* toggle = new MenuItemToggle();
    if (toggle->initWithItems(items, std::move(callback))) return autoreleased(toggle);
    delete toggle;
    return nullptr;
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) {
        if (item) subItems_.pushBack(item);
    }
    selectedIndex_ = 0;
    // Index 0 is already stored, but hasShown_ is still false, so the call goes through and
    // attaches the first sub-item.
    if (!subItems_.empty()) setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    subItems_.pushBack(item);
    // Only the first sub-item of an empty toggle is shown at once; later ones wait in the list for
    // their turn.
    if (!hasShown_) setSelectedIndex(static_cast<unsigned>(subItems_.size() - 1));
}

MenuItem* MenuItemToggle::selectedItem() const {
    // hasShown_ guards the lookup, since selectedIndex_ is 0 even when the list is empty.
    return hasShown_ ? subItems_.at(selectedIndex_) : nullptr;
}

// The shown sub-item is this item's only child, centred in it.
void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size()) return;
    if (hasShown_ && index == selectedIndex_) return;
    // The old sub-item is detached without cleanup and stays in subItems_, ready to be shown
    // again.
    if (MenuItem* old = selectedItem()) removeChild(old, false);
    selectedIndex_ = index;
    hasShown_ = true;
    MenuItem* item = subItems_.at(index);
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    addChild(item);
    const Size& size = item->getContentSize();
    setContentSize(size);
    // Sub-items are anchored at their centre, so one of 80 x 30 goes to (40, 15) to fill this item
    // exactly.
    item->setPosition(size.width / 2, size.height / 2);
}

void MenuItemToggle::activate() {
    // MenuItem::activate() checks this too, but only after the step, so without the test here a
    // disabled toggle would still change its sub-item.
    if (!isEnabled()) return;
    // With three sub-items, index 2 goes to (2 + 1) % 3 = 0. A single one stays shown and the
    // callback still runs. The empty check avoids a modulo by zero.
    if (!subItems_.empty()) setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Only the shown sub-item gets the feedback. Menu calls unselected() before activate(), so the
    // sub-item that was pressed is released before the step replaces it.
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are updated as well, so whichever is shown next already matches the toggle;
    // opacity and colour are passed on in the same way.
    for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

void MenuItemToggle::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (MenuItem* item : subItems_) item->setOpacity(opacity);
}

void MenuItemToggle::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (MenuItem* item : subItems_) item->setColor(color);
}

}  // namespace fw
